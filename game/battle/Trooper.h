#pragma once
// Trooper: the animated model of a hero (the root of a model from the
// "heroes" bundle). It follows the hero's state and movement through the
// model's animator, carries the gun and the hat on its two slots, flashes
// when the hero is hurt and leaves a puff where the hero dies.
//
// Rules:
// - At creation: the animator on the model (or under it), the slots
//   "Slot_Ammo" and "Slot_Hat" by a depth-first search (an exact name, else
//   the children in order); a missing ammo slot is an error, a missing hat
//   slot is not. At its first frame the model takes the idle pose.
// - Animator parameters: "State" (int) on every state change - IDLE 1 with
//   "X" and "Y" 0; DEAD shows the idle pose (1) and keeps X and Y; WIN 5
//   with "RndWinAnim" a whole number from 1 to 3; others their own value.
//   "X" and "Y" (floats) every frame while MOVING: the move direction
//   relative to the facing. "Fire" (trigger) on entering FIRING, reset by
//   the attack's end event "OnAnimAtackEndEvent".
// - A missing animator silences the state and sub-state handlers.
// - The win pose's pick, the hurt flash and the death puff draw from the
//   model's own random source and clock, never the match's; the flash and
//   the puff do nothing while frames are not drawn, and the model's sprites
//   are switched off then (nobody sees them), so a headless match pays for
//   the state machine alone.
// - The subscriptions to the hero's state and health end with the model.
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Random.h"
#include "engine/events/Event.h"
#include "game/battle/HeroState.h"
#include "game/battle/Parachuting.h"

namespace engine {
class ParticleSystem;
class SpriteRenderer;
}  // namespace engine

namespace game {

class Health;
class Movement;

class Trooper : public engine::Component {
 public:
  static constexpr std::string_view kSlotAmmo = "Slot_Ammo";
  static constexpr std::string_view kSlotHat = "Slot_Hat";
  static constexpr std::string_view kNoSlotAmmo = "Unable to find Slot_Ammo!";
  static constexpr std::string_view kNoHeroState = "Hero State is NULL!";
  static constexpr std::string_view kAttackEndEvent = "OnAnimAtackEndEvent";
  static constexpr std::string_view kDeadEndEvent = "OnDeadAnimEnd";
  static constexpr float kHurtFlashTime = 0.18f;

  engine::Handle<engine::GameObject> SlotAmmo;
  engine::Handle<engine::GameObject> SlotHat;
  engine::Handle<engine::Animator> TrooperAnimator;
  engine::Handle<HeroState> HState;
  engine::Handle<Movement> MComp;
  int XKey = 0, YKey = 0, WinAnimKey = 0, FireKey = 0, StateKey = 0;

  template <class A>
  void Reflect(A&) {}

  void Init(Movement* MCompToSet, HeroState* StateComp);
  void SetWeaponAnimCTR(engine::AnimatorControllerRef NewAnimCTR);
  void OnAnimAtackEndEvent();
  void OnDeadAnimEnd() {}

  // The state and sub-state handlers (the hero state's events).
  void OnStateChange(HeroState::EState NewState);
  void OnSubStateChange(HeroState::ESubState NewState);

  // Seconds of hurt flash still to show.
  float HurtFlashLeft() const { return FlashLeft_; }
  // The puff left where the hero died (made at the first death while frames
  // are drawn).
  engine::ParticleSystem* DeathPuff() const;

 protected:
  void OnCreate() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // The fly-down sets the animator's "Flying" through this.
  class FlyingAnimator final : public IFlyingAnimator {
   public:
    explicit FlyingAnimator(Trooper& owner) : Owner_(owner) {}
    void SetBool(std::string_view Name, bool bValue) override;

   private:
    Trooper& Owner_;
  };
  struct Tinted {
    engine::Handle<engine::SpriteRenderer> Renderer;
    engine::Color Base;
  };

  void OnAnimEvent(const std::string& Name);
  void OnHealthChange(float HP, float MaxHP, int InstigatorID);
  void BindHealth();
  void ShowFlash(float dt);
  // Switches the model's sprites on or off (off while frames are not drawn).
  void ShowSprites(bool bShow);
  void PlayDeathPuff();

  FlyingAnimator Flying_{*this};
  engine::Random Rnd_;
  engine::ScopedConnection StateSub_, SubStateSub_, HealthSub_, AnimSub_;
  engine::Handle<Health> HP_;
  float LastHP_ = -1.0f;
  float FlashLeft_ = 0.0f;
  bool bShown_ = true;
  std::vector<Tinted> Tinted_;
  engine::Handle<engine::GameObject> Puff_;
};

}  // namespace game
