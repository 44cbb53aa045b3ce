// Whole matches on a headless map scene: the root starts them through the
// campaign controller's set-up, the HUD stand-in books them, a scripted
// input drives the player. Deaths are dealt through the heroes' health.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/loop/Clock.h"
#include "engine/loop/Time.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderHook.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"
#include "game/battle/CameraFollow.h"
#include "game/battle/BrawlMode.h"
#include "game/battle/BrawlRules.h"
#include "game/battle/BrawlState.h"
#include "game/battle/Gun.h"
#include "game/battle/CollisionLayer.h"
#include "game/battle/Hero.h"
#include "game/battle/HeroController.h"
#include "game/battle/PlayerController.h"
#include "game/battle/UIBrawlController.h"
#include "game/data/UserStats.h"
#include "game/ui/YesNoPanel.h"
#include "tests/game/battle/MatchConfigsFixture.h"
#include "tests/game/core/RootFixture.h"

namespace game {
namespace {

using engine::LogLevel;
using test::Record;
using test::SetOneLoadoutConfigs;
constexpr float kDt = 1.0f / 60.0f;

// The map: a camera that follows, an arena with five spawn points, the HUD
// stand-in, the spawner and the match controller, referenced as a map
// scene's editor does.
constexpr const char* kMap = R"({"Objects": [
  {"Id": 1, "Name": "Main Camera", "Tag": "MainCamera", "Position": [0, 0, -10], "Components": [
     {"Type": "Camera", "Fields": {"OrthographicSize": 6}}, {"Type": "CameraFollow", "Id": 11}]},
  {"Id": 2, "Name": "Arena", "Components": [{"Type": "Environment", "Id": 12,
     "Fields": {"SpawnPositions": [[9, 0, 0], [-9, 0, 0], [0, 5, 0], [0, -5, 0], [0, 0, 0]],
                "bRandomizeSpawnPsotions": false, "DistanceToPlayerLimit": 100}}]},
  {"Id": 3, "Name": "HUD", "Components": [{"Type": "UIBrawlController", "Id": 13}]},
  {"Id": 4, "Name": "Spawner", "Components": [{"Type": "BrawlPlayerSpawner", "Id": 14,
     "Fields": {"CamFollow": {"Ref": 11}}}]},
  {"Id": 5, "Name": "BrawlMode", "Components": [{"Type": "BrawlMode",
     "Fields": {"UIBrawl": {"Ref": 13}, "BPS": {"Ref": 14}, "Env": {"Ref": 12}}}]}
]})";

struct FMatchDef {
  EBrawlType Type = EBrawlType::ROAYLE;
  int OnField = 3;
  int InAll = 4;
  float Duration = 100.0f;
  int Hard = 0;  // the user's HARD currency
  UIBrawlController::EReviveChoice Revive = UIBrawlController::EReviveChoice::DECLINE;
};

class BrawlMatch : public test::RootTest {
 protected:
  void SetUp() override {
    RootTest::SetUp();
    engine::Loop::SetClock(std::make_shared<engine::ManualClock>());
    engine::Time::SetFixedDeltaTime(kDt);
    engine::Physics2D::ResetLayerCollisions();
    CollisionLayer::SetupLayerTable();
    engine::RegisterRenderComponents();  // the map and the hero template draw
    engine::SceneLibrary().RegisterFromMemory("Map_Test", kMap);
    engine::SceneLibrary().RegisterFromMemory("Lobby", R"({"Objects": [{"Name": "L", "Components": [{"Type": "LobbyMode"}]}]})");
  }
  void TearDown() override {
    for (const char* name : {"Map_Test", "Lobby"}) engine::SceneLibrary().UnregisterFromMemory(name);
    engine::Physics2D::ResetLayerCollisions();
    RootTest::TearDown();
  }

