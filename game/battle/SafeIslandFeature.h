#pragma once
// SafeIslandFeature: one trigger zone of the safe island. A hero's body
// walking in asks its island for the zone's offer (or the exit).
//
// Scene set-up: the zone's object carries a 2D collider (a trigger) and
// this component with
//   Type     0 SKILL (one more boost choice), 1 HEAL (one more heal),
//            2 EXIT (leave for the next location)
//   SIsland  the SafeIsland component of the map (usually the zone's
//            parent object's)
// The zone sits on the pickup layer, which meets hero bodies.
//
// Rules:
// - Only a collider whose object carries a Hero reacts; a zone without an
//   island does nothing.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/physics/TriggerListener2D.h"
#include "game/battle/CollisionLayer.h"

namespace game {

class SafeIsland;

class SafeIslandFeature : public CollisionLayer, public engine::ITriggerListener2D {
 public:
  enum class ESafeIslandFeature : int { SKILL = 0, HEAL = 1, EXIT = 2 };

  ESafeIslandFeature Type = ESafeIslandFeature::SKILL;
  engine::Handle<SafeIsland> SIsland;

  template <class A>
  void Reflect(A& a) {
    a.Field("Type", Type);
    a.Field("SIsland", SIsland);
  }

  int Layer() const override { return Constants::Layers::PickupItem; }
  void OnTriggerEnter2D(engine::Collider2D& Other) override;
};

}  // namespace game
