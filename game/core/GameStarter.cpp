#include "game/core/GameStarter.h"

#include <filesystem>
#include <memory>
#include <string>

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
#include "game/ui/UIManager.h"

namespace game {

namespace {
// Not yet built: the weapon-to-animation table belongs to the hero models,
// which do not exist yet; it has nothing to prepare.
class PendingWeaponAnimTable final : public IEditorTable {
 public:
  void Init() override {}
};
}  // namespace

void GameStarter::AddBuiltInConfigFolders() {
  if (!SaveLoadData::LocateResource("General").empty()) return;
  std::vector<std::filesystem::path> folders = SaveLoadData::ResourceFolders();
  std::error_code ec;
  // An installed tree keeps the built configs next to the text resources.
  const std::string content = SaveLoadData::FindContentFolder();
  if (!content.empty() && std::filesystem::is_directory(std::filesystem::path(content) / "configs", ec))
    folders.push_back(std::filesystem::path(content) / "configs");
#ifdef GAME_BUILT_CONFIGS_DIR
  if (std::filesystem::is_directory(GAME_BUILT_CONFIGS_DIR, ec)) folders.push_back(GAME_BUILT_CONFIGS_DIR);
#endif
  SaveLoadData::SetResourceFolders(std::move(folders));
}

void GameStarter::Step(std::string_view what) { engine::Log::Info(std::string(kStep) + std::string(what), this); }

game::Game* GameStarter::Root() {
  game::Game* root = Game.Get();
  if (!root) engine::Log::Error(kUnassigned, this);
  return root;
}

void GameStarter::Start() {
  game::Game* root = Root();
  if (!root) return;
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
  if (!configs->ConfigLoader)
    configs->ConfigLoader = engine::Handle<ConfigLoader>(root->GetGameObject().GetComponentInChildren<ConfigLoader>());
  if (ConfigLoader* loader = configs->ConfigLoader.Get(); loader && !loader->Source())
    if (ServerManager* server = root->OnlineServer()) loader->SetSource(std::make_shared<ServerConfigSource>(server));
  if (!configs->HTCTable)
    if (auto types = SaveLoadData::LoadObjectFromJSONRes<HatToCharacterTable>("HatToCharacterTable"))
      configs->HTCTable = std::make_shared<HatToCharacterTable>(std::move(*types));
  if (!configs->WTACTable) configs->WTACTable = std::make_shared<PendingWeaponAnimTable>();
  if (Persistence* persist = root->GamePersist()) {
    engine::Handle<Persistence> store(persist);
    configs->SetVibrationSetting([store] { return store ? store->Vibration() : 0; });
  }
  if (UserManager* users = root->UserManager()) {
    // The leaderboard rule leaves the player's own name out of the bots' names.
    engine::Handle<UserManager> manager(users);
    configs->SetPlayerName([manager]() -> std::string {
      return manager && manager->User ? manager->User->Name : std::string();
    });
  }
  Waiting_ = configs->OnConfigsLoaded.Add(this, &GameStarter::OnConfigsLoaded);
  configs->BeginPlay();
}

void GameStarter::OnConfigsLoaded(bool bSuccess) {
  Waiting_.Disconnect();
  if (!bSuccess) {
    engine::Log::Error(kConfigsFailed, &GetGameObject());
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
  Waiting_ = assets->OnAssetsInitDone.Add(this, &GameStarter::OnAssetsInitDone);
  assets->Init();
}

void GameStarter::OnAssetsInitDone(bool bSuccess) {
  Waiting_.Disconnect();
  if (!bSuccess) {
    engine::Log::Error(kAssetsFailed, this);
    return;
  }
  Step("assets initialised");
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
  ads->Init(configs && configs->AdsConfig ? &*configs->AdsConfig : nullptr);
  Step("ads initialised (stand-in: no ads yet)");
}

void GameStarter::InitLocale() {
  game::Game* root = Root();
  if (!root) return;
  game::Locale* locale = root->Locale();
  if (!locale) {
    engine::Log::Error(kUnassigned, this);
    return;
  }
  Waiting_ = locale->OnInitDone.Add(this, &GameStarter::OnLocaleInitDone);
  locale->Init();
}

// 4. The connection check. Not yet built: reported as reachable at once.
void GameStarter::OnLocaleInitDone(bool bSuccess) {
  Waiting_.Disconnect();
  if (!bSuccess) {
    engine::Log::Error(kLocaleFailed, this);
    return;
  }
  Step("locale initialised (stand-in: keys as texts)");
  OnFinishCheckInternerAtStart(true);
}

// 5. Offline: the no-connection panel's OK goes on without the internet.
void GameStarter::OnFinishCheckInternerAtStart(bool IsOk) {
  game::Game* root = Root();
  if (!root) return;
  Step(IsOk ? "connection check (stand-in: not probed)" : "no connection");
  if (IsOk) {
    ContinueAfterCheckingInternet();
    return;
  }
  if (UIManager* ui = root->UI()) {
    engine::Handle<GameStarter> self(this);
    ui->ShowNoInternetBigPanel([self] {
      if (self) self->OnClickOkInNoInternetPanel();
    });
  }
}

void GameStarter::OnClickOkInNoInternetPanel() {
  game::Game* root = Root();
  if (!root) return;
  if (AnalyticsManager* analytics = root->Analytics()) analytics->PlayWithoutInternet();
  ContinueAfterCheckingInternet();
}

// 6. A new player accepts the terms first. Not yet built: no terms panel
// exists, so acceptance is taken at once.
void GameStarter::ContinueAfterCheckingInternet() {
  game::Game* root = Root();
  if (!root) return;
  game::UserManager* users = root->UserManager();
  if (!users || !users->IsHaveSavedUser()) Step("terms of use (stand-in: accepted)");
  InitAfterAcceptTermsPolicy();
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
  Waiting_ = users->OnInitDone.Add(this, &GameStarter::OnInitUserManagerDone);
  users->Init();
}

// 8. Daily missions, the second connection check (not yet built: at once)
// and the offerwall, which therefore starts before the launch.
void GameStarter::OnInitUserManagerDone(bool bSuccess) {
  Waiting_.Disconnect();
  if (!bSuccess) {
    engine::Log::Error(kUserFailed, this);
    return;
  }
  Step("user ready");
  game::Game* root = Root();
  if (!root) return;
  if (game::TaskManager* tasks = root->TaskManager()) tasks->TryToRefreshDailyMissions();
  if (AdsManager* ads = root->Ads()) ads->InitOfferwall();
  LaunchTheGame();
}

// 9. Second init, then the first scene. Not yet built: the tween system and
// the loader overlay; the scene loads at once.
void GameStarter::LaunchTheGame() {
  game::Game* root = Root();
  if (!root) return;
  Persistence* persist = root->GamePersist();
  const game::User* user = root->User();
  const bool bNewPlayer =
      persist && persist->IsFirstTimePlaying() && user && user->Stats && user->Stats->TotalBattles() == 0;
  root->InitSecond();
  // The load destroys this starter with the loading scene: nothing after it.
  if (!root->LaunchScene.empty()) {
    Step("launch: " + root->LaunchScene);
    root->LoadScene(root->LaunchScene);
    return;
  }
  Step(bNewPlayer ? "launch: first campaign map" : "launch: lobby");
  root->LoadScene(bNewPlayer ? game::Game::SceneTypes::CAMPAIGN : game::Game::SceneTypes::LOBBY);
}

}  // namespace game
