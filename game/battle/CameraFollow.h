#pragma once
// CameraFollow: keeps the camera on the followed object - after the
// frame's updates (LateUpdate), so the camera shows where the hero ended
// the frame. The camera keeps its own offset from the target (set in the
// scene) and its depth.
//
// Built so far: the plain follow; smoothing, shake and zoom come with the
// match camera.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace game {

class CameraFollow : public engine::Component {
 public:
  engine::Vec2 Offset;
  engine::Handle<engine::GameObject> Target;

  template <class A>
  void Reflect(A& a) {
    a.Field("Offset", Offset);
  }

  void Follow(engine::GameObject* GO);

 protected:
  void LateUpdate() override;
};

}  // namespace game
