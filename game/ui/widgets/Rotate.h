#pragma once
// Rotate: a constant turn of RotateSpeed degrees a second. The game is
// drawn flat, so only the screen axis (z) turns; in its own axes or the
// world's that is the same turn. A zero speed disables the component at
// start.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class Rotate : public engine::Component {
 public:
  enum class ESpace { Self, World };

  engine::Vec3 RotateSpeed{0.0f, 0.0f, 0.0f};
  ESpace Space = ESpace::Self;

  template <class A>
  void Reflect(A& a) {
    a.Field("RotateSpeed", RotateSpeed);
    a.Field("Space", Space);
  }

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace game
