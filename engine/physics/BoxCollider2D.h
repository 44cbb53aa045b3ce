#pragma once
// A box trigger: Size about Offset in the object's local space. The default
// is the unit box, so an obstacle is sized and turned by its transform alone
// and its faces lie at local x or y = ±0.5.
#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D : public Collider2D {
 public:
  template <class A>
  void Reflect(A& a) {
    a.Field("Offset", Offset_);
    a.Field("Size", Size_);
  }

  Vec2 Size() const { return Size_; }
  void SetSize(Vec2 size);

 protected:
  Shape2D ShapeAt(Vec2 position, float degrees, Vec2 scale) const override;

 private:
  Vec2 Size_{1.0f, 1.0f};
};

}  // namespace engine
