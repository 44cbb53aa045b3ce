/*
 * Checks small config records of the game's economy: switches and wait times that have a fallback,
 * shop and level look-ups that answer null on a miss, task generation from a text resource, and
 * the filter on daily bonus entries. Each test fills a record by hand and calls its accessor
 * directly, so a failure points at one rule. TempTaskConfig is the one with a conversion step, and
 * its test changes the source afterwards to see that the result stands on its own.
 */
#include <gtest/gtest.h>

#include "TableTestUtil.h"
#include "game/data/AdsConfig.h"
#include "game/data/DailyBonusData.h"
#include "game/data/GeneralConfig.h"
#include "game/data/PlayerConfig.h"
#include "game/data/ShopConfig.h"
#include "game/data/TaskConfig.h"

using namespace game;

TEST(GeneralConfig, BooleansByPosition) {
  GeneralConfig g;
  g.Booleans = {false};
  EXPECT_FALSE(GetBoolFromGeneralConfig(&g, 0));
  g.Booleans = {true, false};
  EXPECT_TRUE(GetBoolFromGeneralConfig(&g, 0));
  EXPECT_FALSE(GetBoolFromGeneralConfig(&g, 1));
  // An index past the end or below zero reads as false, just like an empty list or a null config.
  EXPECT_FALSE(GetBoolFromGeneralConfig(&g, 5));
  EXPECT_FALSE(GetBoolFromGeneralConfig(&g, -1));
  g.Booleans.clear();
  EXPECT_FALSE(GetBoolFromGeneralConfig(&g, 0));
  EXPECT_FALSE(GetBoolFromGeneralConfig(nullptr, 0));
}

TEST(GeneralConfig, HapticsSwitch) {
  GeneralConfig off;
  off.TapticSettings = TapticSettingsInfo{false, 0, 0};
  GeneralConfig on;
  on.TapticSettings = TapticSettingsInfo{true, 0, 0};
  GeneralConfig noSettings;
  struct Case {
    int setting;
    const GeneralConfig* cfg;
    bool want;
  };
  // Setting 0 defers to the config, where missing settings or a null config count as on. Setting 2
  // is on even against a config that says off, while 1 and 7 are off even against one that says
  // on.
  const Case cases[] = {
      {0, &off, false}, {0, &on, true},  {0, &noSettings, true}, {0, nullptr, true},
      {2, &off, true},  {1, &on, false}, {7, &on, false},
  };
  for (const auto& c : cases) EXPECT_EQ(HapticsOn(c.setting, c.cfg), c.want) << c.setting;
}

TEST(AdsConfig, WaitTimeDefault) {
  EXPECT_FLOAT_EQ(GetLoadAdsWaitTime(nullptr), 3.0f);
  AdsConfig a;
  a.LoadAdsWaitTime = 7.5f;
  EXPECT_FLOAT_EQ(GetLoadAdsWaitTime(&a), 7.5f);
}

TEST(ShopConfig, EntryBySku) {
  ShopConfig shop;
  AddEntry(shop, ShopEntryInfo{"Pack", "io.pack", 1.99f, {{ResType::HARD, 10, -1}}});
  AddEntry(shop, ShopEntryInfo{"AdGold", "ads", 0, {{ResType::SOFT, 50, -1}}});
  AddEntry(shop, ShopEntryInfo{"AdGems", "ads", 0, {{ResType::HARD, 1, -1}}});
  ASSERT_NE(shop.GetShopEntry("ads"), nullptr);
  // Two entries share the id "ads", and the one added first is returned. The match is case
  // sensitive, so "ADS" finds nothing.
  EXPECT_EQ(shop.GetShopEntry("ads")->UID, "AdGold");
  EXPECT_EQ(shop.GetShopEntry("ADS"), nullptr);
  EXPECT_EQ(shop.GetShopEntry("io.none"), nullptr);
  EXPECT_EQ(ShopConfig().GetShopEntry("ads"), nullptr);
}

TEST(PlayerConfig, NextLevelByCurrentLevel) {
  PlayerConfig p;
  p.Levels.resize(3);
  p.Levels[1].ReqXP = 200;
  // The current level doubles as the index of the next one: level 1 reads Levels[1], and level 3
  // of 3 entries has no next.
  ASSERT_NE(p.GetNextLevel(1), nullptr);
  EXPECT_EQ(p.GetNextLevel(1)->ReqXP, 200);
  EXPECT_EQ(p.GetNextLevel(3), nullptr);
  EXPECT_EQ(p.GetNextLevel(-1), nullptr);
}

TEST(TaskConfig, GeneratedFromTextResourceWithOwnCopies) {
  TempTaskConfig temp;
  temp.DailyMissionsCount = 4;
  for (const char* uid : {"Kill", "Win"}) {
    TempTaskInfo t;
    t.UID = uid;
    t.Levels = {TempTaskLevel{IntInt(1, 5), {{ResType::SOFT, 10, 20}}},
                TempTaskLevel{IntInt(5, 10), {{ResType::HARD, 1, 2}}}};
    temp.DailyMissions.push_back(t);
  }
  TaskConfig cfg = temp.GenerateTaskConfig();
  EXPECT_EQ(cfg.DailyMissionsCount, 4);
  auto kill = cfg.DailyMissions.Get("Kill");
  ASSERT_TRUE(kill);
  ASSERT_EQ(kill->Levels.size(), 2u);
  EXPECT_EQ(kill->Levels[1].Goal.I1, 5);
  EXPECT_TRUE(cfg.DailyMissions.Get("Win"));
  EXPECT_FALSE(cfg.Achievements.Get("Kill"));

  // The generated task was fetched before this change, so a shared reward list would now show 999
  // instead of 10.
  temp.DailyMissions[0].Levels[0].PossibleReward[0].Amount = 999;
  EXPECT_EQ(kill->Levels[0].PossibleReward[0], Resource(ResType::SOFT, 10, 20));
}

TEST(DailyBonusData, UnknownKindsDropped) {
  DailyBonusData d;
  d.Entries = {DailyBonusEntry::MakeRes({ResType::SOFT, 100, -1}), DailyBonusEntry::MakeHero("Knight"),
               DailyBonusEntry{static_cast<DailyBonusType>(9), {}, "X"}, DailyBonusEntry::MakeGun("Uzi")};
  // The entry with type 9 goes and the rest keep their order, so "Uzi" moves from index 3 to 2.
  d.DropUnknownEntries();
  ASSERT_EQ(d.Entries.size(), 3u);
  EXPECT_EQ(d.Entries[1].BonusType, DailyBonusType::HERO);
  EXPECT_EQ(d.Entries[2].UID, "Uzi");
}
