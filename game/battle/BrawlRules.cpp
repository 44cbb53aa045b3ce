/*
 * Carries a hero's death through to its result for the match: credit to the killer, removal, a
 * bot's respawn or the end of play. BeginPlay has to run first, because it supplies the Brawl,
 * UIBrawl and State that the later steps look up and mostly skip when null. OnHeroDead then drives
 * the steps in a fixed order. If the player falls while others live, a coroutine waits before the
 * UI shows a revive offer or the game-over screen, and State->bReviving holds back further end
 * checks meanwhile.
 */
#include "game/battle/BrawlRules.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/battle/AIAgent.h"
#include "game/battle/AIController.h"
#include "game/battle/BrawlMode.h"
#include "game/battle/BrawlState.h"
#include "game/battle/DeathmatchRules.h"
#include "game/battle/Environment.h"
#include "game/battle/Hero.h"
#include "game/battle/HeroController.h"
#include "game/battle/UIBrawlController.h"
#include "game/battle/UIHero.h"
#include "game/core/Game.h"
#include "game/services/SoundManager.h"

namespace game {

BrawlRules* BrawlRules::Init(engine::GameObject& ParentGO, EBrawlType BrawlType) {
  if (BrawlType != EBrawlType::ROAYLE) return ParentGO.AddComponent<DeathmatchRules>();
  return ParentGO.AddComponent<BrawlRules>();
}

void BrawlRules::BeginPlay(BrawlMode& BModeToSet) {
  Brawl = engine::Handle<BrawlMode>(&BModeToSet);
  UIBrawl = BModeToSet.UIBrawl;
  State = BModeToSet.BState.get();
}

void BrawlRules::RulesUpdate() {
  if (State) State->UpdateTimers();
}

void BrawlRules::OnHeroDead(Hero* HComp, int InstigatorID) {
  AddXPForKill(InstigatorID);
  if (State) State->IncreaseKillsCount(InstigatorID, 1);
  // Must come before DestroyHero, which may revive a bot and subscribe it again. In the other
  // order this would remove the new subscription, and the bot's next death would not reach
  // BrawlMode::OnHeroDead.
  UnsubsFromDeadEvent(HComp);
  DestroyHero(HComp);
  if (UIBrawlController* ui = UIBrawl.Get()) ui->OnHeroDead(HComp, InstigatorID);
  OnHeroDeadCheckCombatState(HComp);
}

void BrawlRules::AddXPForKill(int InstigatorID) {
  Hero* killer = State ? State->GetHero(InstigatorID) : nullptr;
  HeroController* c = killer ? killer->Controller.Get() : nullptr;
  if (c) c->ApplyBoost(kHeroKillExperience, false, -1);
}

void BrawlRules::UnsubsFromDeadEvent(Hero* HComp) {
  HeroController* c = HComp && State ? State->GetControllerByID(HComp->PlayerID()) : nullptr;
  BrawlMode* brawl = Brawl.Get();
  if (!c || !brawl) {
    engine::Log::Error(kUnsubsError, this);
    return;
  }
  c->EventOnPawnDead.Remove(brawl, &BrawlMode::OnHeroDead);
}

void BrawlRules::DestroyHero(Hero* HComp) {
  if (!HComp) {
    engine::Log::Error(kSomethingWrong, this);
    return;
  }
  if (SoundManager* sound = Game::Exist() ? Game::I()->SoundManager() : nullptr)
    sound->PlayBrawlSFXSound(BrawlSound::DEATH, HComp->GetTransform().Position());
  HComp->NotQuiteEndPlay();
  if (HComp->PlayerID() != 0) OnDestroyAIHero(HComp);
}

void BrawlRules::OnDestroyAIHero(Hero* AIHero) {
  if (UIBrawlController* ui = UIBrawl.Get()) ui->ToggleHeroPointers();
  // PlayersLimits.I2 caps spawns over the whole match, not heroes alive at once. With a limit of
  // 10 and 9 spawned, this bot returns and the count becomes 10; the next bot to die stays down.
  if (State && State->bRunning && State->SpawnedPlayersAmount < State->BData->PlayersLimits.I2) {
    ReviveAsANewSpawnedHero(AIHero);
    ++State->SpawnedPlayersAmount;
  } else if (UIBrawlController* ui = UIBrawl.Get()) {
    if (AIHero) ui->TrackEnemy(nullptr, &AIHero->GetTransform(), false);
  }
}

void BrawlRules::ReviveAsANewSpawnedHero(Hero* AIHero) {
  if (!State || !State->bRunning || !AIHero) return;
  BrawlMode* brawl = Brawl.Get();
  AIHero->GetGameObject().SetActive(true);
  if (Environment* env = brawl ? brawl->Env.Get() : nullptr)
    AIHero->GetTransform().SetPosition(env->GetSpawnPos(State->GetPlayerPos()));
  // The brain first: it puts the bot's navigation agent where the pawn now is.
  if (auto* bot = dynamic_cast<AIController*>(AIHero->Controller.Get()))
    if (AIAgent* agent = bot->AI.Get()) agent->BeginPlay(AIHero);
  AIHero->Revive();
  if (HeroController* c = AIHero->Controller.Get(); c && brawl) {
    // Removing first keeps a single subscription even if one is still there; a doubled one would
    // run the death steps twice.
    c->EventOnPawnDead.Remove(brawl, &BrawlMode::OnHeroDead);
    c->EventOnPawnDead.Add(brawl, &BrawlMode::OnHeroDead);
  }
  if (UIHero* ui = AIHero->UI.Get()) ui->GetGameObject().SetActive(true);
  // A respawned bot keeps up with the player: at least its share of the player's level.
  const int target = static_cast<int>(std::ceil(State->BData->AILevelModifier * State->GetPlayerHeroLevel()));
  // Levels are only raised, never lowered. With a modifier of 0.5 and the player at level 7, 3.5
  // rounds up to 4: a bot at level 2 gains 2, one at level 6 keeps its level.
  if (AIHero->Level() < target) AIHero->IncreaseLevel(target - AIHero->Level(), 0);
}

void BrawlRules::OnHeroDeadCheckCombatState(Hero* HComp) {
  if (!State || State->bReviving) return;
  if (!HComp) {
    engine::Log::Error(kHeroNull, this);
    return;
  }
  BrawlMode* brawl = Brawl.Get();
  if (!brawl) return;
  const int id = State->IsGameEnd();
  if (id == 0) {
    brawl->BrawOver(GetWinTeamID(0));
  } else if (HComp->PlayerID() == 0) {
    // With the player dead and bots 3 and 5 alive in that spawn order, id is 3. A refused revive
    // wait ends the match at once with the same result.
    const int r = GetWinTeamID(id);
    if (!PlayerReviveChance(r)) brawl->BrawOver(r);
  }
}

bool BrawlRules::PlayerReviveChance(int WinTeamID) {
  if (ReviveTaskHandle.IsRunning() || (State && State->bReviving)) {
    engine::Log::Error(BrawlMode::GameOverRefusal(State && State->bRunning), this);
    return false;
  }
  ReviveTaskHandle = StartTask(PlayerReviveTask(WinTeamID));
  return true;
}

engine::Task BrawlRules::PlayerReviveTask(int WinTeamID) {
  State->bReviving = true;
  co_await engine::WaitSeconds(kReviveWait);
  // Dropped before the UI calls, so a StopReviveWait reached from them finds an empty handle and
  // does not stop the coroutine still running here.
  ReviveTaskHandle = {};
  UIBrawlController* ui = UIBrawl.Get();
  if (!ui || !State) co_return;
  const int level = State->GetPlayerHeroLevel();
  // Time is judged after the wait, not at the death: a player who falls with 12 seconds left has
  // about 9.5 here and gets no offer.
  if (!State->bRunning ||
      (State->BData->BType == EBrawlType::DEATHMATCH && State->RemainedTime < kNoReviveOfferTime))
    ui->OnGameOver(WinTeamID, level);
  else
    ui->ShowRevive(WinTeamID, level, HasTimeFoAd());
}

void BrawlRules::StopReviveWait() {
  ReviveTaskHandle.Stop();
  ReviveTaskHandle = {};
}

}  // namespace game
