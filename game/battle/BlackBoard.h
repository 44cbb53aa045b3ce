#pragma once
// BlackBoard: what a bot knows at one brain tick - its own health share and
// gun, the enemy and pickups in sight - and what the decision tree leaves
// for the next state: where to go and how close to stop.
//
// Rules:
// - Made new for every start of the decision tree, for the pawn's gun type.
// - Clear runs before every refresh of the inputs: the destination is
//   forgotten (zero point, no object) and the stopping distance is 0.1.
// - Distances to enemies are clamped to [MinDistanceToEnemy,
//   MaxDistanceToEnemy], to objects to [MinDistanceToObject,
//   MaxDistanceToObject].
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/data/Enums.h"

namespace engine {
class GameObject;
}

namespace game {

struct BlackBoard {
  static constexpr float kClearedStopDistance = 0.1f;

  explicit BlackBoard(GunType Type = GunType::NONE) : EGunType(Type) {}

  float HPPercent = 0.0f;
  float GunRange = 0.0f;
  bool bCanFire = false;
  GunType EGunType = GunType::NONE;
  engine::Handle<engine::GameObject> NearestEnemy;
  engine::Handle<engine::GameObject> NearestHeal;
  engine::Handle<engine::GameObject> NearestXP;
  engine::Vec3 MoveToPoint;
  engine::Handle<engine::GameObject> MoveToObject;  // the object whose transform is the destination
  float MaxDistanceToEnemy = 25.0f;
  float MinDistanceToEnemy = 3.0f;
  float MaxDistanceToObject = 5.0f;
  float MinDistanceToObject = 0.1f;

  float StopDistance() const { return StopDistance_; }
  void SetStopDistanceValue(float Value) { StopDistance_ = Value; }

  void Clear() {
    MoveToPoint = {};
    StopDistance_ = kClearedStopDistance;
    MoveToObject = {};
  }

  // Value clamped to the enemy range when staying away, else the object range.
  void SetStopDistance(bool bStayAway, float Value);
  float ClampToEnemy(float Value) const;
  float ClampToObject(float Value) const;

 private:
  float StopDistance_ = 0.0f;
};

}  // namespace game
