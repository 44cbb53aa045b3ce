// The step reads moving colliders' world poses with its own arithmetic and
// keeps a parent's cosine and sine between steps; what it places must be
// the shape the collider's transform gives, to the bit, as parents turn,
// scale and move and as objects change depth.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/physics/Shape2D.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace engine {
namespace {

using namespace physicstest;

class Poses : public PhysicsTest {};

// Where the physics has the collider: a ray from far left along +x hits the
// placed shape; the same ray against the transform's shape must agree exactly.
void ExpectPlacedAsTransformSays(const Collider2D& c) {
  const Shape2D shape = c.WorldShape();
  const Vec2 origin{shape.Center.x - 100.0f, shape.Center.y};
  const auto expected = RayCastShape(shape, origin, {1, 0}, 200.0f);
  ASSERT_TRUE(expected.has_value());
  const RaycastHit2D hit = Physics2D::Raycast(origin, {1, 0}, 200.0f, 1u << c.Layer());
  ASSERT_EQ(hit.Collider, &c);
  EXPECT_EQ(hit.Distance, expected->Distance);
  EXPECT_EQ(hit.Point.x, expected->Point.x);
  EXPECT_EQ(hit.Point.y, expected->Point.y);
}

TEST_F(Poses, PlacedShapesEqualTheTransformsThroughTurnsScalesAndDepths) {
  GameObject* top = Object("Top", {-4, 6}, 0);
  top->GetTransform().SetLocalRotation(40.0f);
  GameObject* great = Object("Great", {2.5f, 1}, 0);
  great->GetTransform().SetLocalRotation(-25.0f);
  great->GetTransform().SetLocalScale({1.5f, 0.75f});
  GameObject* grand = Object("Grand", {0, 0}, 0);
  GameObject* parent = Object("Parent", {3, -2}, 0);
  CircleCollider2D* circle = Circle("Circle", {1.3f, 0.7f}, 0.4f, kBody, parent, false);
  circle->SetOffset({0.25f, -0.5f});
  BoxCollider2D* box = Object("Box", {-0.9f, 1.1f}, kWall, parent)->AddComponent<BoxCollider2D>();
  box->GetTransform().SetLocalRotation(20.0f);
  struct Case {
    const char* What;
    float Turn;  // the parent's local rotation
    Vec2 Scale;
    Vec2 At;
    int Above;  // ancestors over the parent: 3 is past the levels the physics follows itself
  };
  const Case cases[] = {
      {"unturned", 0.0f, {1, 1}, {3, -2}, 0},
      {"turned", 33.0f, {1, 1}, {3, -2}, 0},
      {"moved, same turn: the kept cosine and sine", 33.0f, {1, 1}, {-7.5f, 4.25f}, 0},
      {"turned again", 123.4f, {2, 0.5f}, {-7.5f, 4.25f}, 0},
      {"negative zero turn", -0.0f, {1, 1}, {0.1f, 0.2f}, 0},
      {"mirrored scale", -47.0f, {-1.5f, 2}, {5, 5}, 0},
      {"two levels deep", 71.0f, {1, 1}, {2, 3}, 1},
      {"three levels deep, a turned and squashed great-grandparent", 71.0f, {1, 1}, {2, 3}, 2},
      {"four levels deep", -12.0f, {0.5f, 1.25f}, {-1, 2}, 3},
      {"three levels again, after the deep one", 71.0f, {1, 1}, {2, 3}, 2},
      {"back at one level, the old turn", 123.4f, {2, 0.5f}, {-7.5f, 4.25f}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Transform& t = parent->GetTransform();
    great->GetTransform().SetParent(c.Above >= 3 ? &top->GetTransform() : nullptr, false);
    grand->GetTransform().SetParent(c.Above >= 2 ? &great->GetTransform() : nullptr, false);
    t.SetParent(c.Above >= 1 ? &grand->GetTransform() : nullptr, false);
    grand->GetTransform().SetLocalRotation(c.Above >= 1 ? 15.0f : 0.0f);
    t.SetLocalRotation(c.Turn);
    t.SetLocalScale(c.Scale);
    t.SetLocalPosition({c.At.x, c.At.y, 0});
    Frame();
    ExpectPlacedAsTransformSays(*circle);
    ExpectPlacedAsTransformSays(*box);
  }
}

TEST_F(Poses, ACollidersRestEndsWithAnyChangeAboveIt) {
  // Colliders that stood still for steps are not read again until something
  // changes: whatever changes, at any level above them, they must follow.
  GameObject* top = Object("Top", {0, 0}, 0);
  GameObject* grand = Object("Grand", {1, 0}, 0);
  GameObject* other = Object("Other", {-4, 2}, 0);
  GameObject* parent = Object("Parent", {0, 1}, 0, grand);
  CircleCollider2D* circle = Circle("Circle", {0.5f, 0}, 0.3f, kBody, parent, false);
  struct Case {
    const char* What;
    std::function<void()> Change;
  };
  const Case cases[] = {
      {"at rest", [] {}},
      {"its own position", [&] { circle->GetTransform().SetLocalPosition({0.7f, 0.1f, 0}); }},
      {"its own scale", [&] { circle->GetTransform().SetLocalScale({2, 2}); }},
      {"the parent's turn", [&] { parent->GetTransform().Rotate(30.0f); }},
      {"the grandparent's position", [&] { grand->GetTransform().SetPosition({3, 3, 0}); }},
      {"the grandparent's scale", [&] { grand->GetTransform().SetLocalScale({0.5f, 1}); }},
      {"a new parent at the same depth", [&] { parent->GetTransform().SetParent(&other->GetTransform(), false); }},
      {"the new grandparent's position", [&] { other->GetTransform().SetLocalPosition({6, -1, 0}); }},
      {"three levels deep", [&] { other->GetTransform().SetParent(&top->GetTransform(), false); }},
      {"three levels deep: the top's turn", [&] { top->GetTransform().SetLocalRotation(45.0f); }},
      {"a root", [&] { circle->GetTransform().SetParent(nullptr, true); }},
      {"the root's position", [&] { circle->GetTransform().Translate({-2, 0, 0}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Frame();
    Frame();  // at rest for a step at least
    c.Change();
    Frame();
    ExpectPlacedAsTransformSays(*circle);
  }
}

}  // namespace
}  // namespace engine
