// Queries: closest points on turned and scaled shapes, ray casts through
// triggers by layer mask, overlaps, and swept circles against thin walls.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/physics/PhysicsFixture.h"

namespace engine {
namespace {

using namespace physicstest;

constexpr float kEps = 1e-4f;
const float kHalfRoot2 = std::sqrt(2.0f) / 2.0f;

#define EXPECT_VEC_NEAR(a, b)           \
  do {                                  \
    EXPECT_NEAR((a).x, (b).x, kEps);    \
    EXPECT_NEAR((a).y, (b).y, kEps);    \
  } while (0)

class Queries : public PhysicsTest {};

TEST_F(Queries, ClosestPointOnTurnedBoxesAndScaledCircles) {
  // A circle of radius 1 offset by (1, 0) on an object at (3, 0) scaled 2:
  // centre (5, 0), radius 2.
  CircleCollider2D* circle = Circle("Circle", {3, 0}, 1.0f, kBody);
  circle->SetOffset({1, 0});
  circle->GetTransform().SetLocalScale({2, 2});
  // A unit box scaled (4, 2) and turned 90 degrees: 2 wide and 4 tall.
  BoxCollider2D* tall = Wall("Tall", {0, 0}, {4, 2}, 90.0f);
  // A 2x2 box turned 45 degrees: a diamond with corners on the axes at sqrt 2.
  BoxCollider2D* diamond = Wall("Diamond", {20, 0}, {2, 2}, 45.0f);
  struct Case {
    const Collider2D* C;
    Vec2 From, Expected;
  };
  const Case cases[] = {
      {circle, {10, 0}, {7, 0}},
      {circle, {5, 10}, {5, 2}},
      {circle, {5.5f, 0.5f}, {5.5f, 0.5f}},  // inside: the point itself
      {tall, {3, 0}, {1, 0}},
      {tall, {0, 5}, {0, 2}},
      {tall, {3, 5}, {1, 2}},  // beyond a corner: the corner
      {tall, {0.5f, -1.5f}, {0.5f, -1.5f}},
      {diamond, {20, 5}, {20, std::sqrt(2.0f)}},
      {diamond, {23, 3}, {20 + kHalfRoot2, kHalfRoot2}},  // straight out of a face
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.C->GetGameObject().Name() + " from " + std::to_string(c.From.x) + "," + std::to_string(c.From.y));
    EXPECT_VEC_NEAR(c.C->ClosestPoint(c.From), c.Expected);
    EXPECT_VEC_NEAR(Physics2D::ClosestPoint(c.From, *c.C), c.Expected);
  }
  const RectF bounds = tall->Bounds();
  EXPECT_NEAR(bounds.x, -1.0f, kEps);
  EXPECT_NEAR(bounds.y, -2.0f, kEps);
  EXPECT_NEAR(bounds.w, 2.0f, kEps);
  EXPECT_NEAR(bounds.h, 4.0f, kEps);
}

TEST_F(Queries, RaysHitTriggersByMaskNearestFirst) {
  Collider2D* body = Circle("Body", {3, 0}, 0.5f, kBody);
  Collider2D* twin = Circle("Twin", {3, 0}, 0.5f, kBody);  // same distance: creation order
  Collider2D* wall = Wall("Wall", {6, 0}, {1, 2});
  Collider2D* sight = Circle("Sight", {9, 0}, 0.5f, kSight);
  Frame();

  struct Case {
    const char* What;
    uint32_t Mask;
    float Distance;
    std::vector<const Collider2D*> Hits;
  };
  const Case cases[] = {
      {"everything", Physics2D::kAllLayers, 20.0f, {body, twin, wall, sight}},
      {"walls and sight only", (1u << kWall) | (1u << kSight), 20.0f, {wall, sight}},
      {"short of the wall", Physics2D::kAllLayers, 5.0f, {body, twin}},
      {"no layer", 0u, 20.0f, {}},
  };
  std::vector<RaycastHit2D> hits;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(Physics2D::RaycastAll({0, 0}, {2, 0}, c.Distance, c.Mask, hits), static_cast<int>(c.Hits.size()));
    ASSERT_EQ(hits.size(), c.Hits.size());
    for (size_t i = 0; i < hits.size(); ++i) {
      EXPECT_EQ(hits[i].Collider, c.Hits[i]);
      EXPECT_VEC_NEAR(hits[i].Normal, (Vec2{-1, 0}));
      EXPECT_NEAR(hits[i].Distance, hits[i].Point.x, kEps);
    }
    const RaycastHit2D first = Physics2D::Raycast({0, 0}, {1, 0}, c.Distance, c.Mask);
    EXPECT_EQ(first.Collider, c.Hits.empty() ? nullptr : c.Hits[0]);
  }
  Physics2D::RaycastAll({0, 0}, {1, 0}, 20.0f, Physics2D::kAllLayers, hits);
  EXPECT_NEAR(hits[0].Distance, 2.5f, kEps);
  EXPECT_NEAR(hits[2].Distance, 5.5f, kEps);
  EXPECT_NEAR(hits[3].Distance, 8.5f, kEps);

  // Starting inside: a hit at distance 0 facing back along the ray.
  const RaycastHit2D inside = Physics2D::Raycast({9, 0}, {0, 1}, 3.0f, 1u << kSight);
  EXPECT_EQ(inside.Collider, sight);
  EXPECT_EQ(inside.Distance, 0.0f);
  EXPECT_VEC_NEAR(inside.Normal, (Vec2{0, -1}));
  // Zero direction or distance: nothing.
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 0}, 10.0f));
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 0.0f));
}

