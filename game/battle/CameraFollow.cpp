/*
 * Places the camera over its target after the frame's updates and eases its zoom. Follow runs the
 * same step at once, so a new target is centred without waiting a frame.
 */
#include "game/battle/CameraFollow.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/loop/Time.h"
#include "engine/render/Camera.h"

namespace game {

void CameraFollow::OnCreate() {
  if (!Cam) Cam = engine::Handle<engine::Camera>(GetComponent<engine::Camera>());
}

void CameraFollow::Follow(engine::GameObject* GO) {
  Target = engine::Handle<engine::GameObject>(GO);
  LateUpdate();
}

void CameraFollow::LateUpdate() {
  if (const engine::GameObject* target = Target.Get()) {
    const engine::Vec3 p = target->GetTransform().Position();
    const float z = GetTransform().Position().z;
    engine::Vec3 shake;
    if (const CameraShake* s = ShakeComp.Get(); s && s->bShaking) shake = s->ShakeOffset;
    GetTransform().SetPosition({p.x + Offset.x + shake.x, p.y + Offset.y + shake.y, z});
  }
  if (engine::Camera* cam = Cam.Get(); cam && !engine::Approximately(cam->OrthographicSize, CurrentOrthoSize)) {
    // The share is taken of the gap that remains, so the zoom slows as it nears: from 4 towards 6
    // at speed 1, a 0.1 s frame gives 4.2.
    const float t = std::clamp(OrthoSpeedChange * static_cast<float>(engine::Time::DeltaTime()), 0.0f, 1.0f);
    cam->OrthographicSize += (CurrentOrthoSize - cam->OrthographicSize) * t;
  }
}

}  // namespace game
