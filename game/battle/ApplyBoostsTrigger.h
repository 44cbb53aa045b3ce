#pragma once
// ApplyBoostsTrigger: an area that gives its boosts to every hero of
// another team whose health enters it (a grenade's blast sets TeamID to its
// thrower's, so the thrower's side is spared).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/TriggerListener2D.h"

namespace game {

class Hero;

class ApplyBoostsTrigger : public engine::Component, public engine::ITriggerListener2D {
 public:
  std::vector<std::string> BoostsUIDs;
  int TeamID = -1;

  template <class A>
  void Reflect(A& a) {
    a.Field("BoostsUIDs", BoostsUIDs);
    a.Field("TeamID", TeamID);
  }

  // Each boost in list order, not selected, instigator -1.
  void ApplyBoostToHero(Hero* Hcomp);
  void OnTriggerEnter2D(engine::Collider2D& Other) override;
};

}  // namespace game
