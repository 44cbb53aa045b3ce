#pragma once
// BehaviourTree: the bot's decision at one brain tick. It reads the
// blackboard's inputs and leaves there where the chosen state goes and how
// close it stops; the brain restarts that state.
//
// Rules:
// - Critical (low health, unless berserk) bots pick up a heal, else run from
//   an enemy while firing, else pick up anything, else follow the player.
//   Others follow the player when it is far (squared distance above 500),
//   else aim at an enemy when the gun is ready, else pick up (heals only
//   below 90 % health), else wander to a safe point 5 away.
// - Fire range is a band of the gun range: closer than MinFireDistance
//   (at least 1.5 units) is too close, beyond MaxFireDistance too far.
// - Points come from the navigation mesh within 500 units; no mesh point
//   gives the zero vector.
// - The player, the safe circle and the arena's safe move are looked up
//   through the root's match; a tree without them sees no player, every
//   point safe and a random move offset.
#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/battle/AIAgent.h"
#include "game/battle/BlackBoard.h"

namespace engine {
class GameObject;
}

namespace game {

class AIStateBase;
class Hero;

class BehaviourTree : public engine::Component {
 public:
  static constexpr float kFollowSqrDistance = 500.0f;
  static constexpr float kSafeMoveRange = 5.0f;
  static constexpr float kObjectStopDistance = 0.25f;
  static constexpr float kMinTooClose = 1.5f;
  static constexpr float kSampleDistance = 500.0f;

  std::shared_ptr<BlackBoard> BB;
  engine::Handle<AIAgent> Parent;
  float MinFireDistance = 0.1f;
  float MaxFireDistance = 1.1f;
  AIAgent::EState CurrentState = AIAgent::EState::NONE;

  template <class A>
  void Reflect(A& a) {
    a.Field("MinFireDistance", MinFireDistance);
    a.Field("MaxFireDistance", MaxFireDistance);
  }

  void BeginPlay(AIAgent* ParentToSet);
  void EndPlay() {}
  AIAgent::EState UpdateState(AIStateBase* CurrentAIState);
  engine::Vec3 AISafePointInRange(float Range, engine::Vec3 PreferedDirection);
  virtual bool IsPositionInsideSafeRadius(engine::Vec3 Pos) const;

  // -1 too close, 0 in range, 1 too far (and -1 for the zero vector).
  int IsObjectInFireRange(engine::Vec3 Pos) const;

 protected:
  // The player's hero of the running match, or none.
  virtual Hero* PlayerHero() const;
  // The arena's offset from Pos towards a safe point; none without an arena.
  virtual std::optional<engine::Vec3> ArenaSafeMoveOffset(engine::Vec3 Pos, float Range,
                                                          engine::Vec3 PreferedDirection) const;

 private:
  bool IsCritical();
  AIAgent::EState CriticalSubtree();
  AIAgent::EState NormalSubtree();
  AIAgent::EState FollowPlayerIfTooFar();
  AIAgent::EState InitPickupState(engine::GameObject* Target);
  AIAgent::EState AutoAimingNearestEnemy();
  void SmartMoveToState();
  const AIInfo& Props() const;
  engine::Vec3 AgentPosition() const;
  engine::Random& Rnd();
  engine::Random OwnRandom_;
};

}  // namespace game
