#pragma once
// Weapon: the model of a gun (the root of a model from the "weapons"
// bundle), on the hero model's ammunition slot. It tells the gun where
// bullets leave and how long a volley waits, and plays this gun's own copy
// of the muzzle flash for its gun type at every shot.
//
// Rules:
// - Init(type) sets up the flash (InitMuzzleVFX) and reports, with the
//   model, a flash that could not be made ("Unable to init Muzzle VFX! "
//   and the type's name) and a missing muzzle ("Muzzle transform is not
//   set!"). A melee gun has no flash and that is no error.
// - The flash is a copy of the type's template from the config hub's muzzle
//   table, under the muzzle, at its origin and turned like it.
// - Shots leave from a point on the hero at the muzzle's rest place, so
//   the model's moves (drawn only when frames are seen) never move a shot.
// - PlayMuzzleVFX switches the flash's object on when needed, clears it and
//   plays it again.
#include <string_view>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/data/Enums.h"

namespace game {

class Gun;

class Weapon : public engine::Component {
 public:
  static constexpr std::string_view kNoMuzzleVFX = "Unable to init Muzzle VFX! ";
  static constexpr std::string_view kNoMuzzle = "Muzzle transform is not set!";
  static constexpr std::string_view kMuzzlePoint = "MuzzlePoint";

  engine::Handle<engine::GameObject> MuzzleTransform;
  float FireDelay = -1.0f;
  engine::Handle<engine::ParticleSystem> MuzzleVFX;

  template <class A>
  void Reflect(A& a) {
    a.Field("MuzzleTransform", MuzzleTransform);
    a.Field("FireDelay", FireDelay);
  }

  void Init(GunType GType);
  bool InitMuzzleVFX(GunType GType);
  void PlayMuzzleVFX();

  // Gives the gun this model's fire delay and, as its muzzle, a point on
  // the hero where the model's muzzle rests now (bullets do not follow the
  // model's moves, which are only shown); plays the flash at each shot of
  // the gun until the model or the gun goes.
  void BindTo(Gun& GunComp);

 protected:
  void OnDestroy() override;

 private:
  void OnGunFire(engine::Vec2 Direction, float NextFireTime);
  engine::ScopedConnection FireSub_;
  engine::Handle<engine::GameObject> BoundMuzzle_;
};

}  // namespace game