  // Configs of one hero, gun, bullet and hat, a one-location campaign, the
  // two boosts the match applies by name, and the brawl rewards.
  void SetConfigs(const FMatchDef& d) {
    SetOneLoadoutConfigs(*Hub);
    Hub->AllBullets->Data[0]->Speed = 20.0f;
    Hub->AllBullets->Data[0]->Distance = 8.0f;
    BoostConfig boosts;
    for (const char* uid : {BrawlRules::kHeroKillExperience.data(), "Invincible"}) {
      auto b = Record<BoostInfo>(uid);
      b->ImplUID = "HXP";
      b->FVals = {0.0f, 5.0f};
      boosts.Data.push_back(b);
    }
    Hub->Boosts = boosts;
    CampaignLocation loc;
    loc.SceneName = "Map_Test";
    loc.AIAmount = {100, 0};
    loc.AvailableHeroes = {"Rookie"};
    loc.AvailableGuns = {"Carbine"};
    loc.BType = d.Type;
    loc.BrawlTypeSettings = IntInt(d.OnField, d.InAll);
    loc.BrawlTime = d.Duration;
    loc.AILevelModifier = 0.5f;
    CampaignChapter chapter;
    chapter.Locations = {loc};
    game::Campaign campaign;
    campaign.Chapters = {chapter};
    CampaignConfig config;
    config.Campaigns = {campaign};
    Hub->Campaign = config;
    SetBrawlRewards();
    Hub->Brawl->BotNames = {"Blaze", "Rusty", "Nova", "Grim"};
  }

  // A user with the hero, gun and hat, active; restored by the user manager.
  void RestoreMatchUser(int hard, bool bWithGun = true) {
    User user;
    user.UID = -1;
    user.Name = "Tester";
    user.Inventory = std::make_shared<UserInventory>();
    user.Inventory->Add(Resource{ResType::HARD, hard, -1});
    user.Inventory->AddHero("Rookie", 1);
    if (bWithGun) user.Inventory->AddGun("Carbine", 1);
    user.Inventory->AddHat("RookieHat01", 1);
    user.Inventory->ActiveHeroUID = "Rookie";
    user.Inventory->ActiveGunUID = bWithGun ? "Carbine" : "";
    user.Inventory->ActiveHatUID = "RookieHat01";
    user.CampaignProgress = std::make_shared<CampaignProgress>();
    Persist->SetSavedUser(&user);
    Users->Init();
  }

  // The root, its configs and user, then the campaign's map.
  BrawlMode* StartMatch(const FMatchDef& d, bool bWithGun = true) {
    MakeRoot();
    Root->InitFirst();
    SetConfigs(d);
    Hub->OnAllConfigLoaded();
    RestoreMatchUser(d.Hard, bWithGun);
    Root->LoadScene(Game::SceneTypes::CAMPAIGN);
    BrawlMode* brawl = Root->Brawl();
    if (!brawl || !brawl->BState) return brawl;
    HUD = brawl->UIBrawl.Get();
    HUD->ReviveChoice = d.Revive;
    State = brawl->BState.get();
    Input = std::make_shared<ScriptedPlayerInput>(
        std::vector<ScriptedPlayerInput::Step>{{{1.0f, 0.0f}, false, 0.5f}});
    State->GetPlayerController()->Input = Input;
    Step();  // the heroes start: from now on a health change can kill
    return brawl;
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Loop::Step(kDt);
  }
  static int FramesFor(float seconds) { return static_cast<int>(seconds / kDt + 0.5f); }
  // Frames until the match clock has passed `seconds`.
  void RunTo(float seconds) {
    while (State->ElapsedTime < seconds) Frames(1);
  }

  void Kill(int victim, int killer) {
    Hero* hero = State->GetHero(victim);
    ASSERT_NE(hero, nullptr) << victim;
    hero->HPComp->UpdateHP(-1000.0f, killer);
  }
  int Battles() const { return Root->User()->Stats->TotalBattles(); }

  UIBrawlController* HUD = nullptr;
  BrawlState* State = nullptr;
  std::shared_ptr<ScriptedPlayerInput> Input;
};

