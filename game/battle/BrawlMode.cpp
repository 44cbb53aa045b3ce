/*
 * Runs one match on a map scene, from set-up to booked result. NewGame copies the set-up record
 * into BState, builds the pool and the rules, spawns the heroes and ends in Restart, which later
 * rounds also go through. BrawOver stops play and starts a timed task that hands the result to the
 * match UI, or directly to GameOver when there is none; GameOver books it in stats, server,
 * analytics and campaign. BState is empty until NewGame; its bRunning flag gates Restart and
 * BrawOver, while bBooked_ lets GameOver book once per start.
 */
#include "game/battle/BrawlMode.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/formats/Json.h"
#include "game/battle/AIAgent.h"
#include "game/battle/BrawlPlayerSpawner.h"
#include "game/battle/BrawlPoolInitializer.h"
#include "game/battle/BrawlRules.h"
#include "game/battle/BrawlState.h"
#include "game/battle/CameraFollow.h"
#include "game/battle/Parachuting.h"
#include "game/battle/Environment.h"
#include "game/battle/MapAssets.h"
#include "game/battle/FBrawlData.h"
#include "game/battle/Hero.h"
#include "game/battle/HeroController.h"
#include "game/battle/PlayerController.h"
#include "game/battle/SafeIsland.h"
#include "game/battle/UIBrawlController.h"
#include "game/core/Game.h"
#include "game/data/BattleStats.h"
#include "game/data/Persistence.h"
#include "game/data/User.h"
#include "game/data/UserInventory.h"
#include "game/data/UserManager.h"
#include "game/data/UserStats.h"
#include "game/framework/TheObjectPool.h"
#include "game/meta/CampaignController.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/RequestNames.h"
#include "game/services/ServerManager.h"
#include "game/services/SoundManager.h"

