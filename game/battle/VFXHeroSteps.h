#pragma once
// VFXHeroSteps: the footprints a hero leaves (the "VFX_Steps" effect of the
// "vfx" bundle, one per hero, made once by the spawner and bound again at
// each revive).
//
// Rules:
// - BeginPlay(hero object) registers the effect with the hero (its
//   HeroSteps), places it at the hero just below it and switches it on;
//   EndPlay switches it off and forgets the hero.
// - Each frame while bound: the same placement, and new footprints are
//   turned the way the hero faces (the particles' start rotation, radians,
//   counter-clockwise as every rotation here).
// - The footprints are particles in world space: they stay where laid.
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace game {

class VFXHeroSteps : public engine::Component {
 public:
  // Depth offset below the hero.
  static constexpr float kDepth = 0.1f;

  engine::Handle<engine::ParticleSystem> PS;
  // The object whose steps are followed (the hero's own).
  engine::Handle<engine::GameObject> Follow;

  template <class A>
  void Reflect(A& a) {
    a.Field("PS", PS);
  }

  virtual void BeginPlay(engine::GameObject& FollowMe);
  virtual void EndPlay();

 protected:
  void LateUpdate() override;

 private:
  void Place();
};

}  // namespace game
