// The shipped content set is whole, and the checker finds what breaks one:
// each case below damages one cross-reference of the real set and expects
// the line that names it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/formats/Json.h"
#include "game/framework/BinarySerializer.h"
#include "tools/configtool/ConfigKinds.h"
#include "tools/configtool/ContentCheck.h"

using namespace configtool;

namespace {

// Gives one line per entry, each ended by a newline, so an empty list gives "". The coherence test
// compares against that, and a mismatch then prints the whole report instead of only a count.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// Loads the source configs and text resources once, on the first call, and hands the same const
// set to each test that asks. A load failure is therefore reported in whichever test calls first;
// later callers get the set as it was left.
const ContentSet& Sources() {
  static const ContentSet set = [] {
    ContentSet s;
    std::vector<std::string> errors;
    // EXPECT rather than ASSERT, because a fatal gtest assertion returns without a value and this
    // lambda has to return the set.
    EXPECT_TRUE(LoadContentSet(GAME_CONFIG_SOURCE_DIR, GAME_RESOURCE_DIR, s, errors)) << Joined(errors);
    return s;
  }();
  return set;
}

// Returns a pointer to the entry the list itself holds, so an assignment through it edits that
// entry in place. The list keeps ownership, and the pointer must not outlive it.
template <class T>
T* Find(std::vector<std::shared_ptr<T>>& list, std::string_view uid) {
  for (auto& e : list)
    if (e && e->UID == uid) return e.get();
  ADD_FAILURE() << "no entry " << uid;
  static T dummy;
  return &dummy;
}

}  // namespace

// Runs the same check on two loads, the config sources and the built files, both with the same
// text resources. A fault that only appears in the built files shows up in the second half alone.
TEST(ContentSet, ShippedSourcesAndBuiltFilesAreCoherent) {
  EXPECT_EQ(Joined(CheckContentSet(Sources())), "");

  ContentSet built;
  std::vector<std::string> errors;
  // Fatal, since a check of a partly loaded set would bury the load error under follow-on
  // complaints.
  ASSERT_TRUE(LoadContentSet(TEST_BUILT_CONFIGS_DIR, GAME_RESOURCE_DIR, built, errors)) << Joined(errors);
  EXPECT_EQ(Joined(CheckContentSet(built)), "");
}

TEST(ContentSet, ShippedSetHasTheBreadthTheGameNeeds) {
  const ContentSet& s = Sources();
  EXPECT_GE(s.Hero.Data.size(), 6u);
  // The set drops repeats, so this counts distinct rarities: six heroes sharing three rarities
  // would fail.
  std::set<game::Rarity> rarities;
  for (const auto& h : s.Hero.Data) rarities.insert(h->Rarity);
  EXPECT_GE(rarities.size(), 4u);
  // Must stay fatal, because the next line indexes Campaigns[0].
  ASSERT_FALSE(s.Campaign.Campaigns.empty());
  EXPECT_GE(s.Campaign.Campaigns[0].Chapters.size(), 2u);
  EXPECT_EQ(s.AI.AIDifficulties.size(), 3u);
  // The weighted offer at a mid level has real choice: more candidates than cards.
  auto offer = s.Boost.GetAvailableSkillsForLevel(4, 0, game::GunType::RIFFLE, nullptr);
  // A level-up shows three cards, as GameLoadTest checks, so at least seven candidates leaves more
  // than twice what one offer uses.
  EXPECT_GT(offer.size(), 6u);
}

// The runtime reads the text resources with its full JSON binding and the
// configs with its binary serialiser: both must accept the shipped files.
TEST(ContentSet, RuntimeReadersAcceptTheShippedFiles) {
  for (const auto& name : TextResourceNames()) {
    std::string error;
    auto bytes = ReadFileBytes(std::string(GAME_RESOURCE_DIR) + "/" + name + ".json", error);
    ASSERT_TRUE(bytes) << error;
    // The view does not own the text. It stays valid because bytes lives until the end of this
    // pass of the loop.
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // Starts false so that a name added to TextResourceNames() without a branch below fails here,
    // with an empty error text, instead of being skipped unnoticed.
    bool ok = false;
    if (name == "Task") ok = engine::Json::FromJson<game::TempTaskConfig>(text, &error).has_value();
    else if (name == "Hats") ok = engine::Json::FromJson<game::HatsConfig>(text, &error).has_value();
    else if (name == "HatsCharactersTable") ok = engine::Json::FromJson<game::HatsCharactersTable>(text, &error).has_value();
    else if (name == "HatToCharacterTable") ok = engine::Json::FromJson<game::HatToCharacterTable>(text, &error).has_value();
    EXPECT_TRUE(ok) << name << ": " << error;
  }
  std::string error;
  auto hero = ReadFileBytes(std::string(TEST_BUILT_CONFIGS_DIR) + "/Hero.bytes", error);
  ASSERT_TRUE(hero) << error;
  auto config = game::BinarySerializer::FromByteArray<game::HeroConfig>(*hero, &error);
  ASSERT_TRUE(config) << error;
  EXPECT_FALSE(config->HeroTable.has_value());  // null in the files; built after loading
}

