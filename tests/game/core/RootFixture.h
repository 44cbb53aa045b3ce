/*
 * Lets a test drive a Game object by hand. SetUp prepares the folder, the store and the analytics
 * fake, MakeRoot assembles the managers, and the test then calls InitFirst and steps the frames
 * itself. The helpers work through pointers that MakeRoot fills in, so it has to run before them
 * with the parts they use switched on. TearDown ends the engine's objects before the store they
 * work on.
 */
#pragma once
// A root object with every manager, built in code over a store in a
// throw-away folder, and frame stepping. The config hub holds records set by
// the test instead of loaded files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/loop/Loop.h"
#include "engine/platform/AnalyticsFake.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Constants.h"
#include "game/core/Game.h"
#include "game/data/Configs.h"
#include "game/data/Persistence.h"
#include "game/data/User.h"
#include "game/data/UserManager.h"
#include "game/meta/CampaignController.h"
#include "game/meta/NewEntriesController.h"
#include "game/meta/TaskManager.h"
#include "game/meta/UserLevelController.h"
#include "game/rewards/Gacha.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/AssetsStorage.h"
#include "game/services/GameNotificationsManager.h"
#include "game/services/Locale.h"
#include "game/services/ServerManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/UIManager.h"

namespace game::test {

namespace fs = std::filesystem;

// Which managers the root object gets.
struct FRootParts {
  // A test switches off the parts it wants missing; the matching fixture pointer, where there is
  // one, then stays null.
  bool bAds = true;
  bool bAnalytics = true;
  bool bConfigs = true;
  bool bPersist = true;
  bool bAssets = true;
  bool bServer = true;
  bool bLocale = true;
  bool bUsers = true;
  bool bLevels = true;
  bool bUI = true;
  bool bSound = true;
  bool bTasks = true;
  bool bNotifications = true;
  bool bCampaign = true;
  bool bNewEntries = true;
  bool bGacha = true;
};

// A derived fixture calls this SetUp before its own steps and this TearDown after them, since both
// reset the engine.
class RootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngine();
    // mkdtemp replaces the six X's in place, so the string must be writable and afterwards holds
    // the real folder name.
    std::string pattern = (fs::temp_directory_path() / "game-root-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    Dir = pattern;
    // The store and the game's own file paths both point into the same folder, so nothing is
    // written outside it and one removal clears it all.
    Constants::DirectoryPath::SetPersistentDataPath(Dir.string());
    engine::FKeyValueStoreDef def;
    def.DataDir = Dir.string();
    Store = std::make_unique<engine::KeyValueStore>(def);
    // Installed before any root exists, so that events sent during its initialisation are caught
    // too.
    engine::SetAnalytics(Events);
  }
  void TearDown() override {
    // This must come before Store.reset(), because Persistence was built over *Store and may not
    // outlive it.
    engine::ResetEngine();
    engine::SetAnalytics(nullptr);
    Store.reset();
    // The path is shared by the whole process and would otherwise name a folder that is about to
    // be deleted.
    Constants::DirectoryPath::SetPersistentDataPath(".");
    std::error_code ec;
    // With an error code passed in, a failed removal does not throw out of the teardown.
    fs::remove_all(Dir, ec);
  }

