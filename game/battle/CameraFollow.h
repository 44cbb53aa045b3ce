#pragma once
// CameraFollow: keeps the camera on the followed object - after the
// frame's updates (LateUpdate), so the camera shows where the hero ended
// the frame. The camera keeps its own offset from the target (set in the
// scene) and its depth.
//
// While ShakeComp shakes, its offset is added to the camera's position (the
// offset is not eased: a shake is felt at once).
//
// The zoom eases: each frame the camera's orthographic size moves towards
// `CurrentOrthoSize` by `OrthoSpeedChange` x the frame time of the way
// (clamped to all of it), and stops once it is approximately there. The gun
// range ring writes the target; nothing writes the camera's size directly.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/battle/CameraShake.h"

namespace engine {
class Camera;
}

namespace game {

class CameraFollow : public engine::Component {
 public:
  engine::Vec2 Offset;
  engine::Handle<engine::GameObject> Target;
  engine::Handle<CameraShake> ShakeComp;
  engine::Handle<engine::Camera> Cam;  // the camera on this object when unset
  float CurrentOrthoSize = 6.0f;
  float OrthoSpeedChange = 1.0f;

  template <class A>
  void Reflect(A& a) {
    a.Field("Offset", Offset);
    a.Field("ShakeComp", ShakeComp);
    a.Field("Cam", Cam);
    a.Field("CurrentOrthoSize", CurrentOrthoSize);
    a.Field("OrthoSpeedChange", OrthoSpeedChange);
  }

  void Follow(engine::GameObject* GO);
  void SetOrthoSize(float NewSize) { CurrentOrthoSize = NewSize; }

 protected:
  void OnCreate() override;
  void LateUpdate() override;
};

}  // namespace game
