#pragma once
// A circle trigger: Radius about Offset, both in the object's local space.
#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D : public Collider2D {
 public:
  template <class A>
  void Reflect(A& a) {
    a.Field("Offset", Offset_);
    a.Field("Radius", Radius_);
  }

  float Radius() const { return Radius_; }
  void SetRadius(float radius);

 protected:
  Shape2D ShapeAt(Vec2 position, float degrees, Vec2 scale) const override;

 private:
  float Radius_ = 0.5f;
};

}  // namespace engine
