/*
 * Drives start-up as a chain of callbacks. A step that waits on a manager subscribes its On...
 * handler to that manager's event, stores the connection in Waiting_ and starts the manager; the
 * handler disconnects, then either calls the next step or passes ShowFailure the step to run
 * again. Waiting_ is shared, so one event is awaited at a time, while Ping_ holds the task of the
 * connection checks. Callbacks handed to panels and pings carry a Handle instead of `this` and
 * resolve it when they run, because the starter may be gone by then.
 */
#include "game/core/GameStarter.h"

#include <filesystem>
#include <memory>
#include <string>

#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/core/Game.h"
#include "game/data/ConfigLoader.h"
#include "game/data/Configs.h"
#include "game/data/HatPlacement.h"
#include "game/data/Persistence.h"
#include "game/data/User.h"
#include "game/data/UserManager.h"
#include "game/framework/SaveLoadData.h"
#include "game/meta/TaskManager.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/AssetsStorage.h"
#include "game/services/Locale.h"
#include "game/services/ServerManager.h"
#include "game/ui/NoInternetPanel.h"
#include "game/ui/StartupErrorPanel.h"
#include "game/ui/TermsPanel.h"
#include "game/ui/UILoaderBetween.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {
// Not yet built: the weapon-to-animation table belongs to the hero models,
// which do not exist yet; it has nothing to prepare.
class PendingWeaponAnimTable final : public IEditorTable {
 public:
  void Init() override {}
};
// The top panel of the UI manager's stack is of type T.
template <class T>
bool TopPanelIs(UIManager& ui) {
  // The last entry is the top panel. The empty test has to come first, since back() on an empty
  // vector is undefined; a top panel of another type makes the cast yield null.
  const std::vector<IPanel*> open = ui.OpenPanels();
  return !open.empty() && dynamic_cast<T*>(&open.back()->PanelComponent()) != nullptr;
}
}  // namespace

void GameStarter::AddBuiltInConfigFolders() {
  // LoadGameConfigs calls this again on each retry. Once an added folder makes "General"
  // locatable, this return keeps the same folders from being appended a second time.
  if (!SaveLoadData::LocateResource("General").empty()) return;
  std::vector<std::filesystem::path> folders = SaveLoadData::ResourceFolders();
  // With an error_code, is_directory answers false for a missing or unreadable path instead of
  // throwing, so such a folder is simply left out.
  std::error_code ec;
  // An installed tree keeps the built configs next to the text resources.
  const std::string content = SaveLoadData::FindContentFolder();
  if (!content.empty() && std::filesystem::is_directory(std::filesystem::path(content) / "configs", ec))
    folders.push_back(std::filesystem::path(content) / "configs");
#ifdef GAME_BUILT_CONFIGS_DIR
  if (std::filesystem::is_directory(GAME_BUILT_CONFIGS_DIR, ec)) folders.push_back(GAME_BUILT_CONFIGS_DIR);
#endif
  // The list began as a copy of the current folders, so those stay in front and the config folders
  // follow them.
  SaveLoadData::SetResourceFolders(std::move(folders));
}

void GameStarter::Step(std::string_view what) { engine::Log::Info(std::string(kStep) + std::string(what), this); }

game::Game* GameStarter::Root() {
  game::Game* root = Game.Get();
  if (!root) engine::Log::Error(kUnassigned, this);
  return root;
}

// `retry` is a member pointer, so one panel serves every failing step. The root is read straight
// from the handle, not through Root(), so a missing root is reported here as a panel that could
// not open.
void GameStarter::ShowFailure(std::string_view MessageKey, void (GameStarter::*retry)()) {
  StartupErrorPanel* panel = ErrorPanel.Get();
  if (!panel) {
    panel = engine::FindFirstObjectOfType<StartupErrorPanel>(true);
    // Keeps the panel that was found, so a later failure does not search the scene again.
    ErrorPanel = engine::Handle<StartupErrorPanel>(panel);
  }
  game::Game* root = Game.Get();
  UIManager* ui = root ? root->UI() : nullptr;
  if (!panel || !ui) {
    engine::Log::Error(kNoErrorPanel, this);
    return;
  }
  engine::Handle<GameStarter> self(this);
  // The message and the Retry action are set before the panel is activated and shown, so it never
  // appears with the text or action of an earlier failure.
  panel->Init(MessageKey, [self, retry] {
    if (GameStarter* starter = self.Get()) {
      starter->Step("retry");
      (starter->*retry)();
    }
  });
  panel->GetGameObject().SetActive(true);
  ui->ShowPanel(*panel);
}

