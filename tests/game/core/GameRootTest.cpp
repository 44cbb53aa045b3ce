// The root object: managers found once in a fixed order, one root at a
// time, scene switching, and the match reward hook.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "game/battle/BrawlMode.h"
#include "game/data/BoostConfig.h"
#include "game/framework/ExtensionMethods.h"
#include "game/ui/LobbyMode.h"
#include "tests/game/core/RootFixture.h"

namespace game::test {
namespace {

using engine::LogLevel;

// ---- managers -------------------------------------------------------------------

TEST_F(RootTest, FindsEveryManagerOnceAndInitialisesUIAndAnalytics) {
  MakeRoot();
  // An inactive object's manager is skipped: the active one below is taken.
  engine::GameObject* off = engine::GameObject::Create("Off");
  // The decoy sits under the root and has the type of a real manager, so Campaign() below would
  // return the wrong object if inactive ones counted.
  off->GetTransform().SetParent(&Root->GetGameObject().GetTransform());
  off->SetActive(false);
  off->AddComponent<CampaignController>();
  // A panel is listed before start-up, so finding none open afterwards proves that the UI
  // manager's Init ran.
  UI->Panels.emplace_back(UI);

  engine::LogCapture log;
  Root->InitFirst();
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
  EXPECT_EQ(Root->GameConfigs(), Hub);
  EXPECT_EQ(Root->GamePersist(), Persist);
  EXPECT_EQ(Root->UserManager(), Users);
  EXPECT_EQ(Root->UserLevelCTR(), Levels);
  EXPECT_EQ(Root->TaskManager(), Tasks);
  EXPECT_EQ(Root->Campaign(), Campaign);
  EXPECT_NE(Root->Ads(), nullptr);
  EXPECT_NE(Root->GachaController(), nullptr);
  EXPECT_FALSE(UI->IsSomePanelOpened()) << "UIManager.Init gives a fresh panel list";
  EXPECT_TRUE(Analytics->bInitialized);
  EXPECT_EQ(Root->User(), nullptr) << "no user before the user manager has one";
}

// Part is a pointer to the FRootParts switch that the case turns off, which lets one test body
// cover all the managers. bLogged tells whether start-up must report the gap.
struct MissingCase {
  const char* Name;
  bool FRootParts::*Part;
  bool bLogged;
};

// GoogleTest finds this overload by its name and prints the case's name in failures instead of raw
// bytes.
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.Name; }

class MissingManager : public RootTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingManager, LogsOnceUnlessAdsOrAnalytics) {
  FRootParts parts;
  // The other parts keep their defaults, so exactly one is taken away.
  parts.*(GetParam().Part) = false;
  MakeRoot(parts);
  engine::LogCapture log;
  Root->InitFirst();
  EXPECT_EQ(log.Count(LogLevel::Error, Game::kComponentsInitFailed), GetParam().bLogged ? 1 : 0);
  // The error does not stop anything by itself: the hook is installed.
  engine::SceneManager::LoadSceneFromMemory("Empty", R"({"Objects": []})");
  EXPECT_TRUE(log.Has(LogLevel::Info, "Scene loaded: Empty"));
}

