// The campaign controller's map choice: the user's current location in the
// current chapter, location 0 in any other, the "C" name when the config
// has no such location; and the next match's set-up over the shipped
// configs.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "game/battle/BrawlDataGenerator.h"
#include "game/framework/BinarySerializer.h"
#include "game/framework/SaveLoadData.h"
#include "tests/game/core/RootFixture.h"

namespace game::test {
namespace {

// Runs the map choice on a small made-up campaign: two chapters of three locations, each scene
// named Map_ plus chapter and location, so chapter 1, location 2 is Map_12. The user stands at
// campaign 0, chapter 1, location 2, set after RestoreUser so that the restored user carries it.
class CampaignMaps : public RootTest {
 protected:
  void SetUp() override {
    RootTest::SetUp();
    MakeRoot();
    CampaignConfig config;
    game::Campaign campaign;
    for (int ch = 0; ch < 2; ++ch) {
      CampaignChapter chapter;
      chapter.Index = ch;
      for (int loc = 0; loc < 3; ++loc) {
        CampaignLocation location;
        location.Index = loc;
        location.SceneName = "Map_" + std::to_string(ch) + std::to_string(loc);
        chapter.Locations.push_back(location);
      }
      campaign.Chapters.push_back(chapter);
    }
    config.Campaigns.push_back(campaign);
    Hub->Campaign = config;
    Root->InitFirst();
    RestoreUser();
    *Root->User()->CampaignProgress = CampaignProgress{0, 1, 2};
  }
};

TEST_F(CampaignMaps, PicksTheScenesOfTheUsersProgress) {
  struct Case {
    int Campaign, Chapter;
    const char* Scene;
    bool bCurrent;
  };
  // GetCampaignMap also records whether the chapter asked for is the current one, so
  // IsCurrentChapter must be read after it. Chapter 5 is not in the config: the name is C,
  // campaign 0, chapter 5 and location 0, giving C050.
  for (const Case& c : {Case{0, 1, "Map_12", true}, Case{0, 0, "Map_00", false}, Case{0, 5, "C050", false},
                        Case{3, 0, "C300", false}}) {
    SCOPED_TRACE(c.Scene);
    EXPECT_EQ(Campaign->GetCampaignMap(c.Campaign, c.Chapter), c.Scene);
    EXPECT_EQ(Campaign->IsCurrentChapter(), c.bCurrent);
    EXPECT_EQ(Campaign->CurrentProgress(), (CampaignProgress{0, 1, 2})) << "copied from the user each time";
  }
  // A current location past the chapter's end has no scene either.
  Root->User()->CampaignProgress->Location = 9;
  // Chapter 1 is current, so location 9 is used; it is missing, and the fallback spells out 0, 1,
  // 9.
  EXPECT_EQ(Campaign->GetCampaignMap(0, 1), "C019");
}

TEST_F(CampaignMaps, LobbyEntryClearsTheChapterReviveMarks) {
  Campaign->UseVipRevive();
  Campaign->UseAdsRevive();
  // Starts true so that the false below can only come from LobbySceneLoaded writing to it.
  bool bShow = true;
  Campaign->LobbySceneLoaded(*Root->User()->CampaignProgress, bShow);
  EXPECT_FALSE(bShow);
  EXPECT_FALSE(Campaign->IsVipReviveUsed);
  EXPECT_FALSE(Campaign->IsAdsReviveUsed);
}

// The hub holds the shipped configs (built into the build tree) and makes
// its generator through the factory the root installed.
class CampaignSetUp : public RootTest {
 protected:
  // Stops short of OnAllConfigLoaded: the tests call it themselves, because one of them needs the
  // state before the hub has a generator.
  void SetUp() override {
    RootTest::SetUp();
    MakeRoot();
    Root->InitFirst();
    // An ASSERT inside Load only leaves Load, so the wrapper is what stops SetUp when a config
    // fails to load.
    ASSERT_NO_FATAL_FAILURE(Load(Hub->AllHeroes, "Hero"));
    Hub->AllHeroes->GetHeroTable(true);
    ASSERT_NO_FATAL_FAILURE(Load(Hub->AllGuns, "Gun"));
    Hub->AllGuns->GetGunsTable(true);
    ASSERT_NO_FATAL_FAILURE(Load(Hub->AllBullets, "Bullet"));
    ASSERT_NO_FATAL_FAILURE(Load(Hub->Brawl, "Brawl"));
    ASSERT_NO_FATAL_FAILURE(Load(Hub->AI, "AI"));
    ASSERT_NO_FATAL_FAILURE(Load(Hub->Campaign, "Campaign"));
    Hub->AllHats = SaveLoadData::LoadObjectFromJSONRes<HatsConfig>("Hats");
    ASSERT_TRUE(Hub->AllHats);
    Hub->AllHats->InitLookupTables(false);
    RestoreUser();
    Root->User()->Inventory->AddGun("Carbine", 2);
  }

  // Reads the named bytes and deserialises them into the hub's optional. It returns void because
  // the ASSERT macros leave with a plain return, and the order matters: bytes is dereferenced only
  // once it is known to hold something.
  template <class T>
  static void Load(std::optional<T>& ref, const char* name) {
    auto bytes = SaveLoadData::LoadBytesFromResourcesData(name);
    ASSERT_TRUE(bytes) << name << ".bytes is built with the game's content";
    ref = BinarySerializer::FromByteArray<T>(*bytes);
    ASSERT_TRUE(ref) << name;
  }

  static std::set<std::string> UIDs(const std::vector<std::string>& list) { return {list.begin(), list.end()}; }