  // The root object with its managers on two child objects, as a scene
  // would hold them; InitFirst is left to the test.
  Game* MakeRoot(const FRootParts& p = {}) {
    engine::GameObject* go = engine::GameObject::Create("Game");
    Root = go->AddComponent<Game>();
    engine::GameObject* data = engine::GameObject::Create("Data");
    data->GetTransform().SetParent(&go->GetTransform());
    engine::GameObject* services = engine::GameObject::Create("Services");
    services->GetTransform().SetParent(&go->GetTransform());
    if (p.bConfigs) Hub = data->AddComponent<Configs>();
    if (p.bPersist) Persist = data->AddComponent<Persistence>(*Store);
    if (p.bUsers) Users = data->AddComponent<UserManager>();
    if (p.bAssets) services->AddComponent<AssetsStorage>();
    if (p.bServer) services->AddComponent<ServerManager>();
    if (p.bLocale) services->AddComponent<Locale>();
    if (p.bLevels) Levels = services->AddComponent<UserLevelController>();
    if (p.bUI) UI = services->AddComponent<UIManager>();
    if (p.bSound) services->AddComponent<SoundManager>();
    // One flag covers two components, the manager and the one that goes with it for events.
    if (p.bAnalytics) {
      Analytics = services->AddComponent<AnalyticsManager>();
      services->AddComponent<AnalyticsEventsComp>();
    }
    if (p.bAds) services->AddComponent<AdsManager>();
    if (p.bTasks) Tasks = services->AddComponent<TaskManager>();
    if (p.bNotifications) services->AddComponent<GameNotificationsManager>();
    if (p.bCampaign) Campaign = services->AddComponent<CampaignController>();
    if (p.bNewEntries) services->AddComponent<NewEntriesController>();
    if (p.bGacha) services->AddComponent<Gacha>();
    return Root;
  }

  // A stored user owning `soft` soft currency (and a hat, so no default hat
  // is needed), restored by the user manager: transactions then save it.
  void RestoreUser(int soft = 0) {
    User user;
    // -1 is the UID of a player who is not registered with a server.
    user.UID = -1;
    user.Name = "Tester";
    user.Inventory = std::make_shared<UserInventory>();
    user.Inventory->Add(Resource{ResType::SOFT, soft, -1});
    user.Inventory->AddHero("Rookie", 1);
    user.Inventory->AddHat("RookieHat01", 1);
    // The user has to be in the store before Init, which restores it from there.
    Persist->SetSavedUser(&user);
    bool bDone = false;
    // No frame is stepped between Init and the check, so the event must be raised within the call.
    Users->OnInitDone.Add([&bDone](bool b) { bDone = b; });
    Users->Init();
    ASSERT_TRUE(bDone) << "offline, the user is ready at once";
  }

  // Brawl rewards: won 100 SOFT, held out 30 SOFT, lost 10 SOFT (+1 XP each).
  void SetBrawlRewards() {
    BrawlConfig brawl;
    // The order of the loop fixes the places in Reward: 100 lands at index 0, 30 at index 1 and 10
    // at index 2.
    for (int soft : {100, 30, 10})
      brawl.Reward.push_back(ResourceList(std::vector<Resource>{{ResType::SOFT, soft, -1}, {ResType::XP, 1, -1}}));
    Hub->Brawl = brawl;
  }

  // Reads the balance back from the saved user, so a test can tell whether a transaction was
  // stored. -1 means no saved user, no inventory or no SOFT entry, which keeps it apart from a
  // real balance of 0.
  int StoredSoft() {
    auto saved = Persist->SavedUser();
    if (!saved || !saved->Inventory) return -1;
    auto soft = saved->Inventory->GetRes(ResType::SOFT);
    return soft ? soft->Amount : -1;
  }
  // Has no null checks: it needs a root whose user is ready and owns a SOFT entry, as after
  // RestoreUser.
  int LiveSoft() { return Root->User()->Inventory->GetRes(ResType::SOFT)->Amount; }

  // Each frame is a fixed 1/60 s whatever the real clock says, so Step(3) advances the game by
  // 0.05 s.
  static void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine::Loop::Step(1.0f / 60.0f);
  }

  fs::path Dir;
  std::unique_ptr<engine::KeyValueStore> Store;
  // These pointers own nothing. The engine holds the objects, and the pointers are stale once
  // ResetEngine has run.
  Game* Root = nullptr;
  Configs* Hub = nullptr;
  Persistence* Persist = nullptr;
  UserManager* Users = nullptr;
  UserLevelController* Levels = nullptr;
  UIManager* UI = nullptr;
  AnalyticsManager* Analytics = nullptr;
  // What reached the analytics service.
  std::shared_ptr<engine::FakeAnalytics> Events = std::make_shared<engine::FakeAnalytics>();
  TaskManager* Tasks = nullptr;
  CampaignController* Campaign = nullptr;
};

}  // namespace game::test