void GameStarter::Start() {
  game::Game* root = Root();
  if (!root) return;
  // Runs before any manager is fetched from the root. It stays outside LoadGameConfigs so that a
  // retry of the configs does not repeat the root's first init.
  root->InitFirst();
  Step("root initialised");
  LoadGameConfigs();
}

// 1. Configs: the hub gets its loader, the editor tables and, online, the
// game server as the source of the config sync.
void GameStarter::LoadGameConfigs() {
  game::Game* root = Root();
  if (!root) return;
  Configs* configs = root->GameConfigs();
  if (!configs) {
    engine::Log::Error(kUnassigned, this);
    return;
  }
  AddBuiltInConfigFolders();
  // This and the following "if not set" tests let a retry run the whole method again: whatever an
  // earlier attempt filled in is kept, and only the gaps are tried anew.
  if (!configs->ConfigLoader)
    configs->ConfigLoader = engine::Handle<ConfigLoader>(root->GetGameObject().GetComponentInChildren<ConfigLoader>());
  if (ConfigLoader* loader = configs->ConfigLoader.Get(); loader && !loader->Source())
    if (ServerManager* server = root->OnlineServer()) loader->SetSource(std::make_shared<ServerConfigSource>(server));
  if (!configs->HTCTable)
    if (auto types = SaveLoadData::LoadObjectFromJSONRes<HatToCharacterTable>("HatToCharacterTable"))
      configs->HTCTable = std::make_shared<HatToCharacterTable>(std::move(*types));
  if (!configs->WTACTable) configs->WTACTable = std::make_shared<PendingWeaponAnimTable>();
  if (Persistence* persist = root->GamePersist()) {
    // The getter outlives this call, so it holds a handle and reads the setting each time it is
    // asked; without a Persistence it answers 0.
    engine::Handle<Persistence> store(persist);
    configs->SetVibrationSetting([store] { return store ? store->Vibration() : 0; });
  }
  if (UserManager* users = root->UserManager()) {
    // The leaderboard rule leaves the player's own name out of the bots' names.
    engine::Handle<UserManager> manager(users);
    // Evaluated on demand because the user account is only initialised several steps later. Until
    // a user exists the name is empty.
    configs->SetPlayerName([manager]() -> std::string {
      return manager && manager->User ? manager->User->Name : std::string();
    });
  }
  Waiting_.Disconnect();
  // Subscribed before BeginPlay, so a result raised during that call is not missed. The same order
  // holds for the assets, localisation and user steps.
  Waiting_ = configs->OnConfigsLoaded.Add(this, &GameStarter::OnConfigsLoaded);
  configs->BeginPlay();
}

void GameStarter::OnConfigsLoaded(bool bSuccess) {
  // Must come first: InitGameAssets stores its own connection in Waiting_, and disconnecting after
  // that call would cut the new subscription instead of the old one.
  Waiting_.Disconnect();
  if (!bSuccess) {
    engine::Log::Error(kConfigsFailed, &GetGameObject());
    ShowFailure(Messages::Configs, &GameStarter::LoadGameConfigs);
    return;
  }
  Step("configs loaded");
  InitGameAssets();
}

// 2. Asset storage.
void GameStarter::InitGameAssets() {
  game::Game* root = Root();
  if (!root) return;
  AssetsStorage* assets = root->GameAssets();
  if (!assets) {
    engine::Log::Error(kUnassigned, this);
    return;
  }
  Waiting_.Disconnect();
  Waiting_ = assets->OnAssetsInitDone.Add(this, &GameStarter::OnAssetsInitDone);
  assets->Init();
}

