#pragma once
// World-space shapes of the trigger layer and the exact tests on them.
//
// A collider turns its object's pose into one of these at each step; the
// broadphase keeps their bounds and the tests below decide contacts and
// answer queries. Circles against circles and boxes are closed forms; box
// against box, closest points and ray casts go through Box2D's collision
// module (b2TestOverlap, b2Distance, shape ray casts).
//
// Rules:
// - Overlap is strict: shapes that only touch along an edge or at a point do
//   not overlap, and a circle of radius 0 overlaps nothing.
// - A box is a centre, half extents and a rotation (its cosine and sine).
#include <optional>

#include "engine/core/Math.h"

namespace engine {

struct Shape2D {
  enum class Kind : unsigned char { Circle, Box };
  Kind Type = Kind::Circle;
  Vec2 Center;
  float Radius = 0.0f;  // circles
  Vec2 Half;            // boxes: half extents along the box's own axes
  float Cos = 1.0f;     // boxes: rotation
  float Sin = 0.0f;

  static Shape2D Circle(Vec2 center, float radius) {
    Shape2D s;
    s.Center = center;
    s.Radius = radius;
    return s;
  }
  static Shape2D Box(Vec2 center, Vec2 half, float degrees);

  friend bool operator==(const Shape2D&, const Shape2D&) = default;
};

// Axis-aligned bounds.
RectF BoundsOf(const Shape2D& s);
// Strict overlap. Circles against circles and boxes are inline: the pair
// tests of every step run through here.
inline bool Overlaps(const Shape2D& a, const Shape2D& b);
// The point of `s` nearest to `p`; `p` itself when it lies inside.
Vec2 ClosestPointOn(const Shape2D& s, Vec2 p);

struct ShapeHit2D {
  float Distance = 0.0f;  // along the path, from its start
  Vec2 Point;             // on the shape's surface
  Vec2 Normal;            // the surface normal at Point
};
// The ray from `origin` along the unit `dir`, up to `maxDistance`. A ray that
// starts inside the shape hits at distance 0 with the normal -dir.
std::optional<ShapeHit2D> RayCastShape(const Shape2D& s, Vec2 origin, Vec2 dir, float maxDistance);
// A circle of `radius` swept from `origin` along the unit `dir`: the first
// contact (surface point of `s`, its normal, the distance the centre moved).
// A circle that starts overlapping hits at distance 0 with the normal -dir
// and the start centre's closest point as the point.
std::optional<ShapeHit2D> CircleCastShape(const Shape2D& s, Vec2 origin, float radius, Vec2 dir,
                                          float maxDistance);

namespace detail {
bool BoxesOverlap(const Shape2D& a, const Shape2D& b);

inline bool CircleBoxOverlap(const Shape2D& c, const Shape2D& box) {
  if (!(c.Radius > 0.0f) || !(box.Half.x > 0.0f && box.Half.y > 0.0f)) return false;
  const Vec2 d = c.Center - box.Center;
  const Vec2 l{box.Cos * d.x + box.Sin * d.y, -box.Sin * d.x + box.Cos * d.y};
  const Vec2 q{Clamp(l.x, -box.Half.x, box.Half.x), Clamp(l.y, -box.Half.y, box.Half.y)};
  return (l - q).SqrLength() < c.Radius * c.Radius;
}
}  // namespace detail

inline bool Overlaps(const Shape2D& a, const Shape2D& b) {
  const bool aCircle = a.Type == Shape2D::Kind::Circle;
  const bool bCircle = b.Type == Shape2D::Kind::Circle;
  if (aCircle && bCircle) {
    if (!(a.Radius > 0.0f) || !(b.Radius > 0.0f)) return false;
    const float r = a.Radius + b.Radius;
    return (a.Center - b.Center).SqrLength() < r * r;
  }
  if (aCircle) return detail::CircleBoxOverlap(a, b);
  if (bCircle) return detail::CircleBoxOverlap(b, a);
  return detail::BoxesOverlap(a, b);
}

}  // namespace engine
