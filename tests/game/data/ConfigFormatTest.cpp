// Every config record goes through the binary config format and back
// unchanged: the Reflect descriptions reach every member, with the class and
// member names the files use.
#include <gtest/gtest.h>

#include "engine/formats/Nrbf.h"
#include "game/data/AIConfig.h"
#include "game/data/AdsConfig.h"
#include "game/data/BrawlConfig.h"
#include "game/data/CampaignConfig.h"
#include "game/data/GeneralConfig.h"
#include "game/data/OnboardingConfig.h"
#include "game/data/PlayerConfig.h"
#include "game/data/UpgradeConfig.h"

using namespace game;

namespace {

template <class T>
T RoundTrip(const T& in) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(engine::nrbf::Write(in, bytes, &error)) << error;
  auto out = engine::nrbf::Read<T>(bytes, &error);
  EXPECT_TRUE(out.has_value()) << error;
  return out ? *out : T{};
}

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
  GeneralConfig none;
  EXPECT_FALSE(RoundTrip(none).TapticSettings.has_value());

  AdsConfig a;
  a.IsOn = true;
  a.InterChapter = 2;
  AdsConfig ab = RoundTrip(a);
  EXPECT_TRUE(ab.IsOn);
  EXPECT_EQ(ab.InterChapter, 2);

  PlayerConfig p;
  p.Levels.resize(2);
  p.Levels[1].ReqXP = 50;
  p.Levels[1].Reward.Ress = {{ResType::HARD, 5, -1}};
  p.Levels[1].Reward.Heroes = {"Knight"};
  PlayerConfig pb = RoundTrip(p);
  ASSERT_EQ(pb.Levels.size(), 2u);
  EXPECT_EQ(pb.Levels[1].Reward, p.Levels[1].Reward);
}

TEST(ConfigFormat, MatchCampaignAndBotRecords) {
  BrawlConfig b;
  b.PlayerCount = IntInt(4, 8);
  b.ExperienceInfo = ExperienceInfo{1, 2, 3};
  b.BotNames = {"Bob"};
  b.Reward = {ResourceList(Resource(ResType::SOFT, 10, -1)), std::nullopt, ResourceList()};
  b.HeroLevelExp = {10, 20};
  BrawlConfig bb = RoundTrip(b);
  EXPECT_EQ(bb.GetPlayerCount(), IntInt(4, 8));
  ASSERT_EQ(bb.Reward.size(), 3u);
  EXPECT_EQ(bb.Reward[0], b.Reward[0]);
  EXPECT_FALSE(bb.Reward[1].has_value());  // a null list stays null
  EXPECT_EQ(bb.HeroLevelExp, b.HeroLevelExp);
  EXPECT_FALSE(RoundTrip(BrawlConfig()).PlayerCount.has_value());

  CampaignConfig c;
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
  ASSERT_NE(cb.GetLocation(0, 0, 0), nullptr);
  EXPECT_EQ(cb.GetLocation(0, 0, 0)->BType, EBrawlType::DEATHMATCH);
  EXPECT_EQ(cb.GetLocation(0, 0, 0)->AIAmount, loc.AIAmount);
  EXPECT_EQ(cb.SafeIslandData.OfflineCost, c.SafeIslandData.OfflineCost);

  AIConfig ai;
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
  o.RecruitHeroGun = StrPair("Knight", "Uzi");
  OnboardingConfig ob = RoundTrip(o);
  EXPECT_EQ(ob.Heroes, o.Heroes);
  EXPECT_EQ(ob.Resources, o.Resources);
  EXPECT_EQ(ob.RecruitHeroGun, o.RecruitHeroGun);
}
