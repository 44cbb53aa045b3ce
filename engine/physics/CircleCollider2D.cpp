/*
 * Builds a circle's world shape from its offset and radius, and has the collider placed again when
 * the radius changes.
 */
#include "engine/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"

namespace engine {

void CircleCollider2D::SetRadius(float radius) {
  if (radius == Radius_) return;
  Radius_ = radius;
  ShapeChanged();
}

Shape2D CircleCollider2D::ShapeAt(Vec2 position, float degrees, Vec2 scale) const {
  Vec2 center = position;
  if (Offset_.x != 0.0f || Offset_.y != 0.0f) center += Rotate({Offset_.x * scale.x, Offset_.y * scale.y}, degrees);
  // PhysicsWorld2D repeats this formula for circles without an offset, so change both together.
  // Radius 0.5 at scale (-3, 2) gives 1.5.
  return Shape2D::Circle(center, Radius_ * std::max(std::fabs(scale.x), std::fabs(scale.y)));
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::CircleCollider2D)
