// Every config record goes through the binary config format and back
// unchanged: the Reflect descriptions reach every member, with the class and
// member names the files use.
#include <gtest/gtest.h>

#include "engine/formats/Nrbf.h"
#include "game/data/AIConfig.h"
#include "game/data/AdsConfig.h"
#include "game/data/BoostConfig.h"
#include "game/data/BrawlConfig.h"
#include "game/data/BulletConfig.h"
#include "game/data/CampaignConfig.h"
#include "game/data/GeneralConfig.h"
#include "game/data/GunConfig.h"
#include "game/data/HeroConfig.h"
#include "game/data/OnboardingConfig.h"
#include "game/data/PlayerConfig.h"
#include "game/data/ShopConfig.h"
#include "game/data/UpgradeConfig.h"

using namespace game;

namespace {

// Writes a record to bytes and reads it back as the same type. A failed read is recorded by EXPECT
// and yields a default T, so the empty optional is not dereferenced and the caller's own checks
// still run.
template <class T>
T RoundTrip(const T& in) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(engine::nrbf::Write(in, bytes, &error)) << error;
  auto out = engine::nrbf::Read<T>(bytes, &error);
  EXPECT_TRUE(out.has_value()) << error;
  return out ? *out : T{};
}

// Member names of the first record of that class in the stream.
template <class T>
std::vector<std::string> MemberNames(const T& in, std::string_view className) {
  std::vector<std::uint8_t> bytes;
  engine::nrbf::Write(in, bytes);
  engine::nrbf::Graph g;
  EXPECT_TRUE(engine::nrbf::Parse(bytes, g));
  for (const auto& node : g.Nodes)
    if (node.Kind == engine::nrbf::NodeKind::Class && node.Class && node.Class->Name == className)
      return node.Class->MemberNames;
  // Empty when the stream holds no record of that class.
  return {};
}

// Gives the class name the stream records for its top-level object. It is turned into an owned
// string before the graph and the bytes go out of scope.
template <class T>
std::string RootName(const T& in) {
  std::vector<std::uint8_t> bytes;
  engine::nrbf::Write(in, bytes);
  engine::nrbf::Graph g;
  engine::nrbf::Parse(bytes, g);
  return std::string(engine::nrbf::RootClassName(g));
}

}  // namespace

TEST(ConfigFormat, UpgradeConfig) {
  UpgradeConfig u;
  RarityCoefs row;
  row.R = Rarity::EPIC;
  row.MFCoef = 0.1f;
  row.CurrencyType = ResType::HARD;
  // Different values for A, B and C make a mix-up visible: C read from the place of A would be 1,
  // not 3.
  row.A = 1;
  row.B = 2;
  row.C = 3;
  u.HatUpgrades.CostCoef = {row};
  UpgradeConfig back = RoundTrip(u);
  ASSERT_EQ(back.HatUpgrades.CostCoef.size(), 1u);
  EXPECT_EQ(back.HatUpgrades.CostCoef[0].R, Rarity::EPIC);
  EXPECT_EQ(back.HatUpgrades.CostCoef[0].CurrencyType, ResType::HARD);
  EXPECT_FLOAT_EQ(back.HatUpgrades.CostCoef[0].C, 3);
  EXPECT_EQ(RootName(u), "VelkarTypeDefs.Config.UpgradeConfig");
}

TEST(ConfigFormat, GeneralAdsAndPlayer) {
  GeneralConfig g;
  g.Booleans = {true, false, true};
  g.SoftHardConvertionRate = 100;
  g.LevelRateUsShowFirstTime = 3;
  g.TapticSettings = TapticSettingsInfo{true, 4, 5};
  GeneralConfig gb = RoundTrip(g);
  EXPECT_EQ(gb.Booleans, g.Booleans);
  EXPECT_EQ(gb.LevelRateUsShowFirstTime, 3);
  ASSERT_TRUE(gb.TapticSettings);
  EXPECT_EQ(gb.TapticSettings->TapticAmp, 5);
  // An optional record that was never set must come back unset, not as a record filled with
  // defaults.
  GeneralConfig none;
  EXPECT_FALSE(RoundTrip(none).TapticSettings.has_value());

  AdsConfig a;
  a.IsOn = true;
  a.InterChapter = 2;
  AdsConfig ab = RoundTrip(a);
  EXPECT_TRUE(ab.IsOn);
  EXPECT_EQ(ab.InterChapter, 2);

  PlayerConfig p;
  // Only the second level is filled, so the check at index 1 also shows that the untouched first
  // entry keeps its place in the list.
  p.Levels.resize(2);
  p.Levels[1].ReqXP = 50;
  p.Levels[1].Reward.Ress = {{ResType::HARD, 5, -1}};
  p.Levels[1].Reward.Heroes = {"Knight"};
  PlayerConfig pb = RoundTrip(p);
  ASSERT_EQ(pb.Levels.size(), 2u);
  // Compares the whole reward, so the resources and the hero names must both survive.
  EXPECT_EQ(pb.Levels[1].Reward, p.Levels[1].Reward);
}

