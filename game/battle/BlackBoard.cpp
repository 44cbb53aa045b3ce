/*
 * Limits stopping distances: with the default bounds, staying away turns 1 into 3 and 30 into 25,
 * while approaching turns 30 into 5.
 */
#include "game/battle/BlackBoard.h"

#include <algorithm>

namespace game {

float BlackBoard::ClampToEnemy(float Value) const { return std::clamp(Value, MinDistanceToEnemy, MaxDistanceToEnemy); }

float BlackBoard::ClampToObject(float Value) const {
  return std::clamp(Value, MinDistanceToObject, MaxDistanceToObject);
}

void BlackBoard::SetStopDistance(bool bStayAway, float Value) {
  StopDistance_ = bStayAway ? ClampToEnemy(Value) : ClampToObject(Value);
}

}  // namespace game
