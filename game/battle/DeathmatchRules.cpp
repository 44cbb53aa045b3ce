/*
 * Ends a running match as a win when its time is out, holding back while a revive is in progress,
 * and grades a lost match by the share of time played.
 */
#include "game/battle/DeathmatchRules.h"

#include "game/battle/BrawlMode.h"
#include "game/battle/BrawlState.h"

namespace game {

void DeathmatchRules::RulesUpdate() {
  BrawlRules::RulesUpdate();
  if (State && State->RemainedTime <= 0.0f && State->bRunning && !State->bReviving)
    if (BrawlMode* brawl = Brawl.Get()) brawl->BrawOver(0);
}

void DeathmatchRules::OnDestroyAIHero(Hero* AIHero) { ReviveAsANewSpawnedHero(AIHero); }

int DeathmatchRules::GetWinTeamID(int WinTeamID) const {
  if (WinTeamID == 0 || WinTeamID == BrawlMode::kGiveUp || !State) return WinTeamID;
  // With a Duration of 120 s, a death at 30 s (0.25) gives 1, at 90 s (0.75) gives -1, and at 110
  // s (about 0.92) gives 0.
  const float r = State->ElapsedTime / State->BData->Duration;
  if (r < kLostShare) return 1;
  if (r < kHeldOutShare) return -1;
  return 0;
}

bool DeathmatchRules::HasTimeFoAd() const {
  return State && State->BData->Duration - State->ElapsedTime >= kAdTime;
}

}  // namespace game
