/*
 * Looks up the effect's play time on enable and schedules one delayed call that puts the object
 * away.
 */
#include "game/ui/widgets/DisableAfterPlay.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace game {

float DisableAfterPlay::PlayTime() const {
  if (const engine::ParticleSystem* ps = PS.Get()) return ps->Duration;
  const engine::ClipPlayer* anim = Anim.Get();
  if (!anim || anim->Clips.empty()) return -1.0f;
  for (const engine::AnimClip& clip : anim->Clips)
    if (clip.Name == anim->DefaultClip) return clip.Duration();
  // A default clip name that matches no clip ends up here.
  return anim->Clips.front().Duration();
}

void DisableAfterPlay::OnEnable() {
  const float seconds = PlayTime();
  if (seconds < 0.0f) return;
  Pending_ = Invoke([this] {
    // Cleared before the object goes, so an OnDisable that follows finds nothing to cancel.
    Pending_ = 0;
    if (bDestroy)
      engine::Destroy(&GetGameObject());
    else
      GetGameObject().SetActive(false);
  }, seconds);
}

void DisableAfterPlay::OnDisable() {
  if (Pending_) CancelInvoke(Pending_);
  Pending_ = 0;
}

}  // namespace game