TEST_F(BrawlMatch, StartsFromTheCampaignSetUpWithTheCameraOnThePlayer) {
  engine::LogCapture log;
  BrawlMode* brawl = StartMatch({});
  for (const auto& e : log.Entries()) EXPECT_NE(e.Level, LogLevel::Error) << e.Message;
  ASSERT_NE(brawl, nullptr);
  ASSERT_NE(State, nullptr);
  EXPECT_TRUE(State->bRunning);
  ASSERT_EQ(State->HeroesInBrawl.size(), 3u);
  EXPECT_EQ(State->SpawnedPlayersAmount, 3);
  EXPECT_EQ(Tasks->BrawlStarts, 1);
  EXPECT_EQ(Persist->NumFights(), 1);
  EXPECT_EQ(HUD->AliveKills, (std::pair<int, int>{4, 0})) << "players left counts the respawns to come";
  for (int id = 0; id < 3; ++id) {
    const Hero* hero = State->GetHero(id);
    ASSERT_NE(hero, nullptr) << id;
    EXPECT_TRUE(hero->Alive()) << id;
  }
  // The player, spawned first, takes the first point; each bot the next
  // one more than 10 units from the player.
  EXPECT_NEAR(State->GetPlayerPos().x, 9.0f, 0.1f) << "one frame of walking right";
  EXPECT_EQ(State->GetHero(1)->GetTransform().Position(), (engine::Vec3{-9, 0, 0}));
  EXPECT_EQ(State->GetHero(2)->GetTransform().Position(), (engine::Vec3{0, 5, 0}));

  // The scripted step walks the player right; the camera ends each frame on it.
  Frames(20);
  const engine::Vec3 player = State->GetPlayerPos();
  EXPECT_GT(player.x, 9.5f);
  const engine::Camera* cam = engine::Camera::Main();
  ASSERT_NE(cam, nullptr);
  EXPECT_FLOAT_EQ(cam->GetTransform().Position().x, player.x);
  EXPECT_FLOAT_EQ(cam->GetTransform().Position().z, -10.0f) << "the camera keeps its depth";
  // A gun that reaches past 7 units widens the view by half of the rest;
  // the camera eases there at its speed (1 per second) and stops on it.
  const float range = State->GetHero(0)->GunComp->Range();
  const float wanted = range > 7.0f ? 6.0f + (range - 7.0f) * 0.5f : 6.0f;
  const CameraFollow* follow = cam->GetComponent<CameraFollow>();
  ASSERT_NE(follow, nullptr);
  EXPECT_FLOAT_EQ(follow->CurrentOrthoSize, wanted);
  if (range > 7.0f) {
    EXPECT_GT(cam->OrthographicSize, 6.0f);
    EXPECT_LT(cam->OrthographicSize, wanted) << "20 frames are a third of a second of easing";
  }
  Frames(60 * 30);
  EXPECT_NEAR(cam->OrthographicSize, wanted, 1e-4f);
}

TEST_F(BrawlMatch, DeathsFeedTheKillerRespawnBotsUpToTheLimitAndTheLastStandingWins) {
  StartMatch({.Type = EBrawlType::ROAYLE, .OnField = 3, .InAll = 4});
  ASSERT_NE(State, nullptr);
  HeroController* player = State->GetControllerByID(0);

  Kill(1, 0);
  EXPECT_EQ((*player->AllBoosts)[std::string(BrawlRules::kHeroKillExperience)], 1) << "the killer's experience";
  EXPECT_EQ(State->GetHero(0)->Kills(), 1);
  EXPECT_EQ(State->SpawnedPlayersAmount, 4) << "one respawn within the limit";
  EXPECT_TRUE(State->GetHero(1)->Alive()) << "respawned before the combat check";
  ASSERT_EQ(HUD->KillFeed.size(), 1u);
  EXPECT_EQ(HUD->KillFeed[0].Killer, State->GetHero(0)->HeroName());
  EXPECT_EQ(HUD->KillFeed[0].VictimID, 1);
  EXPECT_EQ(HUD->AliveKills, (std::pair<int, int>{3, 1}));

  // A kill by no hero (the damage zone) gives nobody anything.
  Kill(2, -1);
  EXPECT_EQ(HUD->KillFeed.back().Killer, UIBrawlController::kBadLuck);
  EXPECT_EQ(State->GetHero(0)->Kills(), 1);
  EXPECT_FALSE(State->GetHero(2)->Alive()) << "no respawn past the limit";
  EXPECT_TRUE(State->bRunning);

  Kill(1, 0);
  EXPECT_FALSE(State->bRunning) << "the player is the last one standing";
  EXPECT_EQ(Battles(), 0) << "booked only after the win wait";
  Frames(FramesFor(BrawlMode::kWinWait) + 2);
  EXPECT_EQ(HUD->ResultsShown, 1);
  EXPECT_EQ(HUD->ResultWinTeamID, 0);
  EXPECT_EQ(Root->User()->Stats->Wins(), 1);
  EXPECT_EQ(Root->User()->Stats->Kills(), 2);
  // Two kills' experience (the fixture's kill boost) lifted the player a
  // level: the win's 100 is paid times one plus the in-match level.
  EXPECT_EQ(LiveSoft(), 200) << "the root paid the win at in-match level 1";
}

