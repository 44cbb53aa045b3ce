/*
 * Builds a box's world shape from its offset and size, and has the collider placed again when the
 * size changes.
 */
#include "engine/physics/BoxCollider2D.h"

#include "engine/core/ComponentRegistry.h"

namespace engine {

void BoxCollider2D::SetSize(Vec2 size) {
  if (size == Size_) return;
  Size_ = size;
  ShapeChanged();
}

Shape2D BoxCollider2D::ShapeAt(Vec2 position, float degrees, Vec2 scale) const {
  Vec2 center = position;
  if (Offset_.x != 0.0f || Offset_.y != 0.0f) center += Rotate({Offset_.x * scale.x, Offset_.y * scale.y}, degrees);
  // Box takes half extents: size 2 at scale 3 gives 2 * 3 * 0.5 = 3.
  return Shape2D::Box(center, {Size_.x * scale.x * 0.5f, Size_.y * scale.y * 0.5f}, degrees);
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::BoxCollider2D)
