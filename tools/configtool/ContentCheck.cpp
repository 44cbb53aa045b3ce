/*
 * Loads a whole content set, looks for mistakes that the reader of a single record cannot see, and
 * lists the text keys the content needs. LoadContentSet fills a ContentSet from two folders and
 * gathers load errors. CheckContentSet first collects the UIDs of the main tables, then tests the
 * references between tables against those sets and the values against the game's limits; problems
 * go as lines into one Report and the checks carry on. LocalisationKeys walks the same set and
 * derives key names from UIDs, rarities and types. Both work on loaded data, so LoadContentSet
 * comes first.
 */
#include "tools/configtool/ContentCheck.h"

#include <algorithm>
#include <map>
#include <set>
#include <type_traits>

#include "engine/formats/Nrbf.h"
#include "game/data/ConfigTable.h"
#include "tools/configtool/ConfigKinds.h"

namespace configtool {

namespace fs = std::filesystem;
using namespace game;

namespace {

// Entries of config lists are values, shared records or optional ones; one way to reach them.
template <class T>
const T* P(const T& v) {
  return &v;
}
// For a pointer or an optional, P gives null when the entry is absent, so one null test serves the
// three storage forms. Overload resolution prefers these narrower templates to the plain one
// above.
template <class T>
const T* P(const std::shared_ptr<T>& v) {
  return v.get();
}
template <class T>
const T* P(const std::optional<T>& v) {
  return v ? &*v : nullptr;
}

// Prefers the built .bytes file and falls back to the JSON source only when the .bytes file does
// not exist. A .bytes file that cannot be read or decoded is an error, and the JSON beside it is
// not tried. On failure out is left as it was.
template <class T>
bool LoadConfig(const fs::path& dir, std::string_view name, T& out, std::vector<std::string>& errors) {
  fs::path bytesFile = dir / (std::string(name) + ".bytes");
  std::string error;
  if (fs::exists(bytesFile)) {
    auto bytes = ReadFileBytes(bytesFile, error);
    if (bytes) {
      auto record = engine::nrbf::Read<T>(*bytes, &error);
      if (record) {
        out = std::move(*record);
        return true;
      }
      // Only the decoder's message needs the path added; ReadFileBytes and LoadSourceFile put it
      // in themselves.
      error = bytesFile.string() + ": " + error;
    }
  } else if (LoadSourceFile(dir / (std::string(name) + ".json"), out, error)) {
    return true;
  }
  errors.push_back(error);
  return false;
}

template <class T>
bool LoadResource(const fs::path& dir, std::string_view name, T& out, std::vector<std::string>& errors) {
  std::string error;
  if (LoadSourceFile(dir / (std::string(name) + ".json"), out, error)) return true;
  errors.push_back(error);
  return false;
}

// Collects problems with a common prefix per record.
struct Report {
  std::vector<std::string> Lines;
  void Add(const std::string& where, const std::string& what) { Lines.push_back(where + ": " + what); }
};

// Returns the UIDs that other tables may refer to. Null entries and empty UIDs are reported and
// left out, so an empty reference later counts as unknown; a duplicate is reported and stays in
// the set once.
template <class T>
std::set<std::string> UIDs(const ListOfEntriesWithStringID<T>& table, std::string_view config, Report& r) {
  std::set<std::string> ids;
  for (std::size_t i = 0; i < table.Data.size(); ++i) {
    const auto& e = table.Data[i];
    std::string where = std::string(config) + " Data[" + std::to_string(i) + "]";
    if (!e) {
      r.Add(where, "is null");
      continue;
    }
    if (e->UID.empty()) r.Add(where, "has no UID");
    else if (!ids.insert(e->UID).second) r.Add(where, "UID \"" + e->UID + "\" is used twice");
  }
  return ids;
}

void CheckRefs(const std::vector<std::string>& refs, const std::set<std::string>& known, const std::string& where,
               std::string_view what, Report& r) {
  for (std::size_t i = 0; i < refs.size(); ++i)
    if (!known.count(refs[i]))
      r.Add(where + "[" + std::to_string(i) + "]", "unknown " + std::string(what) + " \"" + refs[i] + "\"");
}

// Stops after a missing block, since the later tests would read through it. A cost of 0 is
// allowed; only a negative amount is reported.
void CheckRequirements(const std::optional<Requirements>& req, const std::string& where, Report& r) {
  if (!req) {
    r.Add(where, "has no Requirements");
    return;
  }
  if (!req->Cost) r.Add(where + ".Requirements", "has no Cost");
  else if (req->Cost->Amount < 0) r.Add(where + ".Requirements.Cost", "is negative");
  for (const auto& tag : req->Additional)
    if (tag != "VIP" && tag != "GACHA") r.Add(where + ".Requirements.Additional", "unknown tag \"" + tag + "\"");
}

// How many FVals each behaviour reads (FVals[0], the duration, included) and whether it names a boost.
struct ImplShape {
  std::string_view Code;
  std::size_t MinF;
  bool bNamesBoost;  // SVals[0] is a boost identifier
  bool bNeedsText;   // SVals[0] must be present
};
// Each code listed here must also be used by at least one boost, because CheckBoosts reports codes
// it has not met. Adding a row therefore asks for new content as well as code.
constexpr ImplShape kImpls[] = {
    {"AS", 2, true, true},        {"BDMG", 2, false, false},     {"BDistance", 2, false, false},
    {"BRicochet", 2, false, false}, {"BSize", 2, false, false},  {"BSpawnBoost", 2, true, true},
    {"BSpeed", 2, false, false},  {"GFire", 4, false, false},    {"GFireMF", 3, false, false},
    {"GFR", 2, false, false},     {"HDOT", 2, false, false},     {"HDeltaHPMF", 3, false, false},
    {"HHeal", 2, false, false},   {"HMaxHP", 2, false, false},   {"HPunch", 2, false, false},
    {"HSpeed", 2, false, false},  {"HXP", 2, false, false},      {"NewBoost", 2, false, false},
    {"SpawnObject", 2, false, true},
};

const ImplShape* FindImpl(std::string_view code) {
  for (const auto& s : kImpls)
    if (s.Code == code) return &s;
  return nullptr;
}

// The letter ends the name of the coefficient boost a gun must carry, such as GunRarity_E for
// EPIC. Any other rarity gives an empty string, which makes the caller skip that test.
std::string RarityLetter(Rarity r) {
  switch (r) {
    case Rarity::UNCOMMON: return "U";
    case Rarity::RARE: return "R";
    case Rarity::EPIC: return "E";
    case Rarity::LEGENDARY: return "L";
    case Rarity::UNIQUE: return "Q";
    default: return "";
  }
}

// Checks each boost against its row in kImpls, and gathers what the skills cover on the way. The
// totals after the loop are judged over the whole table: every kind used, a skill of each type A
// to E, three different unlock levels and six skills with a Weight above 0.
void CheckBoosts(const ContentSet& s, const std::set<std::string>& boosts, Report& r) {
  std::set<std::string> codesSeen;
  std::set<BoostType> skillTypes;
  std::set<int> unlockLevels;
  int weighted = 0;
  for (std::size_t i = 0; i < s.Boost.Data.size(); ++i) {
    const auto& b = s.Boost.Data[i];
    if (!b) continue;
    std::string where = "Boost " + b->UID;
    const ImplShape* impl = FindImpl(b->ImplUID);
    if (!impl) {
      r.Add(where, "unknown ImplUID \"" + b->ImplUID + "\"");
      // The remaining tests read impl, so a boost of unknown kind is dropped here and does not
      // count towards the skill totals.
      continue;
    }
    codesSeen.insert(b->ImplUID);
    if (b->FVals.size() < impl->MinF)
      r.Add(where, b->ImplUID + " reads " + std::to_string(impl->MinF) + " FVals, has " + std::to_string(b->FVals.size()));
    // One duration and whole triples: 7 values pass, since 6 % 3 is 0, while 5 values leave 4 % 3
    // = 1 and are reported. The empty test must come first, because size() - 1 is unsigned and
    // would wrap to a multiple of 3. A lone duration passes here and is caught by the minimum of 4
    // above.
    if (b->ImplUID == "GFire" && (b->FVals.empty() || (b->FVals.size() - 1) % 3 != 0))
      r.Add(where, "GFire needs the duration then triples (bullets, spread, delay)");
    if (impl->bNeedsText && (b->SVals.empty() || b->SVals[0].empty())) r.Add(where, b->ImplUID + " needs SVals[0]");
    if (impl->bNamesBoost && !b->SVals.empty() && !b->SVals[0].empty()) {
      if (!boosts.count(b->SVals[0])) r.Add(where + ".SVals[0]", "unknown boost \"" + b->SVals[0] + "\"");
      else if (b->SVals[0] == b->UID) r.Add(where + ".SVals[0]", "names the boost itself");
    }
    if (b->bSkill) {
      skillTypes.insert(b->Type);
      unlockLevels.insert(b->UnlockLevel);
      if (b->Weight > 0) ++weighted;
      if (b->MaxAmount < 1) r.Add(where, "is a skill that can never be held (MaxAmount < 1)");
      if (b->Type == BoostType::D && b->ImplUID != "AS") r.Add(where, "a D skill must grant an active skill (AS)");
      for (auto t : b->WeaponType)
        if (t == GunType::NONE || t == GunType::OTHER) r.Add(where + ".WeaponType", "lists " + EnumToString(t));
    }
    if (b->ImplUID == "AS" && b->Type != BoostType::D) r.Add(where, "an active skill grant must be of type D");
  }
  for (const auto& impl : kImpls)
    if (!codesSeen.count(std::string(impl.Code))) r.Add("Boost", "no boost of kind " + std::string(impl.Code));
  for (BoostType t : {BoostType::A, BoostType::B, BoostType::C, BoostType::D, BoostType::E})
    if (!skillTypes.count(t)) r.Add("Boost", "no skill of type " + EnumToString(t));
  if (unlockLevels.size() < 3) r.Add("Boost", "skills unlock at fewer than three levels");
  if (weighted < 6) r.Add("Boost", "fewer than six skills can be drawn");
}

}  // namespace

// CheckContentSet compares mission UIDs with this list exactly, so a new kind of mission has to be
// added here before content can use it.
const std::vector<std::string>& KnownTaskKinds() {
  static const std::vector<std::string> kinds = {"SPEND_GEMS", "SPEND_GOLD", "WATCH_ADS",
                                                 "WIN_GAMES",  "PLAY_GAMES", "PLAY_GAMES_WITH_GUN_TYPE",
                                                 "MAKE_KILLS", "COLLECT_XP_POINTS", "REACH_LEVEL_IN_MATCH"};
  return kinds;
}

bool LoadContentSet(const fs::path& configDir, const fs::path& resourceDir, ContentSet& s,
                    std::vector<std::string>& errors) {
  // The caller's list may already hold messages; comparing sizes makes the result speak only for
  // this call.
  std::size_t before = errors.size();
  game::ForEachConfig([&](const auto& row) {
    using Record = typename std::remove_cvref_t<decltype(row)>::Record;
    // A failed load adds its message and leaves that record at its earlier value, and the loop
    // goes on, so one run shows each file that fails.
    LoadConfig(configDir, row.Name, s.Config<Record>(), errors);
  });
  LoadResource(resourceDir, "Task", s.Task, errors);
  LoadResource(resourceDir, "Hats", s.Hats, errors);
  LoadResource(resourceDir, "HatsCharactersTable", s.HatPlacements, errors);
  LoadResource(resourceDir, "HatToCharacterTable", s.CharacterTypes, errors);
  return errors.size() == before;
}

// Returns an empty list when no check finds a problem. A reported problem does not stop the run,
// so one mistake can give several lines: a hero missing from its table is named again at each
// place that refers to it.
std::vector<std::string> CheckContentSet(const ContentSet& s) {
  Report r;
  auto heroes = UIDs(s.Hero, "Hero", r);
  auto guns = UIDs(s.Gun, "Gun", r);
  auto bullets = UIDs(s.Bullet, "Bullet", r);
  auto boosts = UIDs(s.Boost, "Boost", r);
  auto shop = UIDs(s.Shop, "Shop", r);
  auto hats = UIDs(s.Hats, "Hats", r);

  CheckBoosts(s, boosts, r);
  std::map<std::string, const BoostInfo*> boostById;
  // With a duplicate UID, emplace keeps the first boost.
  for (const auto& b : s.Boost.Data)
    if (b) boostById.emplace(b->UID, b.get());

  // Character types of the heroes (hat placement).
  std::map<std::string, std::string> heroType;
  {
    const HatToCharacterTable& t = s.CharacterTypes;
    const std::pair<const std::vector<std::string>*, std::string> lists[] = {
        {&t.A_TypeTable, "A"}, {&t.B_TypeTable, "B"}, {&t.C_TypeTable, "C"}, {&t.D_TypeTable, "D"},
        {&t.E_TypeTable, "E"}, {&t.F_TypeTable, "F"}, {&t.G_TypeTable, "G"}, {&t.H_TypeTable, "H"},
        {&t.I_TypeTable, "I"}, {&t.J_TypeTable, "J"}, {&t.Epic_A_TypeTable, "E_A"},
        {&t.Epic_B_TypeTable, "E_B"}, {&t.Epic_C_TypeTable, "E_C"}};
    for (const auto& [list, type] : lists) {
      for (const auto& hero : *list) {
        // A hero belongs to one type: the first list that names it wins and later ones are
        // reported. Heroes missing from the Hero table are not entered, so their types do not
        // count as in use below.
        if (!heroes.count(hero)) r.Add("HatToCharacterTable " + type, "unknown hero \"" + hero + "\"");
        else if (!heroType.emplace(hero, type).second) r.Add("HatToCharacterTable " + type, "lists " + hero + " a second time");
      }
    }
  }
  if (!s.HatPlacements.Data) r.Add("HatsCharactersTable", "has no Data");
  else {
    for (const auto& [type, placements] : *s.HatPlacements.Data)
      for (const auto& [hat, p] : placements) {
        if (!hats.count(hat)) r.Add("HatsCharactersTable " + type, "unknown hat \"" + hat + "\"");
        if (p.S.x <= 0 || p.S.y <= 0 || p.S.z <= 0) r.Add("HatsCharactersTable " + type + " " + hat, "has a scale of 0 or less");
      }
  }

  // Every hat sits somewhere on every character type in use.
  if (s.HatPlacements.Data) {
    std::set<std::string> usedTypes;
    // Types without a known hero are left out, so they need no complete hat list.
    for (const auto& [hero, type] : heroType) usedTypes.insert(type);
    for (const auto& type : usedTypes) {
      // A type without placements leaves it at end(), so the first half of the test reports each
      // hat for that type; it->second is read only when the type was found.
      auto it = s.HatPlacements.Data->find(type);
      for (const auto& hat : hats)
        if (it == s.HatPlacements.Data->end() || !it->second.count(hat))
          r.Add("HatsCharactersTable " + type, "has no placement for hat " + hat);
    }
  }

  std::set<Rarity> heroRarities, gunRarities, hatRarities;
  std::set<GunType> gunTypes;
  for (const auto& h : s.Hero.Data) {
    if (!h) continue;
    std::string where = "Hero " + h->UID;
    heroRarities.insert(h->Rarity);
    if (h->Rarity == Rarity::NONE || h->Rarity == Rarity::OTHER) r.Add(where, "has no rarity");
    if (h->Health <= 0 || h->Speed <= 0) r.Add(where, "needs health and speed above 0");
    CheckRefs(h->Boosts, boosts, where + ".Boosts", "boost", r);
    CheckRequirements(h->Requirements, where, r);
    // The default hat is found by name alone: a hero with UID Bear needs a hat BearHat01, and that
    // hat needs a placement for the hero's type.
    std::string hat = h->UID + "Hat01";
    if (!hats.count(hat)) r.Add(where, "has no default hat \"" + hat + "\"");
    auto type = heroType.find(h->UID);
    if (type == heroType.end()) r.Add(where, "has no character type in HatToCharacterTable");
    else if (!s.HatPlacements.Data || !s.HatPlacements.Data->count(type->second) ||
             !s.HatPlacements.Data->at(type->second).count(hat))
      r.Add(where, "has no placement for its default hat " + hat + " (type " + type->second + ")");
  }
  for (const auto& g : s.Gun.Data) {
    if (!g) continue;
    std::string where = "Gun " + g->UID;
    gunRarities.insert(g->Rarity);
    gunTypes.insert(g->Type);
    if (g->Rarity == Rarity::NONE || g->Rarity == Rarity::OTHER) r.Add(where, "has no rarity");
    if (!bullets.count(g->BulletUID)) r.Add(where + ".BulletUID", "unknown bullet \"" + g->BulletUID + "\"");
    if (g->FireRate <= 0) r.Add(where, "needs a FireRate above 0");
    CheckRefs(g->Boosts, boosts, where + ".Boosts", "boost", r);
    CheckRequirements(g->Requirements, where, r);
    // A gun may have several GFire boosts; only having none is reported. Ids missing from
    // boostById are passed over, as CheckRefs has already named them.
    int fire = 0;
    for (const auto& id : g->Boosts)
      if (auto b = boostById.find(id); b != boostById.end() && b->second->ImplUID == "GFire") ++fire;
    if (fire == 0) r.Add(where, "has no fire pattern (a GFire boost)");
    std::string letter = RarityLetter(g->Rarity);
    if (!letter.empty() && std::find(g->Boosts.begin(), g->Boosts.end(), "GunRarity_" + letter) == g->Boosts.end())
      r.Add(where, "lacks its rarity coefficient boost GunRarity_" + letter);
  }
  for (GunType t : {GunType::MELEE, GunType::RIFFLE, GunType::MINIGUN, GunType::SHOTGUN, GunType::GRENADE, GunType::SNIPER})
    if (!gunTypes.count(t)) r.Add("Gun", "no gun of type " + EnumToString(t));
  // A Radius of 0 is allowed, unlike the other three values. Null bullets were already reported by
  // UIDs.
  for (const auto& b : s.Bullet.Data)
    if (b && (b->Damage <= 0 || b->Speed <= 0 || b->Distance <= 0 || b->Radius < 0))
      r.Add("Bullet " + b->UID, "needs damage, speed and distance above 0");
  for (const auto& h : s.Hats.Data) {
    if (!h) continue;
    std::string where = "Hats " + h->UID;
    hatRarities.insert(h->Rar);
    // 0 and 99 are accepted, but 100 is not: it would take away all damage.
    if (h->Armor < 0 || h->Armor >= 100) r.Add(where, "Armor is a percentage of damage taken away (0 to below 100)");
    CheckRefs(h->Boosts, boosts, where + ".Boosts", "boost", r);
    CheckRequirements(h->Requirements, where, r);
  }

  // Every rarity in use has its row, and its price grows with the level.
  auto checkRows = [&](const UpgradeInfo& info, const std::set<Rarity>& used, const std::string& name) {
    // Only rarities that some item has are tested, so a table may lack rows for the others.
    for (Rarity rar : used) {
      if (!info.GetCoefs(rar)) {
        r.Add("Upgrade " + name, "has no row for " + EnumToString(rar));
        continue;
      }
      if (info.GetCoefs(rar)->MFCoef <= 0) r.Add("Upgrade " + name + " " + EnumToString(rar), "levels gain nothing (MFCoef)");
      // Prices may stay level from one step to the next but not fall: 100, 100, 90 for levels 2 to
      // 4 is reported at level 4. A level without a cost is passed over, and the next one is
      // compared with the last known price. Starting from 0 also catches a negative first price.
      int last = 0;
      for (int level = 2; level <= 15; ++level) {
        auto cost = info.CalculateCost(rar, level);
        if (cost && cost->Amount < last) {
          r.Add("Upgrade " + name + " " + EnumToString(rar), "level " + std::to_string(level) + " costs less than the one before");
          break;
        }
        if (cost) last = cost->Amount;
      }
      // Equal steps pass the loop above, so this test makes sure the price rises overall: 100 at
      // both level 2 and level 10 is reported.
      auto first = info.CalculateCost(rar, 2), later = info.CalculateCost(rar, 10);
      if (first && later && later->Amount <= first->Amount)
        r.Add("Upgrade " + name + " " + EnumToString(rar), "level 10 costs no more than level 2");
    }
  };
  checkRows(s.Upgrade.HeroUpgrades, heroRarities, "HeroUpgrades");
  checkRows(s.Upgrade.WeaponUpgrades, gunRarities, "WeaponUpgrades");
  checkRows(s.Upgrade.HatUpgrades, hatRarities, "HatUpgrades");

  // Campaign.
  std::set<std::string> scenes;
  std::set<EBrawlType> brawlTypes;
  if (s.Campaign.Campaigns.empty()) r.Add("Campaign", "has no campaign");
  // Campaigns, chapters and locations are each tested for null. A null one is reported and
  // skipped, so what it would have held adds nothing to scenes and brawlTypes, which are judged
  // after the loops.
  for (std::size_t ci = 0; ci < s.Campaign.Campaigns.size(); ++ci) {
    const auto* c = P(s.Campaign.Campaigns[ci]);
    std::string cw = "Campaign Campaigns[" + std::to_string(ci) + "]";
    if (!c) {
      r.Add(cw, "is null");
      continue;
    }
    if (c->Chapters.size() < 2) r.Add(cw, "has fewer than two chapters");
    for (std::size_t hi = 0; hi < c->Chapters.size(); ++hi) {
      const auto* ch = P(c->Chapters[hi]);
      std::string hw = cw + ".Chapters[" + std::to_string(hi) + "]";
      if (!ch) {
        r.Add(hw, "is null");
        continue;
      }
      if (ch->Locations.size() < 3) r.Add(hw, "has fewer than three locations");
      if (ch->ChapterIcon.empty()) r.Add(hw, "has no ChapterIcon");
      for (std::size_t li = 0; li < ch->Locations.size(); ++li) {
        const auto* l = P(ch->Locations[li]);
        std::string lw = hw + ".Locations[" + std::to_string(li) + "]";
        if (!l) {
          r.Add(lw, "is null");
          continue;
        }
        if (l->SceneName.empty()) r.Add(lw, "has no SceneName");
        scenes.insert(l->SceneName);
        brawlTypes.insert(l->BType);
        CheckRefs(l->AvailableHeroes, heroes, lw + ".AvailableHeroes", "hero", r);
        CheckRefs(l->AvailableGuns, guns, lw + ".AvailableGuns", "gun", r);
        CheckRefs(l->AIBoosts, boosts, lw + ".AIBoosts", "boost", r);
        if (l->AvailableHeroes.empty() || l->AvailableGuns.empty()) r.Add(lw, "gives the bots no hero or gun");
        // Shares of 30 and 50 pass; 60 and 50 add up to 110 and are reported, as is a list without
        // exactly two entries.
        int share = 0;
        for (int a : l->AIAmount) share += a;
        if (l->AIAmount.size() != 2 || share > 100) r.Add(lw + ".AIAmount", "needs two shares (easy, normal) of at most 100 together");
        // I1 is the number of players on the field and I2 the number in the match: 2 and 10 pass,
        // 4 and 3 do not.
        const auto* bts = P(l->BrawlTypeSettings);
        if (!bts || bts->I1 < 2 || bts->I2 < bts->I1)
          r.Add(lw + ".BrawlTypeSettings", "needs at least two players on the field and no more than in the match");
        if (l->BrawlTime <= 0) r.Add(lw, "needs a BrawlTime above 0");
      }
    }
  }
  if (scenes.size() < 3) r.Add("Campaign", "uses fewer than three map scenes");
  if (!brawlTypes.count(EBrawlType::ROAYLE) || !brawlTypes.count(EBrawlType::DEATHMATCH))
    r.Add("Campaign", "needs both ROAYLE and DEATHMATCH locations");
  if (!P(s.Campaign.SafeIslandData) || !P(P(s.Campaign.SafeIslandData)->OfflineCost))
    r.Add("Campaign", "has no SafeIslandData with an OfflineCost");

  // Bots.
  if (s.AI.AIDifficulties.size() != 3) r.Add("AI", "needs the three difficulties EASY, NORMAL, HARD");
  if (!P(s.AI.HardCoeffs) || !P(s.AI.MediumCoeffs)) r.Add("AI", "needs both curves");
  for (std::size_t i = 0; i < s.AI.AIDifficulties.size(); ++i) {
    const auto* a = P(s.AI.AIDifficulties[i]);
    std::string where = "AI AIDifficulties[" + std::to_string(i) + "]";
    if (!a) {
      r.Add(where, "is null");
      continue;
    }
    CheckRefs(a->Boosts, boosts, where + ".Boosts", "boost", r);
    if (a->BehaviourUpdateFrequency <= 0) r.Add(where, "needs a BehaviourUpdateFrequency above 0");
  }

  // Onboarding.
  const auto& ob = s.Onboarding;
  // CheckRefs accepts an empty list, so the two lists a new user starts with need this test of
  // their own.
  if (ob.Heroes.empty() || ob.Guns.empty()) r.Add("Onboarding", "gives a new user no hero or gun");
  CheckRefs(ob.Heroes, heroes, "Onboarding Heroes", "hero", r);
  CheckRefs(ob.Guns, guns, "Onboarding Guns", "gun", r);
  CheckRefs(ob.EnemyHeroes, heroes, "Onboarding EnemyHeroes", "hero", r);
  CheckRefs(ob.EnemyGuns, guns, "Onboarding EnemyGuns", "gun", r);
  CheckRefs(ob.RecruitBoosts, boosts, "Onboarding RecruitBoosts", "boost", r);
  CheckRefs(ob.AIBoosts, boosts, "Onboarding AIBoosts", "boost", r);
  CheckRefs(ob.OnboardingSkills, boosts, "Onboarding OnboardingSkills", "boost", r);
  if (const auto* rhg = P(ob.RecruitHeroGun)) {
    if (!heroes.count(rhg->Str1)) r.Add("Onboarding RecruitHeroGun.Str1", "unknown hero \"" + rhg->Str1 + "\"");
    if (!guns.count(rhg->Str2)) r.Add("Onboarding RecruitHeroGun.Str2", "unknown gun \"" + rhg->Str2 + "\"");
  }

  // Shop.
  for (std::string_view sku : {"io.tamrick.revive", "io.tamrick.revive2", "io.tamrick.revive3", "io.tamrick.subweek", "ads"}) {
    bool found = false;
    for (const auto& e : s.Shop.Data) found = found || (e && e->SKU == sku);
    if (!found) r.Add("Shop", "has no entry with SKU \"" + std::string(sku) + "\"");
  }
  for (const auto& e : s.Shop.Data) {
    if (!e) continue;
    if (e->SKU.empty()) r.Add("Shop " + e->UID, "has no SKU");
    // The subweek entry is the one allowed to have no Reward.
    if (e->Reward.empty() && e->SKU != "io.tamrick.subweek") r.Add("Shop " + e->UID, "grants nothing");
    for (const auto& res : e->Reward)
      if (res.Type == ResType::NONE || res.Amount <= 0) r.Add("Shop " + e->UID, "has an empty reward entry");
  }

  // Player levels.
  auto checkReward = [&](const game::Reward* rew, const std::string& where) {
    // A missing reward is left to the caller, which reports it as rewarding nothing.
    if (!rew) return;
    CheckRefs(rew->Heroes, heroes, where + ".Heroes", "hero", r);
    CheckRefs(rew->Guns, guns, where + ".Guns", "gun", r);
    CheckRefs(rew->Hats, hats, where + ".Hats", "hat", r);
  };
  if (s.Player.Levels.size() < 10) r.Add("Player", "has fewer than ten levels");
  // Starting at -1 lets the first level ask for 0 XP. lastXP takes each level's value even after a
  // report, so 0, 100, 50, 60 gives one message, for 50, and not another for 60.
  int lastXP = -1;
  for (std::size_t i = 0; i < s.Player.Levels.size(); ++i) {
    const auto* l = P(s.Player.Levels[i]);
    std::string where = "Player Levels[" + std::to_string(i) + "]";
    if (!l) {
      r.Add(where, "is null");
      continue;
    }
    if (l->ReqXP <= lastXP) r.Add(where, "ReqXP does not grow");
    lastXP = l->ReqXP;
    const game::Reward* rew = P(l->Reward);
    checkReward(rew, where + ".Reward");
    if (!rew || rew->IsEmpty()) r.Add(where, "rewards nothing");
  }

  // Daily missions.
  if (s.Task.DailyMissionsCount < 1) r.Add("Task", "offers no daily mission");
  if (static_cast<int>(s.Task.DailyMissions.size()) < s.Task.DailyMissionsCount)
    r.Add("Task", "lists fewer missions than a day offers");
  std::set<std::string> tasks;
  for (std::size_t i = 0; i < s.Task.DailyMissions.size(); ++i) {
    const auto* t = P(s.Task.DailyMissions[i]);
    std::string where = "Task DailyMissions[" + std::to_string(i) + "]";
    if (!t) continue;
    const auto& kinds = KnownTaskKinds();
    if (std::find(kinds.begin(), kinds.end(), t->UID) == kinds.end()) r.Add(where, "unknown mission kind \"" + t->UID + "\"");
    if (!tasks.insert(t->UID).second) r.Add(where, "mission kind \"" + t->UID + "\" listed twice");
    if (t->Levels.empty()) r.Add(where, "has no level");
    for (std::size_t li = 0; li < t->Levels.size(); ++li) {
      const auto* lv = P(t->Levels[li]);
      std::string lw = where + ".Levels[" + std::to_string(li) + "]";
      if (!lv) continue;
      const auto* goal = P(lv->Goal);
      // Goals of 1 and 2 pass; 3 and 3 are reported, because I2 must be the larger. The null test
      // comes first so that I1 can be read.
      if (!goal || goal->I1 < 1 || goal->I2 <= goal->I1) r.Add(lw + ".Goal", "needs 1 <= I1 < I2");
      if (lv->PossibleReward.empty()) r.Add(lw, "rewards nothing");
      for (const auto& res : lv->PossibleReward)
        if (res.Type == ResType::NONE || res.Amount <= 0 || res.MaxAmount < res.Amount)
          r.Add(lw + ".PossibleReward", "needs a resource with 0 < Amount <= MaxAmount");
    }
  }

  // Match settings.
  if (s.Brawl.Reward.size() != 3) r.Add("Brawl Reward", "needs exactly three lists (win, held out, lost)");
  for (std::size_t i = 0; i < s.Brawl.Reward.size(); ++i)
    if (!P(s.Brawl.Reward[i]) || P(s.Brawl.Reward[i])->Data.empty()) r.Add("Brawl Reward[" + std::to_string(i) + "]", "is empty");
  if (s.Brawl.BotNames.size() < 10) r.Add("Brawl BotNames", "has fewer than ten names");
  for (const auto& name : s.Brawl.BotNames)
    if (name.empty() || name.starts_with("Warrior")) r.Add("Brawl BotNames", "\"" + name + "\" is empty or reads as a new user's name");
  if (s.Brawl.HeroLevelExp.empty()) r.Add("Brawl HeroLevelExp", "is empty");
  if (!P(s.Brawl.ExperienceInfo) || P(s.Brawl.ExperienceInfo)->Step <= 0) r.Add("Brawl ExperienceInfo", "needs a Step above 0");
  if (s.General.Booleans.size() < 3) r.Add("General Booleans", "needs the switches 0 to 2");
  if (s.General.SoftHardConvertionRate <= 0) r.Add("General", "needs a SoftHardConvertionRate above 0");
  // The number stands in the condition and in the message; both have to change when the config
  // version does.
  if (s.General.RateUsShowConfigVersion != 21) r.Add("General", "RateUsShowConfigVersion is not this build's config version 21");
  if (!s.Ads.IsOn) r.Add("Ads", "interstitials are switched off");
  if (s.Ads.SecondsBetweenInterstitials < 60) r.Add("Ads", "interstitials come more often than once a minute");
  return r.Lines;
}

// Collects keys in a set, so a rarity, gun type or boost shared by many items gives its keys once,
// and the result comes out sorted. A hero with UID Bear gives SID_Bear_N and SID_Bear_D, and each
// boost it lists adds a TITLE and a DESC key.
std::vector<std::string> LocalisationKeys(const ContentSet& s) {
  std::set<std::string> keys;
  auto item = [&](const std::string& uid) {
    keys.insert("SID_" + uid + "_N");
    keys.insert("SID_" + uid + "_D");
  };
  auto boostInfo = [&](const std::string& uid) {
    keys.insert("SID_BI_" + uid + "_TITLE");
    keys.insert("SID_BI_" + uid + "_DESC");
  };
  for (const auto& h : s.Hero.Data) {
    if (!h) continue;
    item(h->UID);
    for (const auto& b : h->Boosts) boostInfo(b);
    keys.insert("SID_RART_" + EnumToString(h->Rarity) + "_N");
  }
  for (const auto& g : s.Gun.Data) {
    if (!g) continue;
    item(g->UID);
    for (const auto& b : g->Boosts) boostInfo(b);
    keys.insert("SID_GUNT_" + EnumToString(g->Type) + "_N");
    keys.insert("SID_RART_" + EnumToString(g->Rarity) + "_N");
  }
  for (const auto& h : s.Hats.Data) {
    if (!h) continue;
    item(h->UID);
    for (const auto& b : h->Boosts) boostInfo(b);
    keys.insert("SID_RART_" + EnumToString(h->Rar) + "_N");
  }
  // Skills get keys here even when no hero, gun or hat lists them. Boosts that are not skills get
  // their TITLE and DESC keys only through an item above.
  for (const auto& b : s.Boost.Data)
    if (b && b->bSkill) {
      keys.insert("SID_B_" + b->UID);
      boostInfo(b->UID);
    }
  // Shop entries get a name key but no description key.
  for (const auto& e : s.Shop.Data)
    if (e) keys.insert("SID_" + e->UID + "_N");
  for (const auto& t : s.Task.DailyMissions) keys.insert("SID_TASK_" + P(t)->UID);
  // The key uses the chapter's Index field and not its position, so chapters with the same Index
  // share a key.
  for (const auto& c : s.Campaign.Campaigns)
    for (const auto& ch : P(c)->Chapters) keys.insert("SID_CCHAPTER_" + std::to_string(P(ch)->Index));
  return {keys.begin(), keys.end()};
}

}  // namespace configtool