void GameStarter::OnAssetsInitDone(bool bSuccess) {
  Waiting_.Disconnect();
  if (!bSuccess) {
    engine::Log::Error(kAssetsFailed, this);
    ShowFailure(Messages::Assets, &GameStarter::InitGameAssets);
    return;
  }
  Step("assets initialised");
  // Ads report no result to wait for, so the localisation is started from here whatever happened
  // inside. A retry of InitLocale therefore does not initialise the ads again.
  InitAdsAnalytics();
  InitLocale();
}

// 3. Ads (a missing ads manager does not stop the chain), then localisation.
void GameStarter::InitAdsAnalytics() {
  game::Game* root = Root();
  if (!root) return;
  AdsManager* ads = root->Ads();
  if (!ads) {
    engine::Log::Error(kUnassigned, this);
    return;
  }
  const Configs* configs = root->GameConfigs();
  // Init still runs when the configs or their ads section are absent; it then receives nullptr.
  ads->Init(configs && configs->AdsConfig ? &*configs->AdsConfig : nullptr);
  Step("ads initialised");
}

void GameStarter::InitLocale() {
  game::Game* root = Root();
  if (!root) return;
  game::Locale* locale = root->Locale();
  if (!locale) {
    engine::Log::Error(kUnassigned, this);
    return;
  }
  Waiting_.Disconnect();
  Waiting_ = locale->OnInitDone.Add(this, &GameStarter::OnLocaleInitDone);
  locale->Init();
}

void GameStarter::OnLocaleInitDone(bool bSuccess) {
  Waiting_.Disconnect();
  if (!bSuccess) {
    engine::Log::Error(kLocaleFailed, this);
    ShowFailure(Messages::Locale, &GameStarter::InitLocale);
    return;
  }
  game::Game* root = Root();
  if (!root) return;
  const game::Locale* locale = root->Locale();
  // The language is only needed for the log line; English stands in when there is no locale
  // object.
  const Constants::Lang language = locale ? locale->CurrentLanguage() : Constants::Lang::en;
  Step("locale initialised (" + Constants::LangCode(language) + ")");
  CheckInternetAtStart();
}

// 4. The connection check: a game without a server has nothing to probe.
void GameStarter::CheckInternetAtStart() {
  game::Game* root = Root();
  if (!root) return;
  ServerManager* server = root->OnlineServer();
  if (!server) {
    Step("connection check: no game server, playing offline");
    ContinueAfterCheckingInternet();
    return;
  }
  engine::Handle<GameStarter> self(this);
  // The answer arrives later through the callback, and the chain rests until then.
  Ping_ = StartTask(server->Ping([self](bool IsOk) {
    if (GameStarter* starter = self.Get()) starter->OnFinishCheckInternerAtStart(IsOk);
  }));
}

// 5. Offline: the no-connection panel's OK goes on without the internet.
void GameStarter::OnFinishCheckInternerAtStart(bool IsOk) {
  game::Game* root = Root();
  if (!root) return;
  Step(IsOk ? "connection check: online" : "connection check: no connection");
  if (IsOk) {
    ContinueAfterCheckingInternet();
    return;
  }
  UIManager* ui = root->UI();
  if (ui) {
    engine::Handle<GameStarter> self(this);
    ui->ShowNoInternetBigPanel([self] {
      if (GameStarter* starter = self.Get()) starter->OnClickOkInNoInternetPanel();
    });
  }
  // Looks at the panel stack to learn whether the notice really opened. If it did, only its OK
  // continues the chain; if not, the same handler is called directly, so analytics still gets its
  // report.
  if (!ui || !TopPanelIs<NoInternetPanel>(*ui)) {
    // Nobody could press OK on a panel that is not there.
    engine::Log::Warning(kNoConnectionPanel, this);
    OnClickOkInNoInternetPanel();
  }
}

void GameStarter::OnClickOkInNoInternetPanel() {
  game::Game* root = Root();
  if (!root) return;
  Step("no-connection notice taken, playing without the internet");
  if (AnalyticsManager* analytics = root->Analytics()) analytics->PlayWithoutInternet();
  ContinueAfterCheckingInternet();
}