// The player's death in a 100 s timed match, declined: the share of the
// time decides; late deaths get no offer.
struct TimedCase {
  const char* Name;
  float DiesAt;
  int Result;
  int Offers;
};
void PrintTo(const TimedCase& c, std::ostream* os) { *os << c.Name; }

class BrawlTimed : public BrawlMatch, public ::testing::WithParamInterface<TimedCase> {};

TEST_P(BrawlTimed, PlayersDeathBooksByTheShareOfTime) {
  const TimedCase& c = GetParam();
  StartMatch({.Type = EBrawlType::DEATHMATCH, .OnField = 3, .InAll = 3, .Duration = 100.0f});
  ASSERT_NE(State, nullptr);
  RunTo(c.DiesAt);
  Kill(0, 1);
  EXPECT_TRUE(State->bReviving);
  Frames(FramesFor(BrawlRules::kReviveWait) + 2);
  EXPECT_EQ(static_cast<int>(HUD->Offers.size()), c.Offers);
  EXPECT_EQ(HUD->ResultsShown, 1);
  EXPECT_EQ(HUD->ResultWinTeamID, c.Result);
  EXPECT_EQ(Battles(), 1);
  EXPECT_FALSE(State->bReviving);
  EXPECT_FALSE(State->bRunning);
}

