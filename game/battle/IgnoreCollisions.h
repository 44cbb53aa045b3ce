#pragma once
// IgnoreCollisions: a list of colliders that never meet one another (every
// pair is ignored once, before the first frame).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/physics/Collider2D.h"

namespace game {

class IgnoreCollisions : public engine::Component {
 public:
  std::vector<engine::Handle<engine::Collider2D>> NeutralColliders;

  template <class A>
  void Reflect(A& a) {
    a.Field("NeutralColliders", NeutralColliders);
  }

 protected:
  void Start() override;
};

}  // namespace game