TEST_F(Queries, RayOnATurnedBoxReportsTheFaceNormal) {
  Collider2D* diamond = Wall("Diamond", {0, 0}, {2, 2}, 45.0f);
  Frame();
  const RaycastHit2D hit = Physics2D::Raycast({3, 3}, {-1, -1}, 100.0f);
  ASSERT_EQ(hit.Collider, diamond);
  EXPECT_VEC_NEAR(hit.Point, (Vec2{kHalfRoot2, kHalfRoot2}));
  EXPECT_VEC_NEAR(hit.Normal, (Vec2{kHalfRoot2, kHalfRoot2}));
  EXPECT_NEAR(hit.Distance, 3.0f * std::sqrt(2.0f) - 1.0f, kEps);
  // A face point in the box's local space lies on x or y = +-0.5 (movement
  // finds the struck face that way).
  const Vec3 local = diamond->GetTransform().InverseTransformPoint({hit.Point.x, hit.Point.y, 0});
  EXPECT_TRUE(std::fabs(std::fabs(local.x) - 0.5f) < 5e-5f || std::fabs(std::fabs(local.y) - 0.5f) < 5e-5f);
  // An endless ray keeps its precision.
  EXPECT_NEAR(Physics2D::Raycast({3, 3}, {-1, -1}, INFINITY).Distance, hit.Distance, kEps);
}

TEST_F(Queries, OverlapCircleByMaskInCreationOrder) {
  Collider2D* far = Circle("Far", {5, 0}, 0.5f, kBody);
  Collider2D* near = Circle("Near", {1, 0}, 0.5f, kBody);
  Collider2D* wall = Wall("Wall", {0, 2}, {4, 1});
  Circle("Out", {0, -6}, 0.5f, kBody);
  Frame();
  std::vector<Collider2D*> found;
  EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 5.0f, Physics2D::kAllLayers, found), 3);
  EXPECT_EQ(found, (std::vector<Collider2D*>{far, near, wall}));
  EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 5.0f, 1u << kWall, found), 1);
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 5.0f, 1u << kBody), far);
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 4.5f, 1u << kBody), near);  // touching only: no overlap
}

TEST_F(Queries, QueriesSeeTheLastStepUntilTransformsAreSynced) {
  Collider2D* c = Circle("C", {0, 0}, 0.5f, kBody);
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 0.1f), nullptr);  // not joined before a step
  Frame();
  Move(c, {5, 0});
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 0.1f), c);
  EXPECT_VEC_NEAR(c->ClosestPoint({10, 0}), (Vec2{5.5f, 0}));  // the collider's own reads are current
  Physics2D::SyncTransforms();
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 0.1f), nullptr);
  EXPECT_EQ(Physics2D::OverlapCircle({5, 0}, 0.1f), c);
  EXPECT_EQ(Take(), std::vector<std::string>{});  // syncing raises no contacts
}

TEST_F(Queries, SweptCircleStopsAtAThinWallAtAnySpeed) {
  // A wall 0.05 thick and 2 tall at x = 10; a bullet of radius 0.1 crosses 20
  // units in one step, so neither end of its step overlaps the wall.
  Collider2D* wall = Wall("Wall", {10, 0}, {0.05f, 2});
  Circle("Hero", {10, 5}, 0.5f, kBody);  // not on the mask
  Frame();
  const float r = 0.1f;
  ASSERT_EQ(Physics2D::OverlapCircle({0, 0}, r), nullptr);
  ASSERT_EQ(Physics2D::OverlapCircle({20, 0}, r), nullptr);
  const float cornerX = 10.0f - 0.025f - std::sqrt(r * r - 0.05f * 0.05f);
  struct Case {
    const char* What;
    Vec2 From;
    bool bHit;
    float Distance;
    Vec2 Point, Normal;
  };
  const Case cases[] = {
      {"face", {0, 0}, true, 9.875f, {9.975f, 0}, {-1, 0}},
      {"round corner", {0, 1.05f}, true, cornerX, {9.975f, 1}, {(cornerX - 9.975f) / r, 0.5f}},
      {"clear above", {0, 1.2f}, false, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const RaycastHit2D hit = Physics2D::CircleCast(c.From, r, {1, 0}, 20.0f, 1u << kWall);
    ASSERT_EQ(hit.Collider, c.bHit ? wall : nullptr);
    if (!c.bHit) continue;
    EXPECT_NEAR(hit.Distance, c.Distance, kEps);
    EXPECT_VEC_NEAR(hit.Point, c.Point);
    EXPECT_VEC_NEAR(hit.Normal, c.Normal);
    EXPECT_VEC_NEAR(hit.Centroid, (Vec2{c.Distance, c.From.y}));
  }
  // Against a circle, and starting inside.
  Collider2D* post = Circle("Post", {5, -5}, 1.0f, kWall);
  Frame();
  const RaycastHit2D onPost = Physics2D::CircleCast({0, -5}, 0.5f, {1, 0}, 20.0f, 1u << kWall);
  EXPECT_EQ(onPost.Collider, post);
  EXPECT_NEAR(onPost.Distance, 3.5f, kEps);
  EXPECT_VEC_NEAR(onPost.Point, (Vec2{4, -5}));
  const RaycastHit2D start = Physics2D::CircleCast({4.2f, -5}, 0.5f, {1, 0}, 20.0f, 1u << kWall);
  EXPECT_EQ(start.Collider, post);
  EXPECT_EQ(start.Distance, 0.0f);
  std::vector<RaycastHit2D> all;
  EXPECT_EQ(Physics2D::CircleCastAll({0, -5}, 0.5f, {1, 0}, 20.0f, Physics2D::kAllLayers, all), 1);
}

}  // namespace
}  // namespace engine