TEST(ConfigFormat, MatchCampaignAndBotRecords) {
  BrawlConfig b;
  b.PlayerCount = IntInt(4, 8);
  b.ExperienceInfo = ExperienceInfo{1, 2, 3};
  b.BotNames = {"Bob"};
  // The three forms a slot can take: a filled list, null, and a list that is present but empty.
  // The size check of 3 makes sure that a null does not drop its slot and shift the later ones.
  b.Reward = {ResourceList(Resource(ResType::SOFT, 10, -1)), std::nullopt, ResourceList()};
  b.HeroLevelExp = {10, 20};
  BrawlConfig bb = RoundTrip(b);
  EXPECT_EQ(bb.GetPlayerCount(), IntInt(4, 8));
  ASSERT_EQ(bb.Reward.size(), 3u);
  EXPECT_EQ(bb.Reward[0], b.Reward[0]);
  EXPECT_FALSE(bb.Reward[1].has_value());  // a null list stays null
  EXPECT_EQ(bb.HeroLevelExp, b.HeroLevelExp);
  // PlayerCount is optional too, and a default config must not gain one on the way.
  EXPECT_FALSE(RoundTrip(BrawlConfig()).PlayerCount.has_value());

  CampaignConfig c;
  // Locations sit two lists deep, in a chapter of a campaign, so both outer lists need an element
  // before one can be stored; GetLocation(0, 0, 0) then follows the same indices.
  c.Campaigns.resize(1);
  c.Campaigns[0].Chapters.resize(1);
  CampaignLocation loc;
  loc.SceneName = "Desert";
  loc.BType = EBrawlType::DEATHMATCH;
  loc.BrawlTypeSettings = IntInt(3, 9);
  loc.AIAmount = {50, 30};
  c.Campaigns[0].Chapters[0].Locations = {loc};
  c.SafeIslandData.OfflineCost = Resource(ResType::HARD, 5, -1);
  CampaignConfig cb = RoundTrip(c);
  // ASSERT rather than EXPECT, because the next lines dereference the pointer.
  ASSERT_NE(cb.GetLocation(0, 0, 0), nullptr);
  EXPECT_EQ(cb.GetLocation(0, 0, 0)->BType, EBrawlType::DEATHMATCH);
  EXPECT_EQ(cb.GetLocation(0, 0, 0)->AIAmount, loc.AIAmount);
  EXPECT_EQ(cb.SafeIslandData.OfflineCost, c.SafeIslandData.OfflineCost);

  AIConfig ai;
  // HardCoeffs is set and MediumCoeffs is not, so a reader that confused the two would fail one of
  // the checks below. D is the last of the four values and must still be 4.
  ai.HardCoeffs = CubicCoefficients{1, 2, 3, 4};
  ai.AIDifficulties.resize(1);
  ai.AIDifficulties[0].PlayerChaseChance = FloatPair(-0.5f, 0.5f);
  ai.AIDifficulties[0].Boosts = {"Rage"};
  AIConfig aib = RoundTrip(ai);
  ASSERT_TRUE(aib.HardCoeffs);
  EXPECT_FLOAT_EQ(aib.HardCoeffs->D, 4);
  EXPECT_FALSE(aib.MediumCoeffs.has_value());
  EXPECT_EQ(aib.AIDifficulties[0].PlayerChaseChance, FloatPair(-0.5f, 0.5f));
  EXPECT_EQ(aib.AIDifficulties[0].Boosts, ai.AIDifficulties[0].Boosts);

  OnboardingConfig o;
  o.Heroes = {"Knight"};
  o.Resources = {{ResType::SOFT, 100, -1}};
  // A pair of strings is a record of its own, compared here as a whole.
  o.RecruitHeroGun = StrPair("Knight", "Uzi");
  OnboardingConfig ob = RoundTrip(o);
  EXPECT_EQ(ob.Heroes, o.Heroes);
  EXPECT_EQ(ob.Resources, o.Resources);
  EXPECT_EQ(ob.RecruitHeroGun, o.RecruitHeroGun);
}

