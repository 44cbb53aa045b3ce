#pragma once
// DisableAfterPlay: an effect that puts itself away once it has played.
// When enabled, its play time is the particle system's duration, else the
// length of the animation's clip (its default clip, else its first); after
// that many seconds its object is destroyed (bDestroy) or deactivated.
// With neither it stays as it is. Disabling it early cancels the wait.
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace game {

class DisableAfterPlay : public engine::Component {
 public:
  engine::Handle<engine::ParticleSystem> PS;
  engine::Handle<engine::ClipPlayer> Anim;
  bool bDestroy = false;

  template <class A>
  void Reflect(A& a) {
    a.Field("PS", PS);
    a.Field("Anim", Anim);
    a.Field("bDestroy", bDestroy);
  }

  // The play time in seconds; below 0 when there is nothing to wait for.
  float PlayTime() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::InvokeId Pending_ = 0;
};

}  // namespace game
