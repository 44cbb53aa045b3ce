#pragma once
// PickupItem: something in the arena that a hero takes by touching it (an
// experience orb, a health portion, a placed pickup); what it gives is a
// boost that the taker's controller applies from BoostImplUID and Vals.
//
// Rules:
// - Only a collider on the Hero layer whose object carries a Hero takes it:
//   the hero processes it, then EventOnPickUp is raised, then the pick-up
//   sound plays at the hero.
// - The item never hides itself; its subscribers do (the arena, a parent).
// - One take per physics step: when two heroes touch the item in the same
//   step, only the first one delivered takes it, even while the item is
//   still shown (the subscriber that hides it may be slow or absent).
// - An orb ("HXP") that goes away - disabled, or its parent deactivated -
//   plays the orb's vanishing effect where it stood.
#include <string>
#include <string_view>
#include <vector>

#include "engine/events/Event.h"
#include "engine/physics/TriggerListener2D.h"
#include "game/battle/CollisionLayer.h"

namespace game {

class PickupItem : public CollisionLayer, public engine::ITriggerListener2D {
 public:
  static constexpr std::string_view kXPCode = "HXP";
  static constexpr std::string_view kHealCode = "HHeal";
  static constexpr std::string_view kDestroyXPVFX = "VFX_DestroyXPPickup";

  using OnPickedUp = void(PickupItem& Item);
  engine::Event<OnPickedUp> EventOnPickUp;

  std::string BoostImplUID;
  // The boost's numbers: [0] the duration; for an orb [1] the experience.
  std::vector<float> Vals;

  template <class A>
  void Reflect(A& a) {
    a.Field("BoostImplUID", BoostImplUID);
    a.Field("Vals", Vals);
  }

  int Layer() const override { return Constants::Layers::PickupItem; }

  // Reactivate after Seconds of scaled time; nothing for Seconds <= 0.
  void SetActiveAfterSec(float Seconds);
  // Shows the item again (with the orb effect) when it is hidden.
  void Reactivate();

  void OnTriggerEnter2D(engine::Collider2D& Other) override;

 protected:
  void OnDisable() override;

 private:
  void PlayDestroyVFX() const;
  double TakenAtStep_ = -1.0;
};

}  // namespace game