TEST(ConfigFormat, ItemTables) {
  HeroConfig heroes;
  auto knight = std::make_shared<HeroInfo>();
  knight->UID = "Knight";
  knight->Rarity = Rarity::RARE;
  Requirements req;
  req.Cost = Resource(ResType::SOFT, 100, -1);
  req.UnlockLevel = 2;
  req.Additional = {"VIP"};
  // Requirements is an optional record holding a cost, a level and a list of strings, so this
  // covers nesting inside a table entry.
  knight->Requirements = req;
  heroes.Add(knight);
  HeroConfig hb = RoundTrip(heroes);
  // Get finds the hero although HeroTable is still null after reading, so the lookup does not
  // depend on that table.
  ASSERT_TRUE(hb.Get("Knight"));
  EXPECT_EQ(hb.Get("Knight")->Requirements, knight->Requirements);
  EXPECT_FALSE(hb.HeroTable.has_value());  // null in the files, built after loading
  // HeroTable must be listed as a member even though its value is null, and after Data, since the
  // vectors are compared in order.
  EXPECT_EQ(MemberNames(heroes, "VelkarTypeDefs.Config.HeroConfig"), (std::vector<std::string>{"Data", "HeroTable"}));
  // C# gives this name to the field behind an automatic property called UID. The binary format
  // stores fields rather than properties, so the record has to use the field's name.
  EXPECT_EQ(MemberNames(heroes, "VelkarTypeDefs.Config.HeroInfo").front(), "<UID>k__BackingField");

  GunConfig guns;
  auto uzi = std::make_shared<GunInfo>();
  uzi->UID = "Uzi";
  uzi->Type = GunType::RIFFLE;
  uzi->BulletUID = "B1";
  guns.Add(uzi);
  EXPECT_EQ(RoundTrip(guns).Get("Uzi")->Type, GunType::RIFFLE);

  BulletConfig bullets;
  auto b1 = std::make_shared<BulletInfo>();
  b1->UID = "B1";
  b1->Damage = 12.5f;
  bullets.Add(b1);
  EXPECT_FLOAT_EQ(RoundTrip(bullets).Get("B1")->Damage, 12.5f);

  BoostConfig boosts;
  auto fire = std::make_shared<BoostInfo>();
  fire->UID = "Fire";
  fire->Type = BoostType::D;
  fire->ImplUID = "GFire";
  fire->WeaponType = {GunType::SHOTGUN, GunType::MINIGUN};
  fire->FVals = {-1, 3, 30, 0.1f};
  fire->SVals = {"x"};
  boosts.Add(fire);
  // fb is used after the temporary config it came from is gone, so it has to own the record and
  // not just point into the table.
  auto fb = RoundTrip(boosts).Get("Fire");
  ASSERT_TRUE(fb);
  EXPECT_EQ(fb->WeaponType, fire->WeaponType);
  // Compared exactly, with no tolerance: the values travel in binary form, not as decimal text, so
  // even 0.1f must come back identical.
  EXPECT_EQ(fb->FVals, fire->FVals);
  EXPECT_EQ(fb->Type, BoostType::D);

  ShopConfig shop;
  shop.Add(std::make_shared<ShopEntryInfo>(ShopEntryInfo{"Pack", "ads", 0.99f, {{ResType::HARD, 3, -1}}}));
  auto sb = RoundTrip(shop);
  // The lookup goes by the entry's second value, "ads", and not by its first, "Pack".
  ASSERT_NE(sb.GetShopEntry("ads"), nullptr);
  EXPECT_EQ(sb.GetShopEntry("ads")->Reward, (std::vector<Resource>{{ResType::HARD, 3, -1}}));
}