// The last argument turns Name into the end of the test's name, so names must be unique in this
// list and made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Root, MissingManager,
    ::testing::Values(MissingCase{"Ads", &FRootParts::bAds, false},
                      MissingCase{"Analytics", &FRootParts::bAnalytics, false},
                      MissingCase{"Configs", &FRootParts::bConfigs, true},
                      MissingCase{"Persistence", &FRootParts::bPersist, false},  // the root makes its own
                      MissingCase{"Assets", &FRootParts::bAssets, true},
                      MissingCase{"Server", &FRootParts::bServer, true},
                      MissingCase{"Locale", &FRootParts::bLocale, true},
                      MissingCase{"Users", &FRootParts::bUsers, true},
                      MissingCase{"Levels", &FRootParts::bLevels, true},
                      MissingCase{"UI", &FRootParts::bUI, true},
                      MissingCase{"Sound", &FRootParts::bSound, true},
                      MissingCase{"Tasks", &FRootParts::bTasks, true},
                      MissingCase{"Notifications", &FRootParts::bNotifications, true},
                      MissingCase{"Campaign", &FRootParts::bCampaign, true},
                      MissingCase{"NewEntries", &FRootParts::bNewEntries, true},
                      MissingCase{"Gacha", &FRootParts::bGacha, true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(RootTest, RootWithoutStoreMakesOneInTheDataFolder) {
  FRootParts parts;
  parts.bPersist = false;
  MakeRoot(parts);
  Root->InitFirst();
  ASSERT_NE(Root->GamePersist(), nullptr);
  // A value is written before the check for the file, so the test does not depend on the store
  // creating it as soon as it is opened.
  Root->GamePersist()->SetNumFights(3);
  EXPECT_TRUE(fs::exists(Dir / "prefs.sqlite"));
}

TEST_F(RootTest, DataFolderThatCannotBeMadeIsLoggedOnceAndTheGameRunsOnMemory) {
  // A regular file where a folder should be: even root cannot make it.
  std::ofstream(Dir / "blocker") << "not a folder";
  // The path runs through a regular file, so creating the folder must fail.
  Constants::DirectoryPath::SetPersistentDataPath((Dir / "blocker" / "data").string());
  FRootParts parts;
  parts.bPersist = false;
  MakeRoot(parts);
  engine::LogCapture log;
  Root->InitFirst();
  ASSERT_EQ(log.CountLevel(LogLevel::Error), 1);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the rest of the message open.
  EXPECT_EQ(log.Entries()[0].Message.rfind("Key-value store cannot create its folder: ", 0), 0u)
      << log.Entries()[0].Message;
  Persistence* persist = Root->GamePersist();
  ASSERT_NE(persist, nullptr);
  persist->SetNumFights(3);
  persist->SetLastActiveTime();
  // Start-up goes on after the failed folder. The count of 3 written above becomes 0 here, and the
  // 4 written next reads back, so the store in memory still takes writes.
  Root->InitSecond();
  EXPECT_EQ(persist->NumFights(), 0) << "the version rule ran on the store in memory";
  persist->SetNumFights(4);
  EXPECT_EQ(persist->NumFights(), 4);
  EXPECT_FALSE(persist->IsFirstTimePlaying());
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
}

TEST_F(RootTest, ExtensionHooksFollowTheRootAndEndWithIt) {
  MakeRoot();
  auto dash = std::make_shared<BoostInfo>();
  dash->UID = "Dash";
  BoostConfig boosts;
  boosts.Data.push_back(dash);
  Hub->Boosts = boosts;
  // The hooks are filled by InitFirst, so a lookup before it finds nothing even though the config
  // already holds Dash.
  EXPECT_EQ(ExtensionMethods::GetBoostInfo("Dash"), nullptr) << "not connected before start-up";
  Root->InitFirst();
  EXPECT_EQ(ExtensionMethods::GetBoostInfo("Dash"), dash);
  EXPECT_EQ(ExtensionMethods::GetBoostInfo("Other"), nullptr);
  Reward box;
  EXPECT_TRUE(ExtensionMethods::TryParse(&box, "BOX_C"));
  // The suffix C is read as box number 2.
  EXPECT_EQ(box.Boxes, std::vector<std::int32_t>{2});

  // A second root destroys itself without cutting the first one's hooks.
  ASSERT_TRUE(engine::SceneManager::LoadSceneFromMemory(
      "Loading2", R"({"Objects": [{"Id": 1, "Name": "Game", "Components": [{"Type": "Game"}]}]})"));
  Step();
  EXPECT_EQ(ExtensionMethods::GetBoostInfo("Dash"), dash);

  // Destroying the root must clear the hooks at once, since they would otherwise reach into an
  // object that is gone. ScreenSize is checked as well, to show that more than the boost lookup is
  // reset.
  engine::DestroyImmediate(&Root->GetGameObject());
  EXPECT_EQ(ExtensionMethods::GetBoostInfo("Dash"), nullptr);
  EXPECT_EQ(ExtensionMethods::Services().ScreenSize, nullptr);
}

// ---- one root -------------------------------------------------------------------

TEST_F(RootTest, SecondRootInALoadedSceneDestroysItself) {
  MakeRoot();
  Root->InitFirst();
  engine::LogCapture log;
  ASSERT_TRUE(engine::SceneManager::LoadSceneFromMemory(
      "Loading2", R"({"Objects": [{"Id": 1, "Name": "Game", "Components": [{"Type": "Game"}]}]})"));
  // A frame runs before the checks, so that the duplicate root has had its chance to go away.
  Step();
  EXPECT_EQ(log.Count(LogLevel::Error, "Two singletons at a time!"), 1);
  EXPECT_EQ(Game::I(), Root) << "the first root survived the load and stays the instance";
  EXPECT_EQ(engine::FindObjectsOfType<Game>().size(), 1u);
}

// ---- scenes ---------------------------------------------------------------------

class RootScenes : public RootTest {
 protected:
  // Registers small scenes from memory, so no scene files are needed, and builds a campaign whose
  // two chapters lead to Map_Test and Map_Other. The campaign goes into the config hub before
  // InitFirst, and the user is restored after it.
  void SetUp() override {
    RootTest::SetUp();
    auto& scenes = engine::SceneLibrary();
    scenes.RegisterFromMemory("Lobby", R"({"Objects": [{"Id": 1, "Name": "L", "Components": [{"Type": "LobbyMode"}]}]})");
    scenes.RegisterFromMemory("Map_Test", R"({"Objects": [{"Id": 1, "Name": "B", "Components": [{"Type": "BrawlMode"}]}]})");
    scenes.RegisterFromMemory("Map_Other", R"({"Objects": []})");
    MakeRoot();
    CampaignConfig campaign;
    game::Campaign c;
    for (const char* scene : {"Map_Test", "Map_Other"}) {
      CampaignChapter chapter;
      // The size before the push gives the chapter's own position: 0 for Map_Test and 1 for
      // Map_Other.
      chapter.Index = static_cast<int>(c.Chapters.size());
      CampaignLocation loc;
      loc.SceneName = scene;
      chapter.Locations.push_back(loc);
      c.Chapters.push_back(chapter);
    }
    campaign.Campaigns.push_back(c);
    Hub->Campaign = campaign;
    Root->InitFirst();
    RestoreUser();
  }
  void TearDown() override {
    // The scene library is shared by the whole process, so the names are removed before they can
    // reach a later test.
    for (const char* name : {"Lobby", "Map_Test", "Map_Other"}) engine::SceneLibrary().UnregisterFromMemory(name);
    RootTest::TearDown();
  }
  static std::string Active() { return engine::SceneManager::ActiveScene().Name(); }
};

TEST_F(RootScenes, LobbyLoadsAndInitialisesItsController) {
  // Adds a panel after start-up, so that an empty stack later can only come from the scene load.
  UI->Panels.emplace_back(UI);
  Root->LoadScene(Game::SceneTypes::LOBBY);
  EXPECT_EQ(Active(), "Lobby");
  ASSERT_NE(Root->Lobby(), nullptr);
  EXPECT_TRUE(Root->Lobby()->bInitialized);
  EXPECT_EQ(Root->Brawl(), nullptr);
  EXPECT_FALSE(UI->IsSomePanelOpened()) << "every load resets the panel stack";
}

TEST_F(RootScenes, CampaignGoesToTheUsersChapterMapAndStartsItsMatch) {
  Root->LoadScene(Game::SceneTypes::CAMPAIGN);
  EXPECT_EQ(Active(), "Map_Test");
  ASSERT_NE(Root->Brawl(), nullptr) << "the match controller registered at its creation";
  // No set-up generator here: the match is refused (tests/game/battle play whole matches).
  EXPECT_EQ(Root->Brawl()->Games(), 0);
  EXPECT_EQ(Tasks->BrawlStarts, 0);
  EXPECT_EQ(Root->Lobby(), nullptr);

  // Moving the user to chapter 1 is enough to change the map, so the progress is read at each
  // campaign load.
  Root->User()->CampaignProgress->Chapter = 1;
  Root->LoadScene(Game::SceneTypes::CAMPAIGN);
  EXPECT_EQ(Active(), "Map_Other");
  Root->LoadScene(Game::SceneTypes::LOBBY);
  // The explicit numbers win over the user's progress, which still stands at chapter 1.
  Root->LoadCampaignScene(0, 0);
  EXPECT_EQ(Active(), "Map_Test");
}

TEST_F(RootScenes, UnknownMapOrNoCampaignControllerStaysAndLogs) {
  Root->LoadScene(Game::SceneTypes::LOBBY);
  engine::LogCapture log;
  // The failed load must leave the current scene in place, so the player stays in the lobby.
  Root->LoadCampaignScene(0, 7);  // no such chapter: "C070", which no build has
  EXPECT_EQ(log.Count(LogLevel::Error, Game::kSomethingWentWrong), 1);
  EXPECT_EQ(Active(), "Lobby");

  engine::DestroyImmediate(Campaign);
  // Searching again makes the root drop its pointer to the destroyed controller. The log is
  // cleared after it, because the error from the unknown chapter would otherwise count a second
  // time.
  Root->InitGameComponents();
  log.Clear();
  Root->LoadCampaignScene(0, 0);
  EXPECT_EQ(log.Count(LogLevel::Error, Game::kSomethingWentWrong), 1);
  EXPECT_EQ(Active(), "Lobby");
}

// ---- the match reward -------------------------------------------------------------

struct RewardCase {
  const char* Name;
  // 0 is a win for the user, and -1 and 3 are paid as losses. 6174 marks a match the user gave up,
  // which pays nothing.
  int WinTeamID;
  int HeroLevel;
  EBrawlType Type;
  int Paid;             // soft currency added
  const char* Item;     // reward analytics item, or none
};

void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.Name; }

class RewardHook : public RootTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardHook, PaysTheBrawlRewardAndSavesTheUser) {
  const RewardCase& c = GetParam();
  MakeRoot();
  SetBrawlRewards();
  Root->InitFirst();
  RestoreUser(7);
  BrawlMode* brawl = engine::GameObject::Create("Brawl")->AddComponent<BrawlMode>();
  brawl->SetBrawlType(c.Type);  // set before the start, as the set-up record will be
  // The controller reports itself to the root when it is created, so the root must already exist
  // by then.
  ASSERT_EQ(Root->Brawl(), brawl);

