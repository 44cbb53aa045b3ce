/*
 * Turns set-up entries into controller and hero pairs wired to the match, and later puts the same
 * pairs back into play. SpawnPlayers takes each entry through SpawnController, SpawnHero and
 * InitPawnAndController, which registers the pair in the match state, then adds visuals and bullet
 * pool amounts. The match controller must therefore have its BState before spawning, and its BPI
 * if bullets are to be pooled. ReviveAll and RevivePlayer find the pairs again through that state
 * by player ID, where 0 is the local player with camera and HUD, and other IDs are bots.
 */
#include "game/battle/BrawlPlayerSpawner.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/battle/AIAgent.h"
#include "game/battle/BrawlMode.h"
#include "game/battle/BrawlPoolInitializer.h"
#include "game/battle/BrawlRules.h"
#include "game/battle/BrawlState.h"
#include "game/battle/BrawlPPController.h"
#include "game/battle/CameraFollow.h"
#include "game/battle/Environment.h"
#include "game/battle/FBrawlData.h"
#include "game/battle/Hero.h"
#include "game/battle/HeroVisuals.h"
#include "game/battle/HeroController.h"
#include "game/battle/PlayerController.h"
#include "game/battle/UIBrawlController.h"
#include "game/battle/UIHero.h"
#include "game/core/Constants.h"
#include "game/core/Game.h"
#include "game/data/GunConfig.h"
#include "game/services/AssetsStorage.h"
#include "game/services/SoundManager.h"