// 6. A new player accepts the terms first; the panel is the only way on.
void GameStarter::ContinueAfterCheckingInternet() {
  game::Game* root = Root();
  if (!root) return;
  game::UserManager* users = root->UserManager();
  // Without a user manager the player also goes to the terms panel, as no saved user can be
  // confirmed.
  if (users && users->IsHaveSavedUser()) {
    InitAfterAcceptTermsPolicy();
    return;
  }
  UIManager* ui = root->UI();
  if (ui) {
    engine::Handle<GameStarter> self(this);
    ui->ShowTermsPanel([self] {
      if (GameStarter* starter = self.Get()) {
        starter->Step("terms of use accepted");
        starter->InitAfterAcceptTermsPolicy();
      }
    });
  }
  if (!ui || !TopPanelIs<TermsPanel>(*ui)) {
    // Retry repeats the whole step, including the test for a saved user.
    ShowFailure(Messages::Terms, &GameStarter::ContinueAfterCheckingInternet);
    return;
  }
  Step("terms of use shown");
}

// 7. The user account.
void GameStarter::InitAfterAcceptTermsPolicy() {
  game::Game* root = Root();
  if (!root) return;
  game::UserManager* users = root->UserManager();
  if (!users) {
    engine::Log::Error(kUnassigned, this);
    engine::Log::Error(kUserFailed, this);
    return;
  }
  Waiting_.Disconnect();
  Waiting_ = users->OnInitDone.Add(this, &GameStarter::OnInitUserManagerDone);
  users->Init();
}

// 8. Daily missions, the offerwall (always before the launch) and the second
// connection check, whose answer only says when to launch.
void GameStarter::OnInitUserManagerDone(bool bSuccess) {
  Waiting_.Disconnect();
  if (!bSuccess) {
    engine::Log::Error(kUserFailed, this);
    ShowFailure(Messages::User, &GameStarter::InitAfterAcceptTermsPolicy);
    return;
  }
  Step("user ready");
  game::Game* root = Root();
  if (!root) return;
  // Reached only once the user is ready. A missing task or ads manager just skips its line.
  if (game::TaskManager* tasks = root->TaskManager()) tasks->TryToRefreshDailyMissions();
  if (AdsManager* ads = root->Ads()) ads->InitOfferwall();
  ServerManager* server = root->OnlineServer();
  if (!server) {
    LaunchTheGame();
    return;
  }
  engine::Handle<GameStarter> self(this);
  // The result is ignored, so online and offline both lead to the launch.
  Ping_ = StartTask(server->Ping([self](bool) {
    if (GameStarter* starter = self.Get()) starter->LaunchTheGame();
  }));
}

// 9. The tween system, the root's second init, then the first scene behind
// the loader overlay.
void GameStarter::LaunchTheGame() {
  game::Game* root = Root();
  if (!root) return;
  Persistence* persist = root->GamePersist();
  const game::User* user = root->User();
  // Both signs must agree: a first-time flag with 0 battles opens the campaign, while the same
  // flag with 3 battles, or without loaded stats, opens the lobby.
  const bool bNewPlayer =
      persist && persist->IsFirstTimePlaying() && user && user->Stats && user->Stats->TotalBattles() == 0;
  engine::InstallTweenHook();
  root->InitSecond();

  std::function<void(game::Game&)> load;
  // A scene name set on the root overrides the choice between campaign and lobby.
  if (!root->LaunchScene.empty()) {
    Step("launch: " + root->LaunchScene);
    // Captures a copy of the name and takes the root as a parameter, so the action does not depend
    // on the starter still existing.
    load = [scene = root->LaunchScene](game::Game& g) { g.LoadScene(scene); };
  } else {
    Step(bNewPlayer ? "launch: first campaign map" : "launch: lobby");
    const auto type = bNewPlayer ? game::Game::SceneTypes::CAMPAIGN : game::Game::SceneTypes::LOBBY;
    load = [type](game::Game& g) { g.LoadScene(type); };
  }
  // The load destroys this starter with the loading scene: nothing after it.
  UILoaderBetween* loader = engine::FindFirstObjectOfType<UILoaderBetween>(true);
  if (!loader) {
    load(*root);
    return;
  }
  // The overlay calls back later, so the root is held by handle; if it has gone, nothing is
  // loaded.
  engine::Handle<game::Game> rootHandle(root);
  loader->Show([rootHandle, load] {
    if (game::Game* g = rootHandle.Get()) load(*g);
  });
}

}  // namespace game
