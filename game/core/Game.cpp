/*
 * Ties the managers under one root object together: it finds them, starts them, changes scenes and
 * carries match results into the user's inventory. InitFirst must run before InitSecond, which
 * works through the handles the first step filled. From then on events drive the flow: a loaded
 * scene enters at OnSceneLoaded, the lobby is set up from there, and a match controller comes in
 * through OnBrawlSceneLoaded. Lobby_ and Brawl_ record which of the two is current, so each entry
 * clears the other's handle. A finished match pays through an inventory transaction, and an XP
 * change reported by the inventory leads on to the level-up check.
 */
#include "game/core/Game.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/ReviewService.h"
#include "engine/render/Renderer.h"
#include "engine/store/KeyValueStore.h"
#include "game/battle/BrawlDataGenerator.h"
#include "game/battle/BrawlMode.h"
#include "game/core/Constants.h"
#include "game/core/GameStarter.h"
#include "game/data/ConfigLoader.h"
#include "game/data/Configs.h"
#include "game/data/Persistence.h"
#include "game/data/User.h"
#include "game/data/UserManager.h"
#include "game/framework/ExtensionMethods.h"
#include "game/framework/GachaBoxType.h"
#include "game/data/UserName.h"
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
#include "game/ui/LobbyMode.h"
#include "game/ui/OfferwallButton.h"
#include "game/ui/LocaleTextRenderer.h"
#include "game/ui/UILoaderBetween.h"
#include "game/ui/widgets/RenderSettings.h"
#include "game/ui/UIManager.h"
#include "game/ui/WatchAdsButton.h"
#include "game/ui/widgets/Widgets.h"

