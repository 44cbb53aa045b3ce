#pragma once
// Bullet: a flying shot, a trigger on layer 12. Built so far: what a struck
// hero reads and tells it; flight, bounces and pooling come with the guns.
#include "engine/core/Math.h"
#include "game/battle/CollisionLayer.h"

namespace game {

class Bullet : public CollisionLayer {
 public:
  // The shooter's team; -1 until launched.
  int TeamID = -1;

  int Layer() const override { return Constants::Layers::Bullet; }

  // A hero whose body the bullet entered: its player identifier, the unit
  // normal from the contact point towards the bullet, and the contact point
  // on the hero's collider. The bullet decides to bounce or pass.
  virtual void OnHeroTrigger(int /*HeroID*/, engine::Vec2 /*Normal*/, engine::Vec2 /*ContactPoint*/) {}
};

}  // namespace game
