#include "engine/physics/Shape2D.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

b2Vec2 B2(Vec2 v) { return {v.x, v.y}; }
Vec2 V2(b2Vec2 v) { return {v.x, v.y}; }

b2Transform TransformOf(const Shape2D& s) {
  b2Transform xf;
  xf.p = B2(s.Center);
  xf.q.c = s.Cos;
  xf.q.s = s.Sin;
  return xf;
}

// A box in its own frame, without Box2D's polygon skin so that overlap and
// distance are those of the box itself.
b2PolygonShape PolygonOf(const Shape2D& s) {
  b2PolygonShape p;
  p.SetAsBox(s.Half.x, s.Half.y);
  p.m_radius = 0.0f;
  return p;
}

// Into and out of a box's own frame.
Vec2 ToLocal(const Shape2D& s, Vec2 p) {
  Vec2 d = p - s.Center;
  return {s.Cos * d.x + s.Sin * d.y, -s.Sin * d.x + s.Cos * d.y};
}
Vec2 ToWorldDir(const Shape2D& s, Vec2 v) { return {s.Cos * v.x - s.Sin * v.y, s.Sin * v.x + s.Cos * v.y}; }

bool HasInterior(const Shape2D& s) {
  return s.Type == Shape2D::Kind::Circle ? s.Radius > 0.0f : (s.Half.x > 0.0f && s.Half.y > 0.0f);
}

bool StrictlyInside(const Shape2D& s, Vec2 p) {
  if (s.Type == Shape2D::Kind::Circle) return (p - s.Center).SqrLength() < s.Radius * s.Radius;
  Vec2 l = ToLocal(s, p);
  return std::fabs(l.x) < s.Half.x && std::fabs(l.y) < s.Half.y;
}

float BoundingRadius(const Shape2D& s) {
  return s.Type == Shape2D::Kind::Circle ? s.Radius : s.Half.Length();
}

}  // namespace

Shape2D Shape2D::Box(Vec2 center, Vec2 half, float degrees) {
  Shape2D s;
  s.Type = Kind::Box;
  s.Center = center;
  s.Half = {std::fabs(half.x), std::fabs(half.y)};
  if (degrees != 0.0f) {
    const float r = degrees * Deg2Rad;
    s.Cos = std::cos(r);
    s.Sin = std::sin(r);
  }
  return s;
}

RectF BoundsOf(const Shape2D& s) {
  if (s.Type == Shape2D::Kind::Circle)
    return {s.Center.x - s.Radius, s.Center.y - s.Radius, 2.0f * s.Radius, 2.0f * s.Radius};
  const float ex = std::fabs(s.Cos) * s.Half.x + std::fabs(s.Sin) * s.Half.y;
  const float ey = std::fabs(s.Sin) * s.Half.x + std::fabs(s.Cos) * s.Half.y;
  return {s.Center.x - ex, s.Center.y - ey, 2.0f * ex, 2.0f * ey};
}

bool detail::BoxesOverlap(const Shape2D& a, const Shape2D& b) {
  if (!HasInterior(a) || !HasInterior(b)) return false;
  const b2PolygonShape pa = PolygonOf(a), pb = PolygonOf(b);
  return b2TestOverlap(&pa, 0, &pb, 0, TransformOf(a), TransformOf(b));
}

Vec2 ClosestPointOn(const Shape2D& s, Vec2 p) {
  if (s.Type == Shape2D::Kind::Circle) {
    Vec2 d = p - s.Center;
    const float len = d.Length();
    if (len <= s.Radius) return p;
    return s.Center + d * (s.Radius / len);
  }
  const b2PolygonShape box = PolygonOf(s);
  b2DistanceInput in;
  in.proxyA.Set(&box, 0);
  const b2Vec2 point = B2(p);
  in.proxyB.Set(&point, 1, 0.0f);
  in.transformA = TransformOf(s);
  in.transformB.SetIdentity();
  in.useRadii = false;
  b2SimplexCache cache;
  cache.count = 0;
  b2DistanceOutput out;
  b2Distance(&out, &cache, &in);
  // GJK reports a point inside (or on the edge of) the box as distance 0.
  if (out.distance <= 0.0f) return p;
  return V2(out.pointA);
}

std::optional<ShapeHit2D> RayCastShape(const Shape2D& s, Vec2 origin, Vec2 dir, float maxDistance) {
  if (!(maxDistance >= 0.0f)) return std::nullopt;
  if (StrictlyInside(s, origin)) return ShapeHit2D{0.0f, origin, -dir};
  // Box2D's cast works on a fraction of the segment; clip it to this shape's
  // reach so that a long (or endless) ray keeps the precision of a short one.
  const float reach = (origin - s.Center).Length() + BoundingRadius(s) + 1.0f;
  const float length = std::min(maxDistance, reach);
  if (length <= 0.0f) return std::nullopt;
  b2RayCastInput in;
  in.p1 = B2(origin);
  in.p2 = B2(origin + dir * length);
  in.maxFraction = 1.0f;
  b2RayCastOutput out;
  bool bHit = false;
  if (s.Type == Shape2D::Kind::Circle) {
    b2CircleShape c;
    c.m_radius = s.Radius;
    b2Transform xf;
    xf.Set(B2(s.Center), 0.0f);
    bHit = s.Radius > 0.0f && c.RayCast(&out, in, xf, 0);
  } else {
    const b2PolygonShape box = PolygonOf(s);
    bHit = HasInterior(s) && box.RayCast(&out, in, TransformOf(s), 0);
  }
  if (!bHit) return std::nullopt;
  const float t = out.fraction * length;
  return ShapeHit2D{t, origin + dir * t, V2(out.normal)};
}

std::optional<ShapeHit2D> CircleCastShape(const Shape2D& s, Vec2 origin, float radius, Vec2 dir,
                                          float maxDistance) {
  if (radius <= 0.0f) return RayCastShape(s, origin, dir, maxDistance);
  if (Overlaps(s, Shape2D::Circle(origin, radius)))
    return ShapeHit2D{0.0f, ClosestPointOn(s, origin), -dir};
  // The centre's path against the shape grown by the radius (a Minkowski
  // sum): a circle grows into a larger circle, a box into a box with round
  // corners, cast as the grown box and, in a corner region, the corner's circle.
  if (s.Type == Shape2D::Kind::Circle) {
    auto hit = RayCastShape(Shape2D::Circle(s.Center, s.Radius + radius), origin, dir, maxDistance);
    if (!hit) return std::nullopt;
    hit->Point = s.Center + hit->Normal * s.Radius;
    return hit;
  }
  Shape2D grown = s;
  grown.Half = s.Half + Vec2{radius, radius};
  auto hit = RayCastShape(grown, origin, dir, maxDistance);
  if (!hit) return std::nullopt;
  const Vec2 l = ToLocal(s, hit->Point);
  if (std::fabs(l.x) > s.Half.x && std::fabs(l.y) > s.Half.y) {
    const Vec2 cornerLocal{std::copysign(s.Half.x, l.x), std::copysign(s.Half.y, l.y)};
    const Vec2 corner = s.Center + ToWorldDir(s, cornerLocal);
    // Missing the corner's circle means missing the rounded box: it is convex
    // and the ray entered it, if at all, through this corner.
    auto round = RayCastShape(Shape2D::Circle(corner, radius), origin, dir, maxDistance);
    if (!round) return std::nullopt;
    round->Point = corner;
    return round;
  }
  hit->Point = hit->Point - hit->Normal * radius;
  return hit;
}

}  // namespace engine
