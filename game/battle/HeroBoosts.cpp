#include "game/battle/HeroBoosts.h"

#include "engine/loop/Time.h"
#include "game/battle/BattleMath.h"

namespace game {

Hero::ABoostImplementation::ABoostImplementation(BoostInfo BData, int InstigatorIDToSet)
    : InstigatorID(InstigatorIDToSet), Data(std::move(BData)) {
  // No values make a one-time boost.
  Duration = Data.FVals.empty() ? 0.0f : Data.FVals[0];
  bTicking = Duration > 0.0f;
  bOneTime = Approximately(Duration, 0.0f);
}

void Hero::ABoostImplementation::OnAdd(Hero* Aim) {
  Owner = Aim;
  StartTime = static_cast<float>(engine::Time::TimeSinceLevelLoad());
}

}  // namespace game
