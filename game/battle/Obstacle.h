#pragma once
// Obstacle: a wall or prop that bullets meet (layer Obstacle). It tells a
// bullet that enters it where it hit and which way is out; the bullet
// bounces, passes or stops.
//
// Rules:
// - Its body is made kinematic, weightless and frozen before its first
//   frame, so its collider is static.
// - Contact point: the point of its collider nearest the bullet; normal:
//   from there towards the bullet, zero when the bullet is already inside.
#include "engine/physics/TriggerListener2D.h"
#include "game/battle/CollisionLayer.h"

namespace game {

class Obstacle : public CollisionLayer, public engine::ITriggerListener2D {
 public:
  int Layer() const override { return Constants::Layers::Obstacle; }
  void OnTriggerEnter2D(engine::Collider2D& Other) override;

 protected:
  void Start() override;
};

}  // namespace game