namespace game {

engine::TemplateRef BrawlPlayerSpawner::Find(std::string_view Name, std::string_view Bundle) const {
  // A source that was handed in replaces the asset storage completely; there is no fallback when
  // it returns an empty reference.
  if (Templates) return Templates(Name, Bundle);
  AssetsStorage* assets = Game::Exist() ? Game::I()->GameAssets() : nullptr;
  return assets ? assets->GetTemplate(Name, Bundle) : engine::TemplateRef{};
}

void BrawlPlayerSpawner::SpawnPlayers(const FBrawlData& Data) {
  for (const FBrawlHero& entry : Data.Players)
    if (!SpawnPlayer(entry)) engine::Log::Error(kUnableToSpawn, &GetGameObject());
  // Runs after the loop because it changes the levels of heroes already listed in the match state.
  if (Data.BrawlModeType == FBrawlData::EBrawlModeType::CAMPAIGN) CampaignAfterSpawnRoutine();
}

bool BrawlPlayerSpawner::SpawnPlayer(const FBrawlHero& BHeroInfo) {
  HeroController* controller = SpawnController(Constants::AssetNames::ControllerName(BHeroInfo.PlayerID));
  return controller && SpawnAndInitHero(controller, BHeroInfo, 0);
}

HeroController* BrawlPlayerSpawner::SpawnController(std::string_view Name) {
  const engine::TemplateRef t = Name.empty() ? engine::TemplateRef{} : Find(Name, kGeneralBundle);
  engine::GameObject* go = t.Empty() ? nullptr : t.Instantiate(&GetTransform());
  HeroController* controller = go ? go->GetComponent<HeroController>() : nullptr;
  if (!controller) engine::Log::Error(kSomethingWrong, this);
  return controller;
}

Hero* BrawlPlayerSpawner::SpawnHero(std::string_view Name) {
  BrawlMode* brawl = Brawl.Get();
  Environment* env = brawl ? brawl->Env.Get() : nullptr;
  // Without an arena or a match state the hero starts at the default position instead of failing.
  const engine::Vec3 at = env && brawl->BState ? env->GetSpawnPos(brawl->BState->GetPlayerPos()) : engine::Vec3{};
  const engine::TemplateRef t = Name.empty() ? engine::TemplateRef{} : Find(Name, kGeneralBundle);
  engine::GameObject* go = t.Empty() ? nullptr : t.Instantiate(at, 0.0f);
  Hero* hero = go ? go->GetComponent<Hero>() : nullptr;
  if (!hero) engine::Log::Error(kSomethingWrong, this);
  return hero;
}

bool BrawlPlayerSpawner::SpawnAndInitHero(HeroController* HC, const FBrawlHero& BHeroInfo, int HeroLevel) {
  Hero* pawn = SpawnHero(Constants::AssetNames::BP_Hero);
  // InitPawnAndController refuses before it registers or subscribes anything, so the match state
  // holds no trace of the two objects destroyed here.
  if (!InitPawnAndController(pawn, HC, BHeroInfo)) {
    // Nothing half-made stays in the scene.
    if (pawn) engine::Destroy(&pawn->GetGameObject());
    if (HC) engine::Destroy(&HC->GetGameObject());
    return false;
  }
  // The model, gun, hat and footprints, once per match set-up.
  if (!HeroVisuals::Spawn(*pawn, BHeroInfo, Templates)) engine::Log::Warning(kNoVisuals, &pawn->GetGameObject());
  BrawlMode* brawl = Brawl.Get();
  // Only amounts are collected here; the pools themselves are made later by InitPoolForBrawl, when
  // the sums over the heroes are known.
  if (brawl && brawl->BPI && BHeroInfo.Gun) brawl->BPI->AddBulletRelatedTemplatesToPool(*BHeroInfo.Gun, BHeroInfo.Gun->Type);
  if (HeroLevel > 0) pawn->IncreaseLevel(HeroLevel, 0);
  return true;
}

bool BrawlPlayerSpawner::InitPawnAndController(Hero* HPawn, HeroController* HControlller,
                                               const FBrawlHero& BHeroInfo) {
  BrawlMode* brawl = Brawl.Get();
  if (!HPawn || !HControlller || !brawl || !brawl->BState) return false;
  HPawn->BeginPlay(BHeroInfo, HControlller);
  // The match's hurt effect, damage sound and haptics (a test's own stays).
  if (Health* hp = HPawn->HPComp.Get(); hp && !hp->Feedback) hp->Feedback = MatchFeedback::Shared();
  // Removing before adding keeps a single subscription however often this runs, so one death is
  // not reported twice.
  HControlller->EventOnPawnDead.Remove(brawl, &BrawlMode::OnHeroDead);
  HControlller->EventOnPawnDead.Add(brawl, &BrawlMode::OnHeroDead);
  brawl->BState->HControllers.emplace_back(HControlller);
  brawl->BState->AddHero(HPawn);
  // Player 0 alone gets the camera and the HUD controls; other IDs get an AI agent further down.
  if (BHeroInfo.PlayerID == 0) {
    SetCameraFollowObject(HPawn->GetGameObject());
    if (UIBrawlController* ui = brawl->UIBrawl.Get()) {
      ui->InitUILevel(HPawn);
      ui->InitFireButton(HPawn);
      ui->InitEmojiPanel(HPawn);
    }
    if (auto* player = dynamic_cast<PlayerController*>(HControlller)) player->UIBrawl = brawl->UIBrawl;
  }
  if (brawl->BState->BData) HControlller->PostInitApplyBoosts(brawl->BState->BData->BrawlModeType);
  // A bot whose agent cannot be made is logged but stays in the match, since the hero and
  // controller are already registered.
  if (BHeroInfo.PlayerID != 0 && !AddAIAgent(HPawn, HControlller))
    engine::Log::Error(kCantAddAgent, &HPawn->GetGameObject());
  if (engine::GameObject* heroes = HeroesContainer.Get()) HPawn->GetTransform().SetParent(&heroes->GetTransform(), true);
  if (engine::GameObject* controllers = ControllersContainer.Get())
    HControlller->GetTransform().SetParent(&controllers->GetTransform(), true);
  return true;
}

bool BrawlPlayerSpawner::AddAIAgent(Hero* HPawn, HeroController* HControlller) {
  BrawlMode* brawl = Brawl.Get();
  if (!HPawn || !brawl || !brawl->BState || !brawl->BState->BData) return false;
  const engine::TemplateRef t = Find(Constants::AssetNames::BP_AIAGENT, kGeneralBundle);
  engine::GameObject* go = t.Empty() ? nullptr : t.Instantiate();
  AIAgent* agent = go ? go->GetComponent<AIAgent>() : nullptr;
  if (!agent) {
    if (go) engine::Destroy(go);
    return false;
  }
  // The bots' first decisions spread over one second.
  const int players = static_cast<int>(brawl->BState->BData->Players.size());
  // With 5 players the step is 1/4, so bots 1 to 4 start at 0.25, 0.5, 0.75 and 1. A lone player
  // gets 0, which avoids dividing by zero.
  float offset = players > 1 ? 1.0f / static_cast<float>(players - 1) * static_cast<float>(HPawn->PlayerID()) : 0.0f;
  // IDs are expected to run from 0 to the player count minus one. With 3 players, ID 5 gives 2.5,
  // which is logged and wrapped to 0.5.
  if (offset > 1.0f || offset < 0.0f) {
    engine::Log::Error("Gotcha! Offset: " + std::to_string(offset) + "  PlayerID: " + std::to_string(HPawn->PlayerID()) +
                           " ",
                       this);
    offset = std::fmod(offset, 1.0f);
    engine::Log::Error("Gotcha! AfterOffset: " + std::to_string(offset), this);
  }
  agent->InitialFreqOffset = offset;
  // Each agent takes one draw from the match's source, so its seed depends on the match seed and
  // on the draws made before it, spawn order included.
  agent->Rnd.Seed(brawl->Rnd.NextU64());
  // The agent binds the pawn to its navigation agent (when on a mesh).
  if (auto* bot = dynamic_cast<AIController*>(HControlller)) bot->AI = agent;
  agent->BeginPlay(HPawn);
  return true;
}

void BrawlPlayerSpawner::SetCameraFollowObject(engine::GameObject& GO) {
  CameraFollow* follow = CamFollow.Get();
  if (!follow) {
    engine::Log::Error(kNoCamFollow, this);
    return;
  }
  follow->Follow(&GO);
}

void BrawlPlayerSpawner::CampaignAfterSpawnRoutine() {
  BrawlMode* brawl = Brawl.Get();
  if (!brawl || !brawl->BState) return;
  const int h = CarriedOverLevel ? CarriedOverLevel() : 0;
  // Rounding up gives bots at least one level for any positive product: a modifier of 0.5 and a
  // carried level of 3 give 2. Bots then rise by 2 while the player is set to 3. A result below 1
  // leaves the heroes, the player included, at their spawned level.
  const int delta = static_cast<int>(std::ceil(brawl->BState->BData->AILevelModifier * static_cast<float>(h)));
  if (delta < 1) return;
  for (const auto& handle : brawl->BState->HeroesInBrawl) {
    Hero* hero = handle.Get();
    if (!hero) continue;
    if (hero->PlayerID() != 0)
      hero->IncreaseLevel(delta, 0);
    else
      hero->SetLevel(h);
  }
}

// Restarts the controller, then the pawn, then the bot's agent, the order of the first spawn. An
// entry without a controller or pawn is skipped, so a player that failed to spawn stays out.
void BrawlPlayerSpawner::ReviveAll() {
  BrawlMode* brawl = Brawl.Get();
  if (!brawl || !brawl->BState) return;
  BrawlState& state = *brawl->BState;
  Environment* env = brawl->Env.Get();
  for (const FBrawlHero& entry : state.BData->Players) {
    HeroController* controller = state.GetControllerByID(entry.PlayerID);
    if (controller) controller->Restart();
    Hero* pawn = controller ? controller->Pawn.Get() : nullptr;
    if (!pawn) continue;
    if (BrawlRules* rules = brawl->Rules.Get()) rules->UnsubsFromDeadEvent(pawn);
    // The hero is moved while its object has yet to be activated, so it does not reappear where it
    // died.
    pawn->GetTransform().SetPosition(env ? env->GetSpawnPos(state.GetPlayerPos()) : engine::Vec3{});
    pawn->GetGameObject().SetActive(true);
    pawn->BeginPlay(entry, controller);
    if (auto* bot = dynamic_cast<AIController*>(controller))
      if (AIAgent* agent = bot->AI.Get()) agent->BeginPlay(pawn);
    if (UIHero* ui = pawn->UI.Get()) ui->GetGameObject().SetActive(true);
    controller->EventOnPawnDead.Remove(brawl, &BrawlMode::OnHeroDead);
    controller->EventOnPawnDead.Add(brawl, &BrawlMode::OnHeroDead);
  }
}

void BrawlPlayerSpawner::RevivePlayer() {
  BrawlMode* brawl = Brawl.Get();
  BrawlState* state = brawl ? brawl->BState.get() : nullptr;
  // Needs an open revive in a running match. The flag is cleared below, so a second call does
  // nothing.
  if (!state || !state->bReviving || !state->bRunning) return;
  HeroController* controller = state->GetControllerByID(0);
  Hero* pawn = controller ? controller->Pawn.Get() : nullptr;
  if (!pawn) return;
  controller->SetEnabled(true);
  // The object is made active before Revive works on the pawn.
  pawn->GetGameObject().SetActive(true);
  controller->EventOnPawnDead.Remove(brawl, &BrawlMode::OnHeroDead);
  controller->EventOnPawnDead.Add(brawl, &BrawlMode::OnHeroDead);
  pawn->Revive();
  if (UIHero* ui = pawn->UI.Get()) ui->GetGameObject().SetActive(true);
  controller->ApplyBoost(kInvincible, false, 0);
  state->bReviving = false;
  if (UIBrawlController* ui = brawl->UIBrawl.Get()) ui->UpdateAliveKills();
  if (SoundManager* sound = Game::Exist() ? Game::I()->SoundManager() : nullptr) sound->PlayBrawlSound(BrawlSound::REVIVE);
  // The match may already be decided in the player's favour once the player is back; team 0 is
  // booked as a win, so the end starts at once.
  if (state->IsGameEnd() == 0) brawl->BrawOver(0);
}

}  // namespace game