namespace game {

// Called during static initialisation through kRegistered below. A component type that a map scene
// names has to be registered before that scene is loaded.
void RegisterBrawlComponents() {
  auto& r = engine::ComponentRegistry::Get();
  r.Register<BrawlPlayerSpawner>();
  r.Register<UIBrawlController>();
  r.Register<Environment>();
  r.Register<CameraFollow>();
  r.Register<Parachuting>();
  r.Register<PlayerController>();
  r.Register<AIController>();
  RegisterAIComponents();
  RegisterSafeIslandComponents();
  r.Register<MapAssets>();
}

namespace {
// Map scenes and the "general" templates name these types.
[[maybe_unused]] const bool kRegistered = (RegisterBrawlComponents(), true);
}  // namespace

// The last word is the running flag at the time of refusal. "False" also covers a match that was
// never set up, because BrawOver passes false when BState is empty.
std::string BrawlMode::GameOverRefusal(bool bRunning) {
  return std::string("Game over coroutine is already running or game is already end!! ") +
         (bRunning ? "True" : "False");
}

BrawlMode::BrawlMode() = default;
BrawlMode::~BrawlMode() = default;

void BrawlMode::OnCreate() {
  // Registers with the root that survives scene loads; without one (a map
  // opened on its own) there is nobody to start the match.
  if (Game::Exist()) Game::I()->OnBrawlSceneLoaded(this);
}

// Once NewGame has run, the record's type wins over BrawlType_. Before that the answer can be
// empty, so callers must check it.
std::optional<EBrawlType> BrawlMode::BrawlType() const {
  if (BState) return BState->BData->BType;
  return BrawlType_;
}

// The order matters: the state comes first because the rules, the spawner and Restart work from
// it, and Restart comes last because it expects spawned heroes. A null record or a second call
// builds nothing.
void BrawlMode::NewGame(std::shared_ptr<const FBrawlData> Data) {
  if (!Data) {
    engine::Log::Error(kNoSetUp, this);
    // Not from inside this scene's load: the root goes back on its next frame.
    if (Game::Exist())
      Game::I()->Invoke([] {
        // Checked again because the root may be gone by the time the delayed call runs. The lambda
        // captures nothing, so it does not depend on this mode still existing.
        if (Game::Exist()) Game::I()->LoadSceneBehindLoader(Game::SceneTypes::LOBBY);
      }, 0.0f);
    return;
  }
  if (BState) {
    // One set-up per scene load: a second one would spawn every hero again.
    engine::Log::Error(kSecondSetUp, this);
    return;
  }
  ++Games_;
  // Takes a single draw from the global source. Later draws for drops come from Rnd and leave the
  // global sequence alone.
  Rnd.Seed(engine::Random::Global().NextU64());
  // The state's copy: only it changes the record (an endless Duration).
  BState = std::make_unique<BrawlState>(std::make_shared<FBrawlData>(*Data));
  BPI = std::make_unique<BrawlPoolInitializer>();
  Rules = engine::Handle<BrawlRules>(BrawlRules::Init(GetGameObject(), Data->BType));
  // The rules begin before the spawner has run, so they cannot count on heroes here.
  if (BrawlRules* rules = Rules.Get()) rules->BeginPlay(*this);
  if (UIBrawlController* ui = UIBrawl.Get()) ui->Brawl = engine::Handle<BrawlMode>(this);
  if (Environment* env = Env.Get()) env->Restart();
  if (BrawlPlayerSpawner* bps = BPS.Get()) {
    bps->Brawl = engine::Handle<BrawlMode>(this);
    bps->SpawnPlayers(*BState->BData);
  }
  BPI->InitPoolForBrawl();
  InitFlyingDownAnim();
  Restart(Data->BType, true);
}

// BType only decides whether the start is reported to analytics; the UI and the state work from
// the record in BState. A running match is refused, so BrawOver has to clear bRunning first.
void BrawlMode::Restart(EBrawlType BType, bool bFirstITime) {
  if (!BState) return;
  if (BState->bRunning) {
    engine::Log::Error(kAlreadyRunning, this);
    return;
  }
  BState->BeginPlay();
  // Opens the booking again: each accepted start allows one pass through GameOver.
  bBooked_ = false;
  // On the first start NewGame has just restarted the environment and spawned the heroes, so there
  // is nothing to reset or revive.
  if (!bFirstITime) {
    if (Environment* env = Env.Get()) env->Restart();
    if (BrawlPlayerSpawner* bps = BPS.Get()) bps->ReviveAll();
  }
  if (UIBrawlController* ui = UIBrawl.Get()) {
    ui->Init(*BState->BData);
    ui->Restart(*BState);
    ui->ToggleHeroPointers();
  }
  OnBrawlRestart.Invoke(*this);
  Game* root = Game::Exist() ? Game::I() : nullptr;
  if (AnalyticsManager* analytics = root ? root->Analytics() : nullptr; analytics && BType != EBrawlType::ONBOARDING)
    analytics->StartBrawl(BState->GetHero(0));
  // Onboarding matches count as fights too, although their start is not reported above.
  if (Persistence* persist = root ? root->GamePersist() : nullptr) persist->SetNumFights(persist->NumFights() + 1);
}

// A null Cost is a free revive and needs only a user. Amount 0 is free as well but needs an
// inventory. Amount 5 must be held; it is then spent, saved and reported before the hero is
// revived. Anything else logs an error and gives false.
bool BrawlMode::PayAndRevive(const Resource* Cost) {
  Game* root = Game::Exist() ? Game::I() : nullptr;
  game::User* user = root ? root->User() : nullptr;
  BrawlPlayerSpawner* bps = BPS.Get();
  auto revive = [&] {
    if (bps) bps->RevivePlayer();
    return true;
  };
  if (user) {
    if (!Cost) return revive();
    if (user->Inventory) {
      if (Cost->Amount == 0) return revive();
      if (user->Inventory->Has(Cost)) {
        // A negative price passes the check and revives without spending.
        if (Cost->Amount >= 1) {
          const ResourceList price(*Cost);
          user->Inventory->MakeTransaction(nullptr, &price, true);
          if (game::UserManager* users = root->UserManager()) users->Save(true);
          if (AnalyticsManager* analytics = root->Analytics())
            analytics->InventoryTransaction(*Cost, AnalyticsManager::CurrencyCat::revive, "revive");
        }
        return revive();
      }
    }
  }
  engine::Log::Error(kUnableToRevive, this);
  return false;
}

void BrawlMode::ShowEmoji(EEmojiType Type, engine::Transform* T) {
  if (EmojiController* emoji = Emoji.Get()) emoji->Show(Type, T);
}

void BrawlMode::UseVipRevive() {
  if (CampaignController* c = Game::Exist() ? Game::I()->Campaign() : nullptr) c->UseVipRevive();
}

void BrawlMode::UseAdsRevive() {
  if (CampaignController* c = Game::Exist() ? Game::I()->Campaign() : nullptr) c->UseAdsRevive();
}

// WinTeamID 0 is the player's team, a negative number is a draw and any other team is a defeat.
// Only the first call for a running match counts, for instance when two deaths each report an end.
void BrawlMode::BrawOver(int WinTeamID) {
  if (BrawlOverTaskHandle.IsRunning() || !BState || !BState->bRunning) {
    engine::Log::Error(GameOverRefusal(BState && BState->bRunning), this);
    return;
  }
  if (Environment* env = Env.Get()) env->OnBrawlOver(BState->GetPlayerHero(), WinTeamID == 0);
  // Cleared before the task starts, so a further BrawOver during the wait is refused.
  BState->bRunning = false;
  BrawlOverTaskHandle = StartTask(BrawlOverTask(WinTeamID));
}

engine::Task BrawlMode::BrawlOverTask(int WinTeamID) {
  if (WinTeamID == 0) {
    Hero* player = BState->GetPlayerHero();
    HeroController* controller = player ? player->Controller.Get() : nullptr;
    if (player && controller) {
      if (HeroState* state = player->StateComp.Get()) state->SetState(HeroState::EState::WIN);
      // Input and health are switched off so that the winner stays as is during the wait. GameOver
      // enables the controller again if the run continues on the safe island.
      controller->SetEnabled(false);
      if (Health* hp = player->HPComp.Get()) hp->SetEnabled(false);
    }
    if (SoundManager* sound = Game::Exist() ? Game::I()->SoundManager() : nullptr)
      sound->PlayBrawlSound(BrawlSound::WIN_SHOUTS);
  }
  // Draws and defeats wait just as long as wins.
  co_await engine::WaitSeconds(kWinWait);
  // GameOver stops whatever this handle refers to, which would be this very task. Emptying it
  // first keeps the task from stopping itself.
  BrawlOverTaskHandle = {};
  // With a UI nothing is booked here; the UI is given the result and the hero's level. Without one
  // the result is booked at once as attempt 1.
  if (UIBrawlController* ui = UIBrawl.Get())
    ui->OnGameOver(WinTeamID, BState->GetPlayerHeroLevel());
  else
    GameOver(WinTeamID, 1);
}

BattleStats BrawlMode::GetBattleStats(int WinTeamID) const {
  BattleStats stats;
  // For example, 0 gives WIN, -1 gives DRAW and 2 gives DEFEAT.
  stats.Result = WinTeamID == 0 ? BattleResult::WIN : WinTeamID < 0 ? BattleResult::DRAW : BattleResult::DEFEAT;
  const Hero* player = BState ? BState->GetPlayerHero() : nullptr;
  const PlayerController* controller = BState ? BState->GetPlayerController() : nullptr;
  stats.Kills = player && controller ? const_cast<Hero*>(player)->Kills() : 0;
  return stats;
}

std::string BrawlMode::BattleStatsJson(const BattleStats& Stats) {
  return engine::Json::ToJson(Stats);
}

void BrawlMode::GameOver(int WinTeamID, int Attempt) {
  if (!BState) return;
  if (bBooked_) {
    engine::Log::Warning(kAlreadyBooked, this);
    return;
  }
  // Set before any of the calls below, so one that leads back here is turned away with a warning.
  bBooked_ = true;
  ++Bookings_;
  // Neither wait may come back and book again.
  BrawlOverTaskHandle.Stop();
  BrawlOverTaskHandle = {};
  if (BrawlRules* rules = Rules.Get()) rules->StopReviveWait();

  Hero* player = BState->GetHero(0);
  // This is the hero's level, passed to the OnBrawlOver listeners; it is 0 when there is no hero.
  const int UserLevel = player ? player->Level() : 0;
  const BattleStats stats = GetBattleStats(WinTeamID);
  Game* root = Game::Exist() ? Game::I() : nullptr;
  game::User* user = root ? root->User() : nullptr;
  if (user && user->Stats) user->Stats->BattleEnd(stats);
  SendBrawlResultOnServer(stats);
  if (AnalyticsManager* analytics = root ? root->Analytics() : nullptr) {
    const UIBrawlController* hud = UIBrawl.Get();
    analytics->EndBrawl(WinTeamID, Attempt, player, hud && hud->GetAutofireCondition());
  }
  CampaignController* campaign = root ? root->Campaign() : nullptr;
  const bool bCampaign = BState->BData->BrawlModeType == FBrawlData::EBrawlModeType::CAMPAIGN;
  // Must come before the test below, which reads HasNextLoc after the campaign has handled this
  // result.
  if (bCampaign && campaign) campaign->OnBrawlOver(player, WinTeamID == 0);

  // Only a campaign match reads the next-location mark: a free match after a
  // campaign run must not find it still set.
  if (WinTeamID != 0 || BState->BData->BType != EBrawlType::ROAYLE || !bCampaign || !campaign ||
      !campaign->HasNextLoc) {
    BState->OnBrawlOver();
  } else {
    // Reached only by a won royale campaign match with a next location. The state's OnBrawlOver is
    // skipped and the hero moves to the island instead.
    BState->bSafeIsland = true;
    if (HeroController* c = player ? player->Controller.Get() : nullptr) c->SetEnabled(true);
    if (player) {
      player->GetGameObject().SetActive(false);
      if (Environment* env = Env.Get()) env->TeleportToIsland(player);
      // Replaces the WIN state that BrawlOverTask set.
      if (HeroState* state = player->StateComp.Get()) state->SetState(HeroState::EState::IDLE);
    }
  }
  // Listeners come last, when the result is booked and the state has been closed or moved to the
  // island.
  OnBrawlOver.Invoke(WinTeamID, UserLevel);
}

void BrawlMode::SendBrawlResultOnServer(const BattleStats& Stats) {
  game::ServerManager* server = Game::Exist() ? Game::I()->OnlineServer() : nullptr;
  // The request runs as a task of this component, so nothing is sent while it is inactive or
  // disabled.
  if (!server || !IsActiveAndEnabled()) return;
  // The answer is not read: the result already counts locally.
  StartTask(server->PostRequest(std::string(RequestNames::BATTLE_END), BattleStatsJson(Stats), true, nullptr,
                                std::make_shared<ServerConnection::ResponseData>()));
}

void BrawlMode::OnHeroDead(engine::GameObject* GO, int InstigatorID) {
  if (!GO || !GO->IsAlive()) return;
  const engine::Vec3 p = GO->GetTransform().Position();
  TheObjectPool::PlayVFX(kHeroDeadVFX, {p.x, p.y, p.z - 1.0f}, 0.0f);
  // The draw is made for every death, even without an environment, so the sequence of Rnd does not
  // depend on one. A chance of 0 never drops a portion, since no draw is below 0. The environment
  // is looked up before the pool, so no portion is taken out with nobody to receive it.
  if (Rnd.Range(0, 100) < kHealthPortionChance)
    if (Environment* env = Env.Get())
      if (engine::GameObject* portion = TheObjectPool::Get(kHealthPortion, {p.x, p.y, p.z - 0.5f}, 0.0f))
        env->HealthPortionNew(portion);
  if (BrawlRules* rules = Rules.Get()) rules->OnHeroDead(GO->GetComponent<Hero>(), InstigatorID);
}

void BrawlMode::InitFlyingDownAnim() {
  // The intro model comes with the hero models; without the intro object there is none.
  if (!FlyDownAnimation) return;
}

}  // namespace game