TEST(ContentSet, CheckerNamesEachBrokenReference) {
  // Break applies one damage to the set it is given. Expected is matched as a substring of the
  // report, so it may leave out the front of a line ("Locations[1]: has no SceneName") or its end
  // ("Upgrade HeroUpgrades UNCOMMON: level").
  struct Case {
    const char* Name;
    std::function<void(ContentSet&)> Break;
    const char* Expected;
  };
  // Some cases damage the far side of a reference: "default hat" renames the hat and expects the
  // hero to be named. Others sit on a boundary: "level XP" makes two levels equal, which already
  // counts as not growing, and "fire pattern values" gives six numbers, one duration plus five,
  // which cannot be split into triples. The UIDs and indexes refer to real shipped entries, so
  // renaming or reordering content means updating the case as well.
  const Case cases[] = {
      {"gun bullet", [](ContentSet& s) { Find(s.Gun.Data, "Carbine")->BulletUID = "Bullet_None"; },
       "Gun Carbine.BulletUID: unknown bullet \"Bullet_None\""},
      {"gun without fire pattern", [](ContentSet& s) { Find(s.Gun.Data, "Bat")->Boosts.clear(); },
       "Gun Bat: has no fire pattern"},
      {"gun rarity coefficient", [](ContentSet& s) { Find(s.Gun.Data, "Longshot")->Boosts = {"GFire_Single"}; },
       "Gun Longshot: lacks its rarity coefficient boost GunRarity_R"},
      {"hero boost", [](ContentSet& s) { Find(s.Hero.Data, "Scout")->Boosts = {"Hero_Nope"}; },
       "Hero Scout.Boosts[0]: unknown boost \"Hero_Nope\""},
      {"default hat", [](ContentSet& s) { Find(s.Hats.Data, "MedicHat01")->UID = "MedicHat02"; },
       "Hero Medic: has no default hat \"MedicHat01\""},
      {"hat placement", [](ContentSet& s) { s.HatPlacements.Data->at("B").erase("BruteHat01"); },
       "Hero Brute: has no placement for its default hat BruteHat01 (type B)"},
      {"character type", [](ContentSet& s) { s.CharacterTypes.B_TypeTable.push_back("Nobody"); },
       "HatToCharacterTable B: unknown hero \"Nobody\""},
      {"hat boost", [](ContentSet& s) { Find(s.Hats.Data, "CrownHat01")->Boosts = {"Hat_Gone"}; },
       "Hats CrownHat01.Boosts[0]: unknown boost \"Hat_Gone\""},
      {"active skill target", [](ContentSet& s) { Find(s.Boost.Data, "Skill_Dash")->SVals = {"Active_Gone"}; },
       "Boost Skill_Dash.SVals[0]: unknown boost \"Active_Gone\""},
      {"fire pattern values", [](ContentSet& s) { Find(s.Boost.Data, "GFire_Spray")->FVals = {-1, 1, 10, 0, 1, 0}; },
       "Boost GFire_Spray: GFire needs the duration then triples"},
      {"boost values", [](ContentSet& s) { Find(s.Boost.Data, "Skill_Armor")->FVals = {-1, -1}; },
       "Boost Skill_Armor: HDeltaHPMF reads 3 FVals, has 2"},
      {"boost kind missing", [](ContentSet& s) { Find(s.Boost.Data, "Skill_MoreChoice")->ImplUID = "HXP"; },
       "Boost: no boost of kind NewBoost"},
      {"unknown kind", [](ContentSet& s) { Find(s.Boost.Data, "Skill_XP")->ImplUID = "HXp"; },
       "Boost Skill_XP: unknown ImplUID \"HXp\""},
      {"duplicate UID", [](ContentSet& s) { Find(s.Bullet.Data, "Bullet_Pellet")->UID = "Bullet_Rifle"; },
       "UID \"Bullet_Rifle\" is used twice"},
      {"upgrade row", [](ContentSet& s) { s.Upgrade.WeaponUpgrades.CostCoef.pop_back(); },
       "Upgrade WeaponUpgrades: has no row for LEGENDARY"},
      {"campaign hero", [](ContentSet& s) { s.Campaign.Campaigns[0].Chapters[1].Locations[2].AvailableHeroes[0] = "Ghost"; },
       "Campaign Campaigns[0].Chapters[1].Locations[2].AvailableHeroes[0]: unknown hero \"Ghost\""},
      {"campaign scene", [](ContentSet& s) { s.Campaign.Campaigns[0].Chapters[0].Locations[1].SceneName.clear(); },
       "Locations[1]: has no SceneName"},
      {"location boost", [](ContentSet& s) { s.Campaign.Campaigns[0].Chapters[0].Locations[0].AIBoosts = {"Bot_Gone"}; },
       "Locations[0].AIBoosts[0]: unknown boost \"Bot_Gone\""},
      {"bot boost", [](ContentSet& s) { s.AI.AIDifficulties[2].Boosts = {"Bot_Gone"}; },
       "AI AIDifficulties[2].Boosts[0]: unknown boost \"Bot_Gone\""},
      {"onboarding gun", [](ContentSet& s) { s.Onboarding.Guns = {"Pistol"}; },
       "Onboarding Guns[0]: unknown gun \"Pistol\""},
      {"shop SKU", [](ContentSet& s) { Find(s.Shop.Data, "Revive5")->SKU = "io.tamrick.revive5"; },
       "Shop: has no entry with SKU \"io.tamrick.revive2\""},
      {"level reward", [](ContentSet& s) { s.Player.Levels[4].Reward.Heroes = {"Nobody"}; },
       "Player Levels[4].Reward.Heroes[0]: unknown hero \"Nobody\""},
      {"level XP", [](ContentSet& s) { s.Player.Levels[3].ReqXP = s.Player.Levels[2].ReqXP; },
       "Player Levels[3]: ReqXP does not grow"},
      {"mission kind", [](ContentSet& s) { s.Task.DailyMissions[0].UID = "PLAY_GAME"; },
       "Task DailyMissions[0]: unknown mission kind \"PLAY_GAME\""},
      {"mission reward range", [](ContentSet& s) { s.Task.DailyMissions[1].Levels[0].PossibleReward[0].MaxAmount = 1; },
       "Task DailyMissions[1].Levels[0].PossibleReward: needs a resource with 0 < Amount <= MaxAmount"},
      {"upgrade price falls", [](ContentSet& s) { s.Upgrade.HeroUpgrades.CostCoef[1].A = -40; },
       "Upgrade HeroUpgrades UNCOMMON: level"},
      {"hat on a character type", [](ContentSet& s) { s.HatPlacements.Data->at("E_A").erase("CowboyHat01"); },
       "HatsCharactersTable E_A: has no placement for hat CowboyHat01"},
      {"bot name", [](ContentSet& s) { s.Brawl.BotNames[3] = "Warrior123"; },
       "Brawl BotNames: \"Warrior123\" is empty or reads as a new user's name"},
      {"brawl rewards", [](ContentSet& s) { s.Brawl.Reward.pop_back(); },
       "Brawl Reward: needs exactly three lists"},
  };
  for (const auto& c : cases) {
    ContentSet s = Sources();
    c.Break(s);
    std::string report = Joined(CheckContentSet(s));
    // Looks for the line anywhere in the report, since one damage may cause further complaints.
    // The check is not fatal, so the remaining cases still run, and c.Name tells which one failed.
    EXPECT_NE(report.find(c.Expected), std::string::npos) << c.Name << ":\n" << report;
  }
}

