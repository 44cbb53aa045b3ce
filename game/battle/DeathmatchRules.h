#pragma once
// DeathmatchRules: the timed match (DEATHMATCH, OTHER, ONBOARDING). Bots
// always respawn; the time-out is a win; the player's death counts by the
// share of the time that has passed: before 35 % lost (1), before 85 %
// held out (-1), later won (0).
#include "game/battle/BrawlRules.h"

namespace game {

class DeathmatchRules : public BrawlRules {
 public:
  static constexpr float kLostShare = 0.35f;
  static constexpr float kHeldOutShare = 0.85f;
  // Time left from which the revive offer includes the ad.
  static constexpr float kAdTime = 45.0f;

  void RulesUpdate() override;
  void OnDestroyAIHero(Hero* AIHero) override;
  int GetWinTeamID(int WinTeamID) const override;
  bool HasTimeFoAd() const override;
};

}  // namespace game
