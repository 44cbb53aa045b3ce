// Building a mesh from a floor and obstacles, and the queries on it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshCache.h"
#include "tests/engine/nav/NavTestMaps.h"

namespace engine {
namespace {

using navtest::DistanceToBox;
using navtest::kIslandArea;
using navtest::kRadius;
using navtest::kWall;

// Checks how a navigation mesh is built and what its queries answer, using small maps whose
// walkable limits can be worked out by hand. The query tests share one const mesh of the arena
// with its island, built once for the suite, so no test can change it for the next. The build
// tests make a definition of their own, build it and then probe the mesh with the same queries, or
// capture the log when a build is refused or input is dropped. The cache test works on its own
// cache object and compares mesh pointers to tell a reused mesh from a rebuilt one.
class NavMeshQueries : public ::testing::Test {
 protected:
  // A failed build leaves Mesh null. The ASSERT in SetUp then ends each test before its body
  // dereferences the pointer.
  static void SetUpTestSuite() { Mesh = NavMesh::Build(navtest::ArenaWithIsland()); }
  static void TearDownTestSuite() { Mesh.reset(); }
  void SetUp() override { ASSERT_NE(Mesh, nullptr); }
  static inline std::shared_ptr<const NavMesh> Mesh;
};

// The wall covers x 9 to 11 and y 2 to 8. With the radius of 0.5 around it, x 8.5 to 11.5 and y
// 1.5 to 8.5 are blocked along its axes.
TEST_F(NavMeshQueries, ObstacleIsCutOutWithClearance) {
  struct Case {
    Vec2 Point;
    bool bOnMesh;
  };
  // The floor's own edge loses 0.5 as well, so the gap above the wall is walkable from y = 8.5 to
  // 9.5. That is why (10, 9.2) is on the mesh and (10, 8.3) is not, though both are outside the
  // box.
  const Case cases[] = {
      {{10, 5}, false},     // box centre
      {{9.1f, 2.1f}, false},  // just inside a corner
      {{10.9f, 7.9f}, false},
      {{8.8f, 5}, false},   // outside the box but inside the clearance
      {{10, 8.3f}, false},
      {{3, 5}, true},
      {{10, 9.2f}, true},   // the gap above the wall
      {{10, 0.8f}, true},
      {{-1, 5}, false},     // off the floor
      {{0.1f, 0.1f}, false},  // the floor edge is eroded too
      {{33, 3}, true},      // the island
  };
  for (const Case& c : cases)
    EXPECT_EQ(Mesh->IsOnMesh(c.Point), c.bOnMesh) << c.Point.x << "," << c.Point.y;

  // From anywhere in or near the box the nearest mesh point keeps the radius.
  for (Vec2 p : {Vec2{10, 5}, Vec2{9.2f, 2.2f}, Vec2{10.8f, 7.5f}, Vec2{8.9f, 2.0f}, Vec2{10, 8.2f}}) {
    // A limit of 5 is ample: even the box centre is only about 1.5 from the mesh, straight out
    // through a long side.
    const std::optional<NavHit> hit = Mesh->SamplePosition(p, 5.0f);
    ASSERT_TRUE(hit) << p.x << "," << p.y;
    EXPECT_GE(DistanceToBox(hit->Position, kWall), kRadius - 1e-4f) << p.x << "," << p.y;
    EXPECT_NEAR(hit->Distance, Distance(hit->Position, p), 1e-4f);
    EXPECT_EQ(hit->Area, kNavWalkableArea);
    EXPECT_EQ(hit->Mask, 1);
  }
}

TEST_F(NavMeshQueries, SamplePositionHonoursDistanceAndMask) {
  // The box centre is more than 1.5 from the mesh (the box half width plus the radius).
  EXPECT_FALSE(Mesh->SamplePosition({10, 5}, 1.0f));
  // A point already on the mesh must come back unchanged, so position and distance are compared
  // exactly, without a tolerance.
  const std::optional<NavHit> onFloor = Mesh->SamplePosition({3, 5}, 0.1f);
  ASSERT_TRUE(onFloor);
  EXPECT_EQ(onFloor->Position, (Vec2{3, 5}));
  EXPECT_EQ(onFloor->Distance, 0.0f);

  // The island's walkable part starts at x = 30.5, 2.5 away. The main floor's ends at 19.5, 8.5
  // away and beyond the limit of 5, so only the island can answer.
  const std::optional<NavHit> island = Mesh->SamplePosition({28, 3}, 5.0f);
  ASSERT_TRUE(island);
  EXPECT_EQ(island->Area, kIslandArea);
  EXPECT_EQ(island->Mask, NavAreaMask(kIslandArea));
  // Without the island's area the nearest point is back on the main floor.
  const std::optional<NavHit> main = Mesh->SamplePosition({28, 3}, 20.0f, NavAreaMask(kNavWalkableArea));
  ASSERT_TRUE(main);
  EXPECT_LT(main->Position.x, 20.0f);
  // The point lies on the island, but a mask of 0 admits no area, so nothing is found even there.
  EXPECT_FALSE(Mesh->SamplePosition({33, 3}, 1.0f, 0));
}

TEST_F(NavMeshQueries, RaycastStopsAtTheObstacle) {
  // Along y = 5 the ray should stop near x = 9 - 0.5 = 8.5, about 5.5 from its start. The lower
  // bound of 8 catches a mesh eroded far too much. The normal faces back towards the start, hence
  // -1 in x.
  const NavRayHit blocked = Mesh->Raycast({3, 5}, {17, 5});
  EXPECT_TRUE(blocked.bHit);
  EXPECT_LE(blocked.Position.x, kWall.Center.x - kWall.HalfExtents.x - kRadius + 1e-3f);
  EXPECT_GE(blocked.Position.x, 8.0f);
  EXPECT_NEAR(blocked.Position.y, 5.0f, 1e-4f);
  EXPECT_NEAR(blocked.Distance, blocked.Position.x - 3.0f, 1e-3f);
  EXPECT_NEAR(blocked.Normal.x, -1.0f, 1e-3f);
  EXPECT_EQ(blocked.Area, kNavWalkableArea);
  EXPECT_EQ(blocked.Mask, 1);

  // y = 9 runs through the middle of the walkable gap, so the ray reaches its end and reports the
  // end point itself.
  const NavRayHit clear = Mesh->Raycast({3, 9}, {17, 9});
  EXPECT_FALSE(clear.bHit);
  EXPECT_EQ(clear.Position, (Vec2{17, 9}));
  EXPECT_NEAR(clear.Distance, 14.0f, 1e-4f);

  // A ray that starts off the mesh counts as a hit at its own start. Area -1 with mask 0 tells
  // this case from a ray stopped by a wall.
  const NavRayHit offMesh = Mesh->Raycast({10, 5}, {3, 5});
  EXPECT_TRUE(offMesh.bHit);
  EXPECT_EQ(offMesh.Position, (Vec2{10, 5}));
  EXPECT_EQ(offMesh.Area, -1);
  EXPECT_EQ(offMesh.Mask, 0);
}

TEST_F(NavMeshQueries, PathGoesAroundTheObstacleOnTheMesh) {
  const NavPath path = Mesh->CalculatePath({3, 5}, {17, 5});
  ASSERT_EQ(path.Status, ENavPathStatus::Complete);
  // The straight line is blocked, so at least one turning point must lie between the two ends.
  ASSERT_GE(path.Corners.size(), 3u);
  EXPECT_EQ(path.Corners.front(), (Vec2{3, 5}));
  EXPECT_EQ(path.Corners.back(), (Vec2{17, 5}));
  // Around the wall, through a gap at least 3.5 from the line y = 5.
  EXPECT_GT(path.Length(), 14.0f + 1.0f);
  // Eleven points on each leg, both ends included, are tested, because corners that are on the
  // mesh do not prove that the legs between them are. Corners may sit right on the mesh border, so
  // rounding is given a hundredth of a unit.
  for (size_t i = 1; i < path.Corners.size(); ++i)
    for (int k = 0; k <= 10; ++k) {
      const Vec2 p = Lerp(path.Corners[i - 1], path.Corners[i], static_cast<float>(k) / 10.0f);
      EXPECT_TRUE(Mesh->SamplePosition(p, 1e-2f)) << p.x << "," << p.y;
      EXPECT_GE(DistanceToBox(p, kWall), kRadius - 1e-2f) << p.x << "," << p.y;
    }
}

// An end that is on the mesh but cut off gives Partial, with corners leading to a point on the
// start's own piece. An end that cannot be snapped to the mesh gives Invalid and no corners, so
// callers must look at the status before using the last corner.
TEST_F(NavMeshQueries, PathsToUnreachableOrMissingEnds) {
  const NavPath toIsland = Mesh->CalculatePath({3, 5}, {33, 3});
  EXPECT_EQ(toIsland.Status, ENavPathStatus::Partial);
  ASSERT_FALSE(toIsland.Corners.empty());
  EXPECT_LT(toIsland.Corners.back().x, 20.0f);
  EXPECT_TRUE(Mesh->IsOnMesh(toIsland.Corners.back()));

  EXPECT_EQ(Mesh->CalculatePath({3, 5}, {10, 5}).Status, ENavPathStatus::Invalid);
  EXPECT_TRUE(Mesh->CalculatePath({3, 5}, {10, 5}).Corners.empty());
  EXPECT_EQ(Mesh->CalculatePath({-5, 5}, {3, 5}).Status, ENavPathStatus::Invalid);
  // The island's own area excluded: its end cannot be snapped.
  EXPECT_EQ(Mesh->CalculatePath({31, 1}, {35, 5}, NavAreaMask(kNavWalkableArea)).Status,
            ENavPathStatus::Invalid);
}

TEST_F(NavMeshQueries, RandomPointsFollowTheSeedAndTheMask) {
  auto draw = [](uint64_t seed, int mask) {
    Random random(seed);
    std::vector<Vec2> points;
    for (int i = 0; i < 200; ++i) {
      // Running out of points returns a short list, which the size check on the first draw
      // catches.
      const std::optional<NavHit> p = Mesh->RandomPoint(random, mask);
      if (!p) return points;
      points.push_back(p->Position);
    }
    return points;
  };
  const std::vector<Vec2> a = draw(7, kNavAllAreas);
  ASSERT_EQ(a.size(), 200u);
  EXPECT_EQ(a, draw(7, kNavAllAreas));
  EXPECT_NE(a, draw(8, kNavAllAreas));
  // The main floor has about 19 x 9 - 3 x 7 = 150 of walkable surface and the island 5 x 5 = 25,
  // so about 29 of 200 points are expected there. The bounds of 5 and 80 are wide. x = 25 lies
  // between the two pieces.
  int onIsland = 0;
  for (Vec2 p : a) {
    EXPECT_TRUE(Mesh->SamplePosition(p, 1e-3f)) << p.x << "," << p.y;
    if (p.x > 25.0f) ++onIsland;
  }
  // The island is about a seventh of the walkable surface; both pieces get points.
  EXPECT_GT(onIsland, 5);
  EXPECT_LT(onIsland, 80);

  for (Vec2 p : draw(3, NavAreaMask(kIslandArea))) EXPECT_GT(p.x, 30.0f);
  Random random(1);
  EXPECT_FALSE(Mesh->RandomPoint(random, NavAreaMask(5)));
}

TEST(NavMeshBuild, AreaMarksRelabelTheMesh) {
  NavMeshDef def = navtest::Arena();
  // The mark covers x 2 to 6 over the full height of the floor, so a ray along y = 1 has to cross
  // its edge at x = 6.
  def.Areas.push_back({{{2, 0}, {6, 0}, {6, 10}, {2, 10}}, 3});
  std::shared_ptr<const NavMesh> mesh = NavMesh::Build(def);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->SamplePosition({4, 5}, 0.1f)->Area, 3);
  EXPECT_EQ(mesh->SamplePosition({15, 5}, 0.1f)->Area, kNavWalkableArea);
  // A ray from plain floor into the marked strip reports the strip's area.
  const NavRayHit ray = mesh->Raycast({8, 1}, {4, 1});
  EXPECT_FALSE(ray.bHit);
  EXPECT_EQ(ray.Area, 3);
  EXPECT_EQ(ray.Mask, NavAreaMask(3));
  // Outside the mask the strip is a wall.
  const NavRayHit masked = mesh->Raycast({8, 1}, {4, 1}, NavAreaMask(kNavWalkableArea));
  EXPECT_TRUE(masked.bHit);
  EXPECT_NEAR(masked.Position.x, 6.0f, 0.3f);
  // A blocked ray reports the area it was still standing on, not the one that stopped it.
  EXPECT_EQ(masked.Area, kNavWalkableArea);
}

TEST(NavMeshBuild, RotatedBoxesAndCirclesKeepTheRadius) {
  NavMeshDef def;
  def.Floors.push_back(NavFloor::FromRect({0, 0, 20, 20}));
  const NavBox box{{6, 10}, {2, 1}, 30.0f};
  const NavCircle circle{{14, 10}, 2.0f};
  def.Boxes.push_back(box);
  def.Circles.push_back(circle);
  std::shared_ptr<const NavMesh> mesh = NavMesh::Build(def);
  ASSERT_NE(mesh, nullptr);
  Random random(11);
  for (int i = 0; i < 500; ++i) {
    const Vec2 p = mesh->RandomPoint(random)->Position;
    // DistanceToBox ignores rotation, so the point is turned back into the box's own frame first.
    // For example, the centre plus (0, 2) turned by 30 degrees becomes (0, 2) again, 1 unit from
    // the long side.
    const Vec2 local = Rotate(p - box.Center, -box.Rotation);
    EXPECT_GE(DistanceToBox(local, {{0, 0}, box.HalfExtents, 0}), def.Settings.AgentRadius - 1e-3f);
    EXPECT_GE(Distance(p, circle.Center), circle.Radius + def.Settings.AgentRadius - 1e-3f);
  }
  EXPECT_FALSE(mesh->IsOnMesh(box.Center + Rotate({1.9f, 0}, box.Rotation)));
  EXPECT_TRUE(mesh->IsOnMesh(box.Center + Rotate({0, 2.0f}, box.Rotation)));
}

TEST(NavMeshBuild, NonConvexFloor) {
  NavMeshDef def;  // an L: the corner square [5, 10] x [5, 10] is missing
  def.Floors.push_back({{{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}}});
  std::shared_ptr<const NavMesh> mesh = NavMesh::Build(def);
  ASSERT_NE(mesh, nullptr);
  EXPECT_TRUE(mesh->IsOnMesh({8, 2}));
  EXPECT_TRUE(mesh->IsOnMesh({2, 8}));
  EXPECT_FALSE(mesh->IsOnMesh({8, 8}));
  const NavPath path = mesh->CalculatePath({8, 3}, {3, 8});  // the straight line crosses the gap
  EXPECT_EQ(path.Status, ENavPathStatus::Complete);
  // The straight line is about 7.07 long, and a path bending at the bare corner (5, 5) would be
  // about 7.21. The margin of 0.3 therefore also demands clearance around that corner.
  EXPECT_GT(path.Length(), Distance(Vec2{8, 3}, Vec2{3, 8}) + 0.3f);
}

TEST(NavMeshBuild, RefusesWhatCannotBeBuilt) {
  struct Case {
    const char* Name;
    NavMeshDef Def;
    const char* Error;
  };
  NavMeshDef noFloor;
  // Starts from the valid arena, so the cell size is the one thing wrong with it.
  NavMeshDef badCell = navtest::Arena();
  badCell.Settings.CellSize = 0.0f;
  NavMeshDef allBlocked = navtest::Arena();
  // The box spans x -1 to 21 and y -1 to 11, more than the whole floor.
  allBlocked.Boxes.push_back({{10, 5}, {11, 6}, 0.0f});
  NavMeshDef tooThin;  // narrower than twice the radius: erosion leaves nothing
  tooThin.Floors.push_back(NavFloor::FromRect({0, 0, 10, 0.6f}));
  const Case cases[] = {
      {"no floor", noFloor, "NavMesh: no floor to build on"},
      {"bad cell", badCell, "NavMesh: bad build settings"},
      {"all blocked", allBlocked, "NavMesh: nothing walkable is left once obstacles and clearance are taken out"},
      {"too thin", tooThin, "NavMesh: nothing walkable is left once obstacles and clearance are taken out"},
  };
  for (const Case& c : cases) {
    // The capture is made anew for each case, so two cases that expect the same message are
    // checked separately.
    LogCapture log;
    EXPECT_EQ(NavMesh::Build(c.Def), nullptr) << c.Name;
    EXPECT_TRUE(log.Has(LogLevel::Error, c.Error)) << c.Name;
  }
}

// Bad floors and marks are dropped with one warning each, and the mesh is still built from what
// remains.
TEST(NavMeshBuild, LeavesOutBadFloorsAndMarks) {
  NavMeshDef def = navtest::Arena();
  def.Floors.push_back({{{30, 0}, {40, 0}}});                                // two points
  def.Floors.push_back({{{30, 0}, {40, 0}, {50, 0}}});                       // no surface
  def.Floors.push_back(NavFloor::FromRect({30, 0, 5, 5}, kNavMaxAreas));     // area out of range
  def.Areas.push_back({{{2, 2}, {4, 2}, {4, 4}, {2, 4}}, -1});
  LogCapture log;
  std::shared_ptr<const NavMesh> mesh = NavMesh::Build(def);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning,
                      "NavMesh: a floor with fewer than three points, no surface or a bad area is left out"), 3);
  EXPECT_EQ(log.Count(LogLevel::Warning,
                      "NavMesh: an area mark with fewer than three points or a bad area is left out"), 1);
  // This point lies inside the floor with the bad area number, so that floor must be missing
  // altogether, not kept under another area. The next check does the same for the rejected mark,
  // whose ground keeps its plain area.
  EXPECT_FALSE(mesh->IsOnMesh({32, 2}));
  EXPECT_EQ(mesh->SamplePosition({3, 3}, 0.1f)->Area, kNavWalkableArea);
}