namespace game {

// A new manager or lobby component that scene files name needs its line here. Persistence is not
// in this list: EnsurePersistence adds one in code, because it is constructed with a store.
void RegisterGameComponents() {
  auto& r = engine::ComponentRegistry::Get();
  r.Register<Game>();
  r.Register<GameStarter>();
  r.Register<Configs>();
  r.Register<game::ConfigLoader>();
  r.Register<AssetsStorage>();
  r.Register<game::ServerManager>();
  r.Register<game::Locale>();
  r.Register<LocaleTextRenderer>();
  r.Register<game::UserManager>();
  r.Register<UserLevelController>();
  r.Register<UIManager>();
  r.Register<game::SoundManager>();
  r.Register<AnalyticsManager>();
  r.Register<AdsManager>();
  r.Register<game::TaskManager>();
  r.Register<GameNotificationsManager>();
  r.Register<CampaignController>();
  r.Register<NewEntriesController>();
  r.Register<Gacha>();
  r.Register<LobbyMode>();
  r.Register<WatchAdsButton>();
  r.Register<OfferwallButton>();
  r.Register<BrawlMode>();
  RegisterWidgetComponents();
  RegisterLoaderComponents();
}

namespace {
// Scene files name these types; registered before any scene is read.
[[maybe_unused]] const bool kRegistered = (RegisterGameComponents(), true);

// The result is wrapped in a handle at once, so a component that is not there becomes an empty
// handle that tests false.
template <class T>
engine::Handle<T> FindBelow(const engine::GameObject& root) {
  return engine::Handle<T>(root.GetComponentInChildren<T>(false));
}
}  // namespace

// Constructor and destructor are defined here because the header only forward-declares
// KeyValueStore, and the unique_ptr member needs the complete type to delete it.
Game::Game() = default;
Game::~Game() = default;

// Each getter resolves its handle at the moment of the call, so test the pointer and use it right
// away. Code that runs later should keep a handle, as LoadSceneBehindLoader does.
Configs* Game::GameConfigs() const { return GameConfigs_.Get(); }
AdsManager* Game::Ads() const { return Ads_.Get(); }
AnalyticsManager* Game::Analytics() const { return Analytics_.Get(); }
Persistence* Game::GamePersist() const { return GamePersist_.Get(); }
AssetsStorage* Game::GameAssets() const { return GameAssets_.Get(); }
game::ServerManager* Game::ServerManager() const { return ServerManager_.Get(); }
game::Locale* Game::Locale() const { return Locale_.Get(); }
game::UserManager* Game::UserManager() const { return UserManager_.Get(); }
UserLevelController* Game::UserLevelCTR() const { return UserLevelCTR_.Get(); }
UIManager* Game::UI() const { return UI_.Get(); }
game::SoundManager* Game::SoundManager() const { return SoundManager_.Get(); }
game::TaskManager* Game::TaskManager() const { return TaskManager_.Get(); }
GameNotificationsManager* Game::NotificationsManager() const { return NotificationsManager_.Get(); }
CampaignController* Game::Campaign() const { return Campaign_.Get(); }
NewEntriesController* Game::NewEntries() const { return NewEntries_.Get(); }
Gacha* Game::GachaController() const { return GachaController_.Get(); }
LobbyMode* Game::Lobby() const { return Lobby_.Get(); }
BrawlMode* Game::Brawl() const { return Brawl_.Get(); }
// The server manager component is found offline too; this getter is what hides it then, so online
// work must not go through ServerManager() directly.
game::ServerManager* Game::OnlineServer() const { return bUseServer ? ServerManager() : nullptr; }

// None also when the manager exists but holds no user yet, so a null result does not prove that
// the manager is missing.
game::User* Game::User() const {
  game::UserManager* users = UserManager();
  return users ? users->User.get() : nullptr;
}

void Game::InitFirst() {
  // The desktop's review flow opens the game's page, unless a service (a
  // test's) is installed already.
  if (!engine::IsReviewServiceInstalled())
    engine::SetReviewService(std::make_shared<engine::DesktopReviewService>(ReviewPageUrl));
  // Must come before InitGameComponents, whose search then finds the Persistence added here like
  // one placed in the scene.
  EnsurePersistence();
  InitGameComponents();
  ConnectExtensionServices();
  // Dropping the old connection first keeps a repeated start-up from handling each scene load
  // twice.
  SceneLoadedHook_.Disconnect();
  SceneLoadedHook_ = engine::SceneManager::SceneLoaded().Add(this, &Game::OnSceneLoaded);
}

namespace {
// The config hub of the registered root, or none.
const Configs* RootConfigs() { return Game::Exist() ? Game::I()->GameConfigs() : nullptr; }

// The drawable of the renderer in use; without one (a headless run that
// draws nowhere) the virtual screen.
std::pair<int, int> ScreenSize() {
  // A renderer that reports a zero width or height is treated like no renderer, so the result is
  // positive in both directions: 0 x 600 gives 1280 x 720.
  if (const engine::Renderer* renderer = engine::ActiveRenderer()) {
    int width = 0, height = 0;
    renderer->OutputSize(width, height);
    if (width > 0 && height > 0) return {width, height};
  }
  return {Game::kVirtualScreenWidth, Game::kVirtualScreenHeight};
}
}  // namespace

void Game::ConnectExtensionServices() {
  // The services look the root up at every call, so they follow whichever
  // root and config hub exist then, never one that has died.
  ExtensionServices services;
  services.ScreenSize = &ScreenSize;
  // Without a config hub the coefficient is 1, which leaves a multiplied damage as it was.
  services.DamageCoefForGun = [](std::string_view GunUID) {
    const Configs* configs = RootConfigs();
    return configs ? configs->GetDamageCoefForGun(GunUID) : 1.0f;
  };
  services.BoostByUID = [](std::string_view BoostUID) -> std::shared_ptr<BoostInfo> {
    const Configs* configs = RootConfigs();
    return configs ? configs->GetBoostByUID(BoostUID) : nullptr;
  };
  // On an unknown text the parser returns false and leaves box untouched, so the caller's earlier
  // value stays.
  services.BoxTypeParser = [](std::string_view text, std::int32_t& box) {
    GachaBoxEType kind{};
    if (!EnumTryParse(text, kind)) return false;
    box = static_cast<std::int32_t>(kind);
    return true;
  };
  ExtensionMethods::SetServices(std::move(services));
  bExtensionServicesConnected_ = true;
}

void Game::DisconnectExtensionServices() {
  // Only the root that connected them: a second root that destroys itself
  // must not cut the first one's.
  if (!bExtensionServicesConnected_) return;
  ExtensionMethods::SetServices({});
  bExtensionServicesConnected_ = false;
}

void Game::EnsurePersistence() {
  engine::GameObject& go = GetGameObject();
  if (go.GetComponentInChildren<Persistence>(false)) return;
  // The store is made before the component because Persistence is constructed from a reference to
  // it. The root keeps ownership in Store_, so replacing or resetting that member would pull the
  // store away from under the component.
  engine::FKeyValueStoreDef def;
  def.DataDir = Constants::DirectoryPath::PersistentDataPath();
  Store_ = std::make_unique<engine::KeyValueStore>(def);
  go.AddComponent<Persistence>(*Store_);
}

void Game::InitGameComponents() {
  const engine::GameObject& go = GetGameObject();
  GameConfigs_ = FindBelow<Configs>(go);
  // The hub gets its generator factory before UI and analytics run their Init below, so nothing
  // started from here meets a hub without one.
  if (GameConfigs_) GameConfigs_->SetGeneratorFactory(&BrawlDataGenerator::Make);
  GamePersist_ = FindBelow<Persistence>(go);
  GameAssets_ = FindBelow<AssetsStorage>(go);
  ServerManager_ = FindBelow<game::ServerManager>(go);
  Locale_ = FindBelow<game::Locale>(go);
  UserManager_ = FindBelow<game::UserManager>(go);
  UserLevelCTR_ = FindBelow<UserLevelController>(go);
  UI_ = FindBelow<UIManager>(go);
  // Init runs in the middle of the search. On the first start-up the root still answers null for
  // every manager looked up further down, such as sound, ads and tasks, so moving these lines
  // changes what Init can reach.
  if (UI_) UI_->Init();
  SoundManager_ = FindBelow<game::SoundManager>(go);
  Analytics_ = FindBelow<AnalyticsManager>(go);
  if (Analytics_) Analytics_->Init();
  Ads_ = FindBelow<AdsManager>(go);
  TaskManager_ = FindBelow<game::TaskManager>(go);
  NotificationsManager_ = FindBelow<GameNotificationsManager>(go);
  Campaign_ = FindBelow<CampaignController>(go);
  NewEntries_ = FindBelow<NewEntriesController>(go);
  GachaController_ = FindBelow<Gacha>(go);

  // The ads and analytics managers may be missing; every other one counts.
  const bool bAll = GameConfigs_ && GamePersist_ && GameAssets_ && ServerManager_ && Locale_ && UserManager_ &&
                    UserLevelCTR_ && UI_ && SoundManager_ && TaskManager_ && NotificationsManager_ && Campaign_ &&
                    NewEntries_ && GachaController_;
  if (!bAll) engine::Log::Error(kComponentsInitFailed, &go);

  if (Persistence* persist = GamePersist()) {
    engine::Handle<Configs> configs = GameConfigs_;
    // The source captures a handle and reads General at each call. A general config that is filled
    // in later is therefore picked up, and a hub that has died gives null instead of a dangling
    // pointer.
    persist->SetGeneralConfigSource([configs]() -> const GeneralConfig* {
      return configs && configs->General ? &*configs->General : nullptr;
    });
  }
}

void Game::InitSecond() {
  Persistence* persist = GamePersist();
  if (GameNotificationsManager* notifications = NotificationsManager()) notifications->Initialize();
  if (game::SoundManager* sound = SoundManager()) sound->Init();
  // Persistence is initialised before the VIP end date is read from it further down; keep that
  // order.
  if (persist) persist->Init();

  // The old connection may belong to the inventory of an earlier user. When there is no user or
  // inventory now, the hook stays disconnected and XP changes do not reach the root.
  ResChangeHook_.Disconnect();
  if (game::User* user = User(); user && user->Inventory) {
    ResChangeHook_ = user->Inventory->OnResChangeEvent.Add(this, &Game::OnResChangeEvent);
  }

  if (NewEntriesController* entries = NewEntries()) entries->Init();
  if (Gacha* gacha = GachaController()) gacha->Init();
  if (UserLevelController* levels = UserLevelCTR()) levels->Init();
  // Without a Persistence the date is the lowest possible one, which lies before now, so IsHasVip
  // is false.
  VipEndDate = persist ? persist->VipEndDate() : engine::DateTime::MinValue();
  if (game::TaskManager* tasks = TaskManager()) tasks->InitMSeason();
}

// ---- scenes -------------------------------------------------------------------

void Game::LoadScene(SceneTypes Type) {
  switch (Type) {
    case SceneTypes::CAMPAIGN: {
      game::User* user = User();
      // A user without stored progress, or no user at all, gets the location of a
      // default-constructed CampaignProgress.
      const CampaignProgress progress =
          user && user->CampaignProgress ? *user->CampaignProgress : CampaignProgress{};
      LoadCampaignScene(progress.Campaign, progress.Chapter);
      break;
    }
    case SceneTypes::LOBBY:
      LoadScene(std::string(Constants::Scenes::Lobby));
      break;
  }
}

void Game::LoadScene(const std::string& SceneName) {
  engine::SceneManager::LoadScene(SceneName, engine::LoadSceneMode::Single);
}

// The map is tested before it is loaded. A missing controller and a map that cannot be loaded both
// end in the same log entry, with the current scene left in place; the loader callback depends on
// that to give the scene back.
void Game::LoadCampaignScene(int CampaignIndex, int ChapterIndex) {
  if (CampaignController* campaign = Campaign()) {
    const std::string scene = campaign->GetCampaignMap(CampaignIndex, ChapterIndex);
    if (engine::SceneManager::CanLoadScene(scene)) {
      LoadScene(scene);
      return;
    }
  }
  engine::Log::Error(kSomethingWentWrong, &GetGameObject());
}

void Game::OnSceneLoaded(const std::string& SceneName, engine::LoadSceneMode) {
  // The panel stack is reset before the lobby set-up below, which may open popups; the other way
  // round the reset would hit those new panels.
  if (UIManager* ui = UI()) ui->ResetForNewScene();
  engine::Log::Info(std::string(kSceneLoaded) + SceneName, &GetGameObject());
  // Besides allowing the next scene change, clearing the flag tells the callback in
  // LoadSceneBehindLoader that its load succeeded.
  bLeavingScene_ = false;
  // Whatever scene comes next, a sale wait of the lobby left ends here.
  DropSaleWait();
  const bool bLobby = SceneName == Constants::Scenes::Lobby;
  // The lobby's large hero takes a thin outline, a match's small ones a thick one.
  if (RenderSettings* render = engine::FindFirstObjectOfType<RenderSettings>(true))
    bLobby ? render->OnLobbyScene() : render->OnBrawlScene();
  // The lobby is set up before the overlay starts to fade out, so the player does not watch it
  // being built.
  if (bLobby) OnLobbySceneLoaded();
  HideArrivalLoader(bLobby);
}

UILoaderBetween* Game::SceneLoader() { return engine::FindFirstObjectOfType<UILoaderBetween>(true); }

void Game::LoadSceneBehindLoader(SceneTypes Type) {
  // One way out of a scene: a second press while the overlay covers it
  // neither loads twice nor takes another tip.
  if (bLeavingScene_) return;
  UILoaderBetween* loader = SceneLoader();
  if (!loader) {
    LoadScene(Type);
    return;
  }
  const bool bToBrawl = Type == SceneTypes::CAMPAIGN;
  if (UIManager* ui = UI()) {
    // Asking for the index also moves the tip counter on, so it is done once per departure and
    // only after the check for a departure already under way.
    const int tip = ui->GetLoaderHelpIndex(bToBrawl);
    const game::Locale* locale = Locale();
    const std::string key = UILoaderBetween::HelpKey(tip);
    // Without a locale the key itself is shown as the text.
    loader->EnableFakeTextAndHelp(tip, locale ? locale->Get(key) : key);
  }
  bLeavingScene_ = true;
  // The fade takes time, and the root or the overlay may be gone when it ends. The callback
  // therefore holds handles and resolves them when it runs.
  engine::Handle<Game> self(this);
  engine::Handle<UILoaderBetween> overlay(loader);
  loader->Show([self, overlay, Type] {
    Game* root = self.Get();
    if (!root) return;
    root->LoadScene(Type);
    if (!root->bLeavingScene_) return;
    // Nothing loaded (logged by the load): the player gets the scene back.
    root->bLeavingScene_ = false;
    // The overlay is resolved again after the load attempt, since the raw pointer from before the
    // fade may no longer be valid.
    if (UILoaderBetween* l = overlay.Get()) l->Hide(false, false, {});
  });
}

void Game::HideArrivalLoader(bool bLobby) {
  UILoaderBetween* loader = SceneLoader();
  if (!loader) return;
  // The lobby repeats a tip only once one into a match was taken: before
  // that its counter still holds a match tip.
  const UIManager* ui = UI();
  // A match shows its tip in every case. For the lobby an index of -1 hides it and 0 or more shows
  // it.
  const bool bTip = !bLobby || (ui && ui->LoaderHelplobbyIndex >= 0);
  loader->Hide(bTip, !bLobby, {});
}

void Game::OnLobbySceneLoaded() {
  // Cleared before the popups are considered, because the sale popup refuses to open while a match
  // controller is set.
  Brawl_.Reset();
  Lobby_ = engine::Handle<LobbyMode>(engine::FindFirstObjectOfType<LobbyMode>());
  if (LobbyMode* lobby = Lobby()) lobby->Init();

  // The answer is kept for the whole method: when the rate-us popup is due, the sale popup is
  // skipped for this lobby entry, so the two do not compete.
  const bool bRateUs = CheckRateUsPanelConditions();
  if (bRateUs) {
    engine::Log::Warning(kRateUs, &GetGameObject());
    if (UIManager* ui = UI()) ui->ShowRateUsPanel(false);
  }
  if (CampaignController* campaign = Campaign()) {
    game::User* user = User();
    if (user && user->CampaignProgress) {
      bool bShowNewChapter = false;
      // The controller reports through the second argument whether a new chapter should be shown;
      // it starts false, so an untouched flag opens nothing.
      campaign->LobbySceneLoaded(*user->CampaignProgress, bShowNewChapter);
      if (bShowNewChapter)
        if (LobbyMode* lobby = Lobby()) lobby->ShowCampaign();
    }
  }
  if (!bRateUs) CheckShowSalePopup();
}

void Game::OnBrawlSceneLoaded(BrawlMode* BModeToSet) {
  Lobby_.Reset();
  DropSaleWait();
  // Set before NewGame, since OnBrawlRestart looks the match up through Brawl() and does nothing
  // without one. A null controller still clears both scene handles and then stops.
  Brawl_ = engine::Handle<BrawlMode>(BModeToSet);
  if (!BModeToSet) return;
  // Remove before adding: a controller that registers twice keeps one
  // subscription of each.
  BModeToSet->OnBrawlRestart.Remove(this, &Game::OnBrawlRestart);
  BModeToSet->OnBrawlRestart.Add(this, &Game::OnBrawlRestart);
  if (game::TaskManager* tasks = TaskManager()) {
    BModeToSet->OnBrawlRestart.Remove(tasks, &TaskManager::OnBrawlStart);
    BModeToSet->OnBrawlRestart.Add(tasks, &TaskManager::OnBrawlStart);
  }
  // The hook comes first and the campaign fills in when it gives nothing. With neither, NewGame
  // receives null.
  std::shared_ptr<const FBrawlData> data = OnBrawlSetUp ? OnBrawlSetUp(*BModeToSet) : nullptr;
  if (!data)
    if (CampaignController* campaign = Campaign()) data = campaign->GetBrawlData();
  // Starting comes last, so the subscriptions above already exist when the match announces its
  // start.
  BModeToSet->NewGame(std::move(data));
}

// ---- the match hook -----------------------------------------------------------

void Game::OnBrawlRestart(BrawlMode&) {
  // The event's own argument is ignored: only the controller registered as the current match gets
  // the result subscription.
  BrawlMode* brawl = Brawl();
  if (!brawl) return;
  // One live subscription per match: a restart that follows a start (or
  // another restart) without a match-over must not pay the next result twice.
  brawl->OnBrawlOver.Remove(this, &Game::OnBrawlOver);
  brawl->OnBrawlOver.Add(this, &Game::OnBrawlOver);
}

void Game::OnBrawlOver(int WinTeamID, int PlayerLevel) {
  if (BrawlMode* brawl = Brawl()) {
    brawl->OnBrawlOver.Remove(this, &Game::OnBrawlOver);
    // An onboarding match leaves here, after its subscription is removed, with neither a reward
    // nor a rate-us check.
    if (brawl->BrawlType() == EBrawlType::ONBOARDING) return;
  }

  const Configs* configs = GameConfigs();
  const std::optional<ResourceList> rewards =
      configs ? configs->GetRewardForBrawl(WinTeamID, PlayerLevel) : std::nullopt;
  game::User* user = User();
  if (rewards && !rewards->Data.empty() && user && user->Inventory) {
    const Reward reward(rewards->Data);
    // The final true asks for the transaction to be saved.
    user->Inventory->MakeTransaction(&reward, nullptr, true);
    // A ready user manager saved it from the transaction event already; one
    // that is not ready yet must not lose the reward.
    if (game::UserManager* users = UserManager(); users && !users->IsReady()) users->Save(true);
    // Team 0 counts as the player's side: a WinTeamID of 0 is reported as a win, 1 or any other
    // value as a loss.
    if (AnalyticsManager* analytics = Analytics())
      analytics->InventoryTransaction(reward, AnalyticsManager::CurrencyCat::reward,
                                      WinTeamID == 0 ? "win_battle" : "lose_battle");
  }

  // Checked after the reward, so that a level gained from its XP can already count towards the
  // minimum level.
  if (CheckRateUsPanelConditions()) {
    engine::Log::Warning(kRateUs, &GetGameObject());
    if (UIManager* ui = UI()) ui->ShowRateUsPanel(true);
  }
}

// ---- user ---------------------------------------------------------------------

void Game::OnResChangeEvent(const Resource& Now, const Resource&) {
  // A level-up that changes other resources comes back into this handler and stops at this test.
  if (Now.Type != ResType::XP) return;
  if (UserLevelController* levels = UserLevelCTR()) levels->TryLevelUp();
}

bool Game::SetUserName(const std::string& NewName) {
  game::User* user = User();
  if (!user) return false;
  // The name is shown to other players: a text outside the name rules is
  // refused and the old name kept.
  std::optional<std::string> name = ValidUserName(NewName);
  if (!name) {
    engine::Log::Warning(kBadUserName, this);
    return false;
  }
  user->Name = std::move(*name);
  // The manager needs no check here: User() returned a user, and it can only get one from an
  // existing user manager.
  UserManager()->Save(true);
  return true;
}

void Game::ShowDailyBonusIfNeed() {
  LobbyMode* lobby = Lobby();
  Persistence* persist = GamePersist();
  if (!lobby || !persist) return;
  const engine::DateTime last = persist->LastDailyBonusShowDate();
  // Rounds the last showing down to midnight, so the bonus follows calendar days and not 24-hour
  // spans. Shown at 18:30, the day start is 00:00 of that day and the next bonus is due at the
  // coming midnight, five and a half hours later.
  const engine::DateTime dayStart = last.AddTicks(-(last.Ticks() % engine::DateTime::TicksPerDay));
  if (engine::DateTime::Now().SecondsSince(dayStart) >= 24.0 * 3600.0) lobby->ShowDailyBonusPanel();
}

void Game::SetHasPremium(bool bRaiseEvent) {
  if (IsHasPremium) return;
  // Set before the event is raised, so a listener that calls this method again returns at once.
  IsHasPremium = true;
  if (bRaiseEvent) OnPremiumTakenEvent.Invoke();
}

void Game::OnDestroy() {
  // The scene event is static and outlives the root, so the connection is cut before the object
  // goes.
  SceneLoadedHook_.Disconnect();
  ResChangeHook_.Disconnect();
  DisconnectExtensionServices();
}

}  // namespace game
