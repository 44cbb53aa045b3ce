#pragma once
// Follower: keeps an effect on a moving target - each frame (late, after
// the target moved) its position is the target's plus Offset. Disabling it
// (an effect going back to its pool) forgets the target.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class Follower : public Component {
 public:
  Handle<GameObject> FollowMe;
  Vec3 Offset{0.0f, 0.0f, 0.0f};

  template <class A>
  void Reflect(A& a) {
    a.Field("FollowMe", FollowMe);
    a.Field("Offset", Offset);
  }

  void Follow(GameObject* target) { FollowMe = target; }
  // Moves onto the target now (also what each frame does).
  void Place();

 protected:
  void LateUpdate() override { Place(); }
  void OnDisable() override { FollowMe = nullptr; }
};

}  // namespace engine