  // A fixed seed repeats the same draws on every run, and each test gets a fresh fixture, hence a
  // fresh generator.
  engine::Random Rnd{99};
};

TEST_F(CampaignSetUp, TheCurrentLocationsMatch) {
  Hub->OnAllConfigLoaded();
  ASSERT_TRUE(Hub->BDGenerator());
  *Root->User()->CampaignProgress = CampaignProgress{0, 0, 3};
  const CampaignLocation* loc = Hub->Campaign->GetLocation(0, 0, 3);
  ASSERT_NE(loc, nullptr);

  engine::LogCapture log;
  auto data = Campaign->GetBrawlData(Rnd);
  ASSERT_TRUE(data);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0) << "the shipped content sets up without a fault";
  EXPECT_EQ(Campaign->CurrentProgress(), (CampaignProgress{0, 0, 3})) << "copied from the user";
  EXPECT_EQ(data->BrawlModeType, FBrawlData::EBrawlModeType::CAMPAIGN);
  EXPECT_EQ(data->BType, loc->BType);
  EXPECT_EQ(data->PlayersLimits, loc->BrawlTypeSettings);
  EXPECT_FLOAT_EQ(data->Duration, loc->BrawlTime);
  EXPECT_FLOAT_EQ(data->AILevelModifier, loc->AILevelModifier);
  // The location's I1 is the whole number of fighters, the player included. Player 0 is the user
  // and the rest are bots.
  ASSERT_EQ(static_cast<int>(data->Players.size()), loc->BrawlTypeSettings.I1);

  const FBrawlHero& me = data->Players[0];
  EXPECT_EQ(me.Name, "Tester");
  EXPECT_EQ(me.Hero, Hub->GetHeroByUID("Rookie"));
  EXPECT_EQ(me.Gun, Hub->GetGunByUID("Carbine"));
  EXPECT_EQ(me.GunLevel, 2);
  EXPECT_EQ(me.Hat, Hub->GetHatByUID("RookieHat01"));

  // One place is the player's, so I1 - 1 bots are split into easy, medium and hard; with I1 at 6
  // the three numbers would add up to 5.
  const std::array<int, 3> split =
      BrawlDataGenerator::GetEasyMediumHardAIAmountForCampaign(loc->AIAmount, loc->BrawlTypeSettings.I1 - 1);
  std::array<int, 3> made = {0, 0, 0};
  const std::set<std::string> bullets = {"Bullet_Rifle", "Bullet_Pellet", "Bullet_Minigun"};
  for (std::size_t i = 1; i < data->Players.size(); ++i) {
    const FBrawlHero& bot = data->Players[i];
    ++made[static_cast<std::size_t>(bot.AIDiff)];
    EXPECT_EQ(bot.PlayerID, static_cast<int>(i));
    EXPECT_TRUE(UIDs(loc->AvailableHeroes).contains(bot.Hero->UID)) << bot.Hero->UID;
    EXPECT_TRUE(UIDs(loc->AvailableGuns).contains(bot.Gun->UID)) << bot.Gun->UID;
    EXPECT_EQ(bot.Bullet, Hub->GetBulletInfo(bot.Gun->BulletUID));
    ASSERT_TRUE(bot.Hat) << "the shipped hats have common and uncommon ones";
    // Compared as numbers, so this relies on Rarity listing its values from common upwards.
    EXPECT_LE(static_cast<int>(bot.Hat->Rar), static_cast<int>(Rarity::UNCOMMON));
    EXPECT_FALSE(bot.Name.empty());
  }
  EXPECT_EQ(made, split);
}

TEST_F(CampaignSetUp, NoSuchLocationGivesAFreeMatch) {
  Hub->OnAllConfigLoaded();
  *Root->User()->CampaignProgress = CampaignProgress{0, 0, 9};
  auto data = Campaign->GetBrawlData(Rnd);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->BrawlModeType, FBrawlData::EBrawlModeType::BRAWL);
  EXPECT_EQ(data->BType, EBrawlType::DEATHMATCH);
  EXPECT_FLOAT_EQ(data->Duration, Hub->Brawl->DeathmatchTimer);
  const IntInt bounds = Hub->Brawl->GetPlayerCount();
  // The count is at least 3 and the upper bound is left out: bounds of 2 and 8 would allow 3 to 7.
  EXPECT_GE(data->PlayersLimits.I1, std::max(3, bounds.I1));
  EXPECT_LT(data->PlayersLimits.I1, bounds.I2);
  EXPECT_EQ(static_cast<int>(data->Players.size()), data->PlayersLimits.I1);
}

TEST_F(CampaignSetUp, NoSetUpSendsThePlayerBack) {
  engine::LogCapture log;
  EXPECT_EQ(Campaign->GetBrawlData(Rnd), nullptr) << "no generator before the configs are loaded";
  EXPECT_EQ(log.Count(engine::LogLevel::Error, CampaignController::kNoBrawlData), 1);

  Hub->OnAllConfigLoaded();
  Root->User()->Inventory->ActiveGunUID = "Shotgun";  // not owned
  // The generator exists now but finds no player for a gun the inventory lacks, so both its own
  // message and the controller's are logged. The controller's count is 2 because the same capture
  // has seen the first call too.
  EXPECT_EQ(Campaign->GetBrawlData(), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, CampaignController::kNoBrawlData), 2);
  EXPECT_EQ(log.Count(engine::LogLevel::Error,
                      std::string(BrawlDataGenerator::kNoPlayer) + " Hero: Rookie, Gun: Shotgun, Hat: RookieHat01"),
            1);
}

}  // namespace
}  // namespace game::test