  // The root subscribes to the match's end only when a match starts. Without this call the next
  // line would pay nothing.
  brawl->OnBrawlRestart.Invoke(*brawl);  // the match's start, as its set-up would raise it
  brawl->OnBrawlOver.Invoke(c.WinTeamID, c.HeroLevel);
  // Starting from 7 shows that the reward is added to the balance and does not replace it.
  EXPECT_EQ(LiveSoft(), 7 + c.Paid);
  EXPECT_EQ(StoredSoft(), 7 + c.Paid) << "the reward is saved with the user";
  if (c.Item) {
    ASSERT_EQ(Events->Names(), std::vector<std::string>{"soft_currency"}) << "the XP of the reward is no currency";
    EXPECT_EQ(*engine::ParamOf(Events->Events[0], "item_id"), engine::AnalyticsValue(c.Item));
    EXPECT_EQ(*engine::ParamOf(Events->Events[0], "category"), engine::AnalyticsValue("reward"));
  } else {
    EXPECT_TRUE(Events->Events.empty());
  }
  // The subscription goes away even in the cases that pay nothing, so no old match can pay later.
  EXPECT_EQ(brawl->OnBrawlOver.Count(), 0) << "the match-over subscription ends with the match";
}

// The first and last cases have the same winner and level and differ only in the brawl type: 500
// for ROAYLE, nothing for ONBOARDING. GaveUp pays nothing even at level 4, and a case without pay
// also expects no analytics event.
INSTANTIATE_TEST_SUITE_P(
    Root, RewardHook,
    ::testing::Values(RewardCase{"WonAtLevel4", 0, 4, EBrawlType::ROAYLE, 500, "win_battle"},
                      RewardCase{"HeldOut", -1, 2, EBrawlType::DEATHMATCH, 90, "lose_battle"},
                      RewardCase{"Lost", 3, 0, EBrawlType::DEATHMATCH, 10, "lose_battle"},
                      RewardCase{"GaveUp", 6174, 4, EBrawlType::ROAYLE, 0, nullptr},
                      RewardCase{"Onboarding", 0, 4, EBrawlType::ONBOARDING, 0, nullptr}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(RootTest, RewardIsSavedBeforeTheUserManagerIsReady) {
  MakeRoot();
  SetBrawlRewards();
  Root->InitFirst();
  // A user held but not through Init: no transaction saving yet.
  auto user = std::make_shared<User>();
  user->Inventory = std::make_shared<UserInventory>();
  // Setting the field directly skips the step that would save inventory changes by itself, so the
  // 500 can reach the store only if the reward hook saves the user.
  Users->User = user;
  BrawlMode* brawl = engine::GameObject::Create("Brawl")->AddComponent<BrawlMode>();
  brawl->OnBrawlRestart.Invoke(*brawl);
  brawl->OnBrawlOver.Invoke(0, 4);
  EXPECT_EQ(StoredSoft(), 500);
}

TEST_F(RootTest, RestartsWithoutMatchOverPayOnce) {
  MakeRoot();
  SetBrawlRewards();
  Root->InitFirst();
  RestoreUser();
  BrawlMode* brawl = engine::GameObject::Create("Brawl")->AddComponent<BrawlMode>();
  brawl->OnBrawlRestart.Invoke(*brawl);
  // The second start must replace the first subscription. If both stayed, the single match end
  // below would pay 2 * 500 = 1000.
  brawl->OnBrawlRestart.Invoke(*brawl);
  EXPECT_EQ(brawl->OnBrawlOver.Count(), 1);
  brawl->OnBrawlOver.Invoke(0, 4);
  EXPECT_EQ(LiveSoft(), 500);
  EXPECT_EQ(StoredSoft(), 500);

  // The next match (restart from the result screen) pays again, once.
  brawl->OnBrawlOver.Invoke(0, 4);
  EXPECT_EQ(LiveSoft(), 500) << "no subscription between the end and the next start";
  brawl->OnBrawlRestart.Invoke(*brawl);
  // A win at level 0 pays 100, so the balance goes from 500 to 600.
  brawl->OnBrawlOver.Invoke(0, 0);
  EXPECT_EQ(LiveSoft(), 600);
  // The controller registering again keeps one restart subscription each.
  Root->OnBrawlSceneLoaded(brawl);
  EXPECT_EQ(brawl->OnBrawlRestart.Count(), 2) << "the root's and the task manager's";
}

TEST_F(RootTest, ExperienceChangesAskForALevelUp) {
  MakeRoot();
  SetBrawlRewards();
  Root->InitFirst();
  RestoreUser();
  // The second start-up stage comes after the user is restored, and it initialises the level
  // controller once.
  Root->InitSecond();
  EXPECT_EQ(Levels->InitCalls, 1);
  Root->User()->Inventory->Add(Resource{ResType::XP, 5, -1});
  Root->User()->Inventory->Add(Resource{ResType::SOFT, 5, -1});
  // Two resources were added but only the XP counts: the SOFT change must not trigger a level
  // check.
  EXPECT_EQ(Levels->LevelUpChecks, 1);
}

TEST_F(RootTest, SetUserNameSavesIt) {
  MakeRoot();
  Root->InitFirst();
  RestoreUser();
  Root->SetUserName("Ace");
  EXPECT_EQ(Persist->SavedUser()->Name, "Ace");
}

// Names reach other players: text outside the name rules is refused and
// the old name stays, stored and in memory.
TEST_F(RootTest, SetUserNameRefusesTextOutsideTheNameRules) {
  MakeRoot();
  Root->InitFirst();
  RestoreUser();
  // Spaces at both ends are trimmed before the rules apply, while the one inside the name stays.
  ASSERT_TRUE(Root->SetUserName("  Ace Pilot "));
  EXPECT_EQ(Persist->SavedUser()->Name, "Ace Pilot");
  engine::LogCapture log;
  // The list covers a name that is too short, empty, blank once trimmed, or too long at 16
  // characters, and names with a line break, a terminal escape or the byte 0xFF, which never
  // occurs in valid UTF-8.
  const std::vector<std::string> refused = {"Al", "", "   ", "Ace\nPilot", "Ace\x1b[2J", std::string(16, 'x'),
                                            "Ace\xFFPilot"};
  for (const std::string& bad : refused) {
    EXPECT_FALSE(Root->SetUserName(bad)) << bad;
    EXPECT_EQ(Root->User()->Name, "Ace Pilot");
    EXPECT_EQ(Persist->SavedUser()->Name, "Ace Pilot");
  }
  // One warning for each of the seven refused texts. The accepted name was set before the capture
  // began.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, Game::kBadUserName), 7);
}

}  // namespace
}  // namespace game::test