TEST(NavMeshCacheTest, BuildsOncePerMapAndDefinition) {
  NavMeshCache cache;
  const NavMeshDef arena = navtest::Arena();
  const std::shared_ptr<const NavMesh> first = cache.Load("arena", arena);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(cache.Active(), first);
  EXPECT_EQ(cache.Load("arena", arena), first);  // a restart on the same map
  EXPECT_EQ(cache.Find("arena"), first);

  const std::shared_ptr<const NavMesh> other = cache.Load("island", navtest::ArenaWithIsland());
  EXPECT_NE(other, first);
  EXPECT_EQ(cache.Active(), other);
  // Going back to an earlier map returns its old mesh and makes it the active one again, without a
  // third entry.
  EXPECT_EQ(cache.Load("arena", arena), first);
  EXPECT_EQ(cache.Active(), first);
  EXPECT_EQ(cache.Size(), 2);

  NavMeshDef changed = arena;
  changed.Boxes.clear();
  const std::shared_ptr<const NavMesh> rebuilt = cache.Load("arena", changed);
  // The test still holds the first mesh, so its address cannot be reused and differing pointers do
  // prove a rebuild.
  EXPECT_NE(rebuilt, first);
  EXPECT_TRUE(rebuilt->IsOnMesh({10, 5}));

  {
    LogCapture log;
    EXPECT_EQ(cache.Load("broken", NavMeshDef{}), nullptr);
  }
  EXPECT_EQ(cache.Find("broken"), nullptr);
  // A failed load leaves no active mesh at all; the previous map's mesh does not stay active by
  // accident.
  EXPECT_EQ(cache.Active(), nullptr);
  cache.Clear();
  EXPECT_EQ(cache.Size(), 0);
  EXPECT_EQ(cache.Active(), nullptr);
}

}  // namespace
}  // namespace engine
