#pragma once
// CameraFollow: keeps the camera on the followed object - after the
// frame's updates (LateUpdate), so the camera shows where the hero ended
// the frame. The camera keeps its own offset from the target (set in the
// scene) and its depth.
//
// While ShakeComp shakes, its offset is added to the camera's position (the
// offset is not eased: a shake is felt at once).
//
// Built so far: the plain follow and the shake; smoothing and zoom come with
// the match camera.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/battle/CameraShake.h"

namespace game {

class CameraFollow : public engine::Component {
 public:
  engine::Vec2 Offset;
  engine::Handle<engine::GameObject> Target;
  engine::Handle<CameraShake> ShakeComp;

  template <class A>
  void Reflect(A& a) {
    a.Field("Offset", Offset);
    a.Field("ShakeComp", ShakeComp);
  }

  void Follow(engine::GameObject* GO);

 protected:
  void LateUpdate() override;
};

}  // namespace game