INSTANTIATE_TEST_SUITE_P(Match, BrawlTimed,
                         ::testing::Values(TimedCase{"Early", 30.0f, 1, 1}, TimedCase{"Middle", 50.0f, -1, 1},
                                           TimedCase{"Late", 86.0f, 0, 1},
                                           TimedCase{"TooLateForAnOffer", 92.0f, 0, 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(BrawlMatch, TimedMatchTimesOutAsAWin) {
  StartMatch({.Type = EBrawlType::DEATHMATCH, .OnField = 3, .InAll = 3, .Duration = 20.0f});
  ASSERT_NE(State, nullptr);
  Kill(1, 0);
  EXPECT_TRUE(State->GetHero(1)->Alive()) << "bots always respawn in a timed match";
  RunTo(20.0f);
  Frames(2);
  EXPECT_FALSE(State->bRunning);
  Frames(FramesFor(BrawlMode::kWinWait) + 2);
  EXPECT_EQ(HUD->ResultWinTeamID, 0);
  EXPECT_EQ(Root->User()->Stats->Wins(), 1);
  EXPECT_EQ(Root->User()->Stats->Kills(), 1);
}

// A give-up while a wait is pending books that give-up once; the wait's
// own end books nothing more.
TEST_F(BrawlMatch, GiveUpDuringAWaitBooksOnce) {
  for (const bool bWinWait : {true, false}) {
    SCOPED_TRACE(bWinWait ? "win wait" : "revive wait");
    TearDown();
    SetUp();
    BrawlMode* brawl = StartMatch({.Type = EBrawlType::ROAYLE, .OnField = 2, .InAll = 2});
    ASSERT_NE(State, nullptr);
    Kill(bWinWait ? 1 : 0, bWinWait ? 0 : 1);
    Frames(30);
    HUD->TryOpenGiveUpYesNoPanel();
    Frames(FramesFor(BrawlMode::kWinWait) + 2);
    EXPECT_EQ(brawl->Bookings(), 1);
    EXPECT_EQ(HUD->ResultsShown, 1);
    EXPECT_EQ(HUD->ResultWinTeamID, BrawlMode::kGiveUp);
    EXPECT_EQ(Battles(), 1);
    EXPECT_EQ(Root->User()->Stats->Defeats(), 1);
    EXPECT_EQ(LiveSoft(), 0) << "a give-up pays nothing";
  }
}

// Where the root's UI manager can ask (a main canvas for the general
// bundle's popup), the give-up is a question: no plays on, yes gives up once, and
// a yes given after the match ended by itself books nothing more. (Without
// a canvas, as in the test above, the give-up is immediate.)
TEST_F(BrawlMatch, GiveUpAsksWhenTheQuestionCanOpen) {
  for (const bool bLateYes : {false, true}) {
    SCOPED_TRACE(bLateYes ? "yes after the match ended" : "no, then yes");
    TearDown();
    SetUp();
    BrawlMode* brawl = StartMatch({.Type = EBrawlType::ROAYLE, .OnField = 2, .InAll = 2});
    ASSERT_NE(State, nullptr);
    engine::RegisterUiComponents();
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->SetTag(std::string(Constants::Tags::MainCanvas));
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    auto ask = [&]() -> engine::Handle<YesNoPanel> {
      HUD->TryOpenGiveUpYesNoPanel();
      const std::vector<IPanel*> open = UI->OpenPanels();
      return engine::Handle<YesNoPanel>(open.empty() ? nullptr : dynamic_cast<YesNoPanel*>(open.back()));
    };

    engine::Handle<YesNoPanel> question = ask();
    ASSERT_TRUE(question);
    EXPECT_EQ(brawl->Bookings(), 0) << "asking gives nothing up";
    if (bLateYes) {
      Kill(1, 0);
      Frames(FramesFor(BrawlMode::kWinWait) + 2);
      ASSERT_EQ(brawl->Bookings(), 1);
      ASSERT_TRUE(question) << "the question outlives the match's end";
      question->OnYesClick();
      EXPECT_EQ(brawl->Bookings(), 1);
      EXPECT_EQ(HUD->ResultWinTeamID, 0) << "the win stands";
      EXPECT_EQ(Root->User()->Stats->Wins(), 1);
    } else {
      question->OnCloseClick();
      Frames(30);
      EXPECT_EQ(brawl->Bookings(), 0);
      EXPECT_TRUE(State->bRunning);
      question = ask();
      ASSERT_TRUE(question);
      question->OnYesClick();
      EXPECT_EQ(brawl->Bookings(), 1);
      EXPECT_EQ(HUD->ResultWinTeamID, BrawlMode::kGiveUp);
      EXPECT_EQ(Root->User()->Stats->Defeats(), 1);
    }
  }
}

TEST_F(BrawlMatch, FailedPaidReviveEndsTheOfferAsADecline) {
  engine::LogCapture log;
  BrawlMode* brawl = StartMatch({.Type = EBrawlType::DEATHMATCH, .OnField = 3, .InAll = 3, .Duration = 100.0f,
                                 .Hard = 3, .Revive = UIBrawlController::EReviveChoice::PAY});
  ASSERT_NE(State, nullptr);
  Kill(0, 1);
  Frames(FramesFor(BrawlRules::kReviveWait) + 2);
  EXPECT_EQ(log.Count(LogLevel::Error, BrawlMode::kUnableToRevive), 1);
  EXPECT_FALSE(State->bReviving);
  EXPECT_EQ(brawl->Bookings(), 1);
  EXPECT_EQ(HUD->ResultWinTeamID, 1) << "died early: lost";
  EXPECT_EQ(Root->User()->Inventory->GetRes(ResType::HARD)->Amount, 3) << "nothing spent";
}

TEST_F(BrawlMatch, PaidReviveSpendsAndPlaysOn) {
  BrawlMode* brawl = StartMatch({.Type = EBrawlType::DEATHMATCH, .OnField = 3, .InAll = 3, .Duration = 100.0f,
                                 .Hard = 50, .Revive = UIBrawlController::EReviveChoice::PAY});
  ASSERT_NE(State, nullptr);
  Kill(0, 1);
  Frames(FramesFor(BrawlRules::kReviveWait) + 2);
  EXPECT_FALSE(State->bReviving);
  EXPECT_TRUE(State->bRunning);
  EXPECT_TRUE(State->GetPlayerHero()->Alive());
  EXPECT_EQ(brawl->Bookings(), 0);
  EXPECT_EQ(Root->User()->Inventory->GetRes(ResType::HARD)->Amount, 50 - HUD->DefaultReviveCost);
  EXPECT_EQ((*State->GetControllerByID(0)->AllBoosts)["Invincible"], 1);
}

TEST_F(BrawlMatch, RefusedSetUpGoesBackToTheLobby) {
  engine::LogCapture log;
  BrawlMode* brawl = StartMatch({}, /*bWithGun=*/false);
  ASSERT_NE(brawl, nullptr) << "the controller registered";
  EXPECT_EQ(brawl->BState, nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, BrawlMode::kNoSetUp), 1);
  EXPECT_EQ(Tasks->BrawlStarts, 0);
  Step(2);
  EXPECT_EQ(engine::SceneManager::ActiveScene().Name(), "Lobby");
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST_F(BrawlMatch, NearestEnemyByScreenForThePlayerAndByDistanceForBots) {
  StartMatch({.Type = EBrawlType::ROAYLE, .OnField = 5, .InAll = 5});
  ASSERT_NE(State, nullptr);
  Input->Steps.clear();  // the player stands
  Hero* heroes[5];
  for (int id = 0; id < 5; ++id) heroes[id] = State->GetHero(id);
  const auto place = [&](int id, float x, float y) { heroes[id]->GetTransform().SetPosition({x, y, 0}); };
  place(0, 0, 0);
  place(1, 3, 0);
  place(2, -3, 0);   // as near as 1, spawned later
  place(3, 1, 30);   // nearest to nobody, off the player's screen
  place(4, 14, 0);
  Frames(1);         // the camera ends the frame on the player
  // The early-ending question agrees with the full answer for every hero.
  const auto onlyNearest = [&](int subject) {
    const Hero* nearest = State->GetNearestEnemy(heroes[subject]);
    for (Hero* h : heroes)
      EXPECT_EQ(State->IsNearestEnemy(heroes[subject], &h->GetGameObject()), h == nearest)
          << "subject " << subject << ", candidate " << h->PlayerID();
  };

  EXPECT_EQ(State->GetNearestEnemy(heroes[0]), heroes[1]) << "ties keep spawn order";
  onlyNearest(0);
  place(1, 9, 0);
  EXPECT_EQ(State->GetNearestEnemy(heroes[0]), heroes[2]);
  onlyNearest(0);
  place(2, 10, 0);
  place(1, 10.5f, 0);
  place(4, 0, 6.5f);  // nearer, but above the screen's half-height of 6
  EXPECT_EQ(State->GetNearestEnemy(heroes[0]), heroes[2]) << "the player takes the nearest on screen";
  onlyNearest(0);
  // A bot looks within sqrt(160) (about 12.65) units, on screen or not.
  EXPECT_EQ(State->GetNearestEnemy(heroes[3]), nullptr);
  onlyNearest(3);
  place(3, 0, -12.6f);
  EXPECT_EQ(State->GetNearestEnemy(heroes[3]), heroes[0]);
  onlyNearest(3);
  onlyNearest(1);
  // The answers are kept between questions: a life, an object turned off
  // and the camera's view each change them at once.
  EXPECT_EQ(State->GetNearestEnemy(heroes[0]), heroes[2]);
  heroes[2]->HPComp->SetCurrentHP(0.0f);
  EXPECT_EQ(State->GetNearestEnemy(heroes[0]), heroes[1]);
  onlyNearest(0);
  heroes[2]->HPComp->SetCurrentHP(50.0f);
  EXPECT_EQ(State->GetNearestEnemy(heroes[0]), heroes[2]);
  heroes[2]->GetGameObject().SetActive(false);
  EXPECT_EQ(State->GetNearestEnemy(heroes[0]), heroes[1]);
  heroes[2]->GetGameObject().SetActive(true);
  EXPECT_EQ(State->GetNearestEnemy(heroes[0]), heroes[2]);
  engine::Camera* cam = engine::Camera::Main();
  ASSERT_NE(cam, nullptr);
  const float size = cam->OrthographicSize;
  cam->OrthographicSize = size * 1.25f;  // hero 4 comes on screen
  EXPECT_EQ(State->GetNearestEnemy(heroes[0]), heroes[4]);
  cam->OrthographicSize = size;
  EXPECT_EQ(State->GetNearestEnemy(heroes[0]), heroes[2]);
  cam->GetTransform().SetPosition(cam->GetTransform().Position() + engine::Vec3{0, 3, 0});  // and so it does here
  EXPECT_EQ(State->GetNearestEnemy(heroes[0]), heroes[4]);
  // Another hero that moves but stays farther leaves the answer; one that
  // comes nearer takes it, for the player and for a bot.
  place(1, 9.0f, 1.0f);
  EXPECT_EQ(State->GetNearestEnemy(heroes[0]), heroes[4]);
  place(1, 2.0f, 1.0f);
  EXPECT_EQ(State->GetNearestEnemy(heroes[0]), heroes[1]);
  onlyNearest(0);
  EXPECT_EQ(State->GetNearestEnemy(heroes[3]), heroes[0]);
  place(2, 13.0f, -12.6f);  // out of its reach
  EXPECT_EQ(State->GetNearestEnemy(heroes[3]), heroes[0]);
  place(2, 1.0f, -12.0f);
  EXPECT_EQ(State->GetNearestEnemy(heroes[3]), heroes[2]);
  onlyNearest(3);
  // A bot's tie keeps spawn order too, and the dead at the smallest distance
  // give way to the next.
  place(1, 2.0f, -12.6f);
  place(2, -2.0f, -12.6f);
  EXPECT_EQ(State->GetNearestEnemy(heroes[3]), heroes[1]);
  heroes[1]->HPComp->SetCurrentHP(0.0f);
  EXPECT_EQ(State->GetNearestEnemy(heroes[3]), heroes[2]);
  heroes[2]->HPComp->SetCurrentHP(0.0f);
  EXPECT_EQ(State->GetNearestEnemy(heroes[3]), heroes[0]);
  onlyNearest(3);
  heroes[1]->HPComp->SetCurrentHP(50.0f);
  heroes[2]->HPComp->SetCurrentHP(50.0f);
  EXPECT_EQ(State->GetNearestEnemy(heroes[3]), heroes[1]);

  EXPECT_EQ(State->GetNearestEnemy(nullptr), nullptr);
  EXPECT_FALSE(State->IsNearestEnemy(nullptr, &heroes[1]->GetGameObject()));
  EXPECT_FALSE(State->IsNearestEnemy(heroes[0], nullptr));

  const std::string stats = State->GetBrawlStatistics().ToString();
  EXPECT_TRUE(stats.starts_with("BrawlStatistics:\n0 Lvl: 0 Kills: 0\n1 Lvl: 0 Kills: 0\n")) << stats;
}

TEST_F(BrawlMatch, ResultRequestBodyIsTheFieldOnlyBattleStats) {
  BattleStats stats;
  stats.Result = BattleResult::DEFEAT;
  stats.Kills = 4;
  EXPECT_EQ(BrawlMode::BattleStatsJson(stats), R"({"Result":2,"Kills":4})");
  BrawlMode* brawl = StartMatch({});
  ASSERT_NE(State, nullptr);
  const struct {
    int WinTeamID;
    BattleResult Result;
  } cases[] = {{0, BattleResult::WIN}, {-1, BattleResult::DRAW}, {3, BattleResult::DEFEAT}, {6174, BattleResult::DEFEAT}};
  for (const auto& c : cases) EXPECT_EQ(brawl->GetBattleStats(c.WinTeamID).Result, c.Result) << c.WinTeamID;
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST_F(BrawlMatch, RestartAfterTheEndRevivesEveryoneAndBooksTheNextMatch) {
  BrawlMode* brawl = StartMatch({.Type = EBrawlType::ROAYLE, .OnField = 3, .InAll = 3});
  ASSERT_NE(State, nullptr);
  {
    engine::LogCapture log;
    brawl->Restart(EBrawlType::DEATHMATCH, false);
    EXPECT_EQ(log.Count(LogLevel::Error, BrawlMode::kAlreadyRunning), 1);
  }
  Kill(1, 0);
  HUD->TryOpenGiveUpYesNoPanel();
  ASSERT_EQ(brawl->Bookings(), 1);
  EXPECT_FALSE(State->GetHero(0)->Alive()) << "the end takes every hero off the field";
  EXPECT_EQ(State->GetHero(0)->Kills(), 0) << "kills are reset at the end";

  brawl->Restart(EBrawlType::DEATHMATCH, false);
  EXPECT_TRUE(State->bRunning);
  for (int id = 0; id < 3; ++id) EXPECT_TRUE(State->GetHero(id)->Alive()) << id;
  EXPECT_EQ(Tasks->BrawlStarts, 2);
  EXPECT_EQ(Persist->NumFights(), 2);
  EXPECT_EQ(brawl->Env->Restarts, 2);
  EXPECT_FALSE(HUD->bResultShown);

  Frames(1);
  Kill(1, 0);
  Kill(2, 0);
  Frames(FramesFor(BrawlMode::kWinWait) + 2);
  EXPECT_EQ(brawl->Bookings(), 2);
  EXPECT_EQ(Root->User()->Stats->Wins(), 1);
  EXPECT_EQ(Root->User()->Stats->Defeats(), 1);
  EXPECT_EQ(LiveSoft(), 200) << "the restarted match is paid once (two kills: in-match level 1)";
}

}  // namespace
}  // namespace game
