#pragma once
// IHeroFeedback: what a change of a hero's health makes the player feel
// beyond the hero itself - the hurt screen effect, the damage sound and
// haptics. Haptics go to TapticController unless overridden; the match's
// post-effects and the sound manager sit behind it once they exist. A
// health component without one (headless runs, tests) plays none of it.
#include "engine/core/Math.h"
#include "game/services/TapticController.h"

namespace game {

class IHeroFeedback {
 public:
  virtual ~IHeroFeedback() = default;
  // The player's hero lost health: the screen's hurt effect, half in, half out.
  virtual void PlayHurtEffect(float /*Duration*/) {}
  // The match's damage sound at a world position.
  virtual void PlayDamageSound(engine::Vec3 /*Position*/) {}
  // Haptics for damage the player dealt: a light tap, or the success
  // pattern when the hit was a kill.
  virtual void TapticLight() { TapticController::Light(); }
  virtual void TapticSuccess() { TapticController::Success(); }
};

}  // namespace game