// Only the resource folder is wrong here, so the errors come from the text resources. Expecting
// four of them also shows that loading goes on past the first unreadable file.
TEST(ContentSet, MissingOrMalformedFileIsNamed) {
  ContentSet s;
  std::vector<std::string> errors;
  EXPECT_FALSE(LoadContentSet(GAME_CONFIG_SOURCE_DIR, "/nonexistent-resources", s, errors));
  // Fatal because errors[0] is read next; that entry also fixes Task.json as the first file
  // reported.
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_NE(errors[0].find("/nonexistent-resources/Task.json: cannot be opened"), std::string::npos) << errors[0];
}

TEST(ContentSet, LocalisationKeysFollowTheLookUpPatterns) {
  auto keys = LocalisationKeys(Sources());
  // binary_search needs LocalisationKeys() to return its keys in ascending order. In an unsorted
  // list a present key could be missed, and the negative check at the end could pass by accident.
  auto has = [&](const std::string& k) { return std::binary_search(keys.begin(), keys.end(), k); };
  // Each line samples one pattern built around a UID or enum name: hero "Rookie" becomes
  // SID_Rookie_N, and boost "Skill_Dash" becomes SID_B_Skill_Dash.
  EXPECT_TRUE(has("SID_Rookie_N"));
  EXPECT_TRUE(has("SID_Katana_D"));
  EXPECT_TRUE(has("SID_CrownHat01_N"));
  EXPECT_TRUE(has("SID_B_Skill_Dash"));
  EXPECT_TRUE(has("SID_BI_Hero_Swift_TITLE"));
  EXPECT_TRUE(has("SID_VipWeek_N"));
  EXPECT_TRUE(has("SID_TASK_MAKE_KILLS"));
  EXPECT_TRUE(has("SID_CCHAPTER_1"));
  EXPECT_TRUE(has("SID_GUNT_RIFFLE_N"));
  EXPECT_TRUE(has("SID_RART_LEGENDARY_N"));
  // Guards against a list that simply turns every boost into a card key, which would satisfy all
  // the positive checks above.
  EXPECT_FALSE(has("SID_B_Hit_Poison"));  // an effect, never a card
}
