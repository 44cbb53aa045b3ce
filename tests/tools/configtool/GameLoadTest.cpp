// The game's own config hub loads the shipped set (built configs and text
// resources) the way start-up does, and its rules give playable numbers.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/data/ConfigLoader.h"
#include "game/data/Configs.h"
#include "game/data/PlayerConfig.h"
#include "tests/game/data/ConfigsTestSupport.h"

namespace {

using namespace game;

class ShippedContentLoad : public test::ConfigFolders {
 protected:
  void SetUp() override {
    ConfigFolders::SetUp();
    SaveLoadData::SetResourceFolders({GAME_RESOURCE_DIR, TEST_BUILT_CONFIGS_DIR});
    auto* go = engine::GameObject::Create("Game");
    Loader = go->AddComponent<ConfigLoader>();
    Hub = go->AddComponent<Configs>();
    Hub->ConfigLoader = Loader;
    // The hero lists of the placement asset come from their text resource.
    auto types = SaveLoadData::LoadObjectFromJSONRes<HatToCharacterTable>("HatToCharacterTable");
    ASSERT_TRUE(types);
    Hub->HTCTable = std::make_shared<HatToCharacterTable>(std::move(*types));
    Hub->OnConfigsLoaded.Add([this](bool b) { Results.push_back(b); });
  }

  ConfigLoader* Loader = nullptr;
  Configs* Hub = nullptr;
  std::vector<bool> Results;
};

TEST_F(ShippedContentLoad, HubLoadsEveryConfigAndTheRulesWork) {
  Hub->BeginPlay();
  ASSERT_TRUE(RunUntil([this] { return !Results.empty(); }));
  ASSERT_EQ(Results, std::vector<bool>{true});

  // Items and their rules.
  auto shotgun = Hub->GetGunByUID("Shotgun");
  ASSERT_TRUE(shotgun);
  EXPECT_EQ(Hub->GetBulletAmount(shotgun.get()), 5);
  EXPECT_FLOAT_EQ(Hub->GetDamageCoefForGun("Katana"), 1.4f);
  EXPECT_FLOAT_EQ(Hub->GetDamageCoefForGun("Carbine"), 1.0f);
  EXPECT_TRUE(Hub->GetHatByUID("RookieHat01"));
  ASSERT_NE(Hub->HatsCharTable(), nullptr);
  EXPECT_NE(Hub->HatsCharTable()->GetTransform("Titan", "TitanHat01"), nullptr);
  EXPECT_NE(Hub->HatsCharTable()->GetTransform("Phantom", "CrownHat01"), nullptr);

  // A level-up always offers three cards, from the first in-match level on.
  for (int level = 2; level <= 10; ++level) {
    auto offer = Hub->GetBoostsForLevel(level, 0, GunType::MELEE, nullptr);
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->size(), 3u) << "level " << level;
  }

  // Upgrades cost more at higher levels; a won match pays by hero level.
  Resource cheap = Hub->GetUpgradeCost(HGH::HERO, Rarity::COMMON, 2);
  Resource dear = Hub->GetUpgradeCost(HGH::HERO, Rarity::COMMON, 10);
  EXPECT_EQ(cheap.Type, ResType::SOFT);
  EXPECT_LT(cheap.Amount, dear.Amount);
  EXPECT_NE(Hub->GetUpgradeCost(HGH::GUN, Rarity::LEGENDARY, 3).Amount, 6174);  // the stand-by price
  auto win = Hub->GetRewardForBrawl(0, 4);
  ASSERT_TRUE(win);
  EXPECT_EQ(win->Get(ResType::SOFT)->Amount, 100);
  EXPECT_FALSE(Hub->GetRewardForBrawl(6174, 4));

  // Shop offers the code asks for by SKU; missions and the level table load.
  for (const char* sku : {"io.tamrick.revive", "io.tamrick.revive2", "io.tamrick.revive3", "io.tamrick.subweek", "ads"})
    EXPECT_TRUE(Hub->GetShopEntry(sku)) << sku;
  ASSERT_TRUE(Hub->Task);
  EXPECT_EQ(Hub->Task->DailyMissionsCount, 5);
  EXPECT_EQ(Hub->Task->DailyMissions.Data.size(), 9u);
  auto player = SaveLoadData::LoadBytesFromResourcesData("Player");
  ASSERT_TRUE(player);
  auto levels = BinarySerializer::FromByteArray<PlayerConfig>(*player);
  ASSERT_TRUE(levels);
  ASSERT_NE(levels->GetNextLevel(0), nullptr);
  EXPECT_GT(levels->GetNextLevel(0)->ReqXP, 0);
  EXPECT_TRUE(Hub->GetBoolFromGeneralConfig(0));
}

}  // namespace
