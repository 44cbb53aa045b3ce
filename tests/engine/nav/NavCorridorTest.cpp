// The agent's corridor and the nearest-polygon search against Detour's own
// answers, to the bit: the agents' fast paths must not change a walk.
#include <gtest/gtest.h>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/core/Random.h"
#include "engine/nav/NavCorridor.h"
#include "engine/nav/NavMesh.h"
#include "tests/engine/nav/NavTestMaps.h"

namespace engine {
namespace {

constexpr int kMaxPath = 256;
constexpr int kCorners = 4;

// A 30 x 30 floor with a few dozen boxes, some turned: many small polygons,
// narrow passages and walls to slide along.
NavMeshDef Cluttered() {
  Random random(11);
  NavMeshDef def;
  def.Floors.push_back(NavFloor::FromRect({0, 0, 30, 30}));
  for (int i = 0; i < 30; ++i) {
    const Vec2 center{random.Range(2.0f, 28.0f), random.Range(2.0f, 28.0f)};
    const Vec2 half{random.Range(0.3f, 1.5f), random.Range(0.3f, 1.5f)};
    def.Boxes.push_back({center, half, random.Chance(0.3f) ? random.Range(0.0f, 90.0f) : 0.0f});
  }
  def.Settings.AgentRadius = navtest::kRadius;
  return def;
}

bool SameBits(const float* a, const float* b, int n) { return std::memcmp(a, b, sizeof(float) * n) == 0; }

class NavCorridorMatch : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Mesh = NavMesh::Build(Cluttered()); }
  static void TearDownTestSuite() { Mesh.reset(); }
  void SetUp() override {
    ASSERT_NE(Mesh, nullptr);
    NavMesh::FillFilter(Filter, kNavAllAreas);
  }
  // A path between two random points of the mesh: the points on their
  // polygons (in Detour's coordinates) and the polygons between.
  struct RandomPath {
    float Start[3], End[3];
    std::array<dtPolyRef, kMaxPath> Polys{};
    int Count = 0;
  };
  RandomPath FindRandomPath(Random& random) const {
    RandomPath p;
    const Vec2 from = Mesh->RandomPoint(random)->Position;
    const Vec2 to = Mesh->RandomPoint(random)->Position;
    Vec2 start, end;
    const dtPolyRef startRef = static_cast<dtPolyRef>(Mesh->NearestPoly(from, 1.0f, Filter, &start));
    const dtPolyRef endRef = static_cast<dtPolyRef>(Mesh->NearestPoly(to, 1.0f, Filter, &end));
    EXPECT_NE(startRef, 0u);
    EXPECT_NE(endRef, 0u);
    ToRecast(start, p.Start);
    ToRecast(end, p.End);
    Mesh->Query()->findPath(startRef, endRef, p.Start, p.End, &Filter, p.Polys.data(), &p.Count, kMaxPath);
    return p;
  }
  static inline std::shared_ptr<const NavMesh> Mesh;
  dtQueryFilter Filter;
};

// Walks made of steps towards the next corner, bent sideways now and then
// and sometimes long enough to cross several polygons or run into a wall.
TEST_F(NavCorridorMatch, MovesAndCornersMatchDetoursCorridor) {
  ASSERT_NE(Mesh->FlatHeight(), nullptr);  // else the height shortcut goes untested
  const dtNavMeshQuery& query = *Mesh->Query();
  Random random(5);
  int crossings = 0;
  for (int walk = 0; walk < 40; ++walk) {
    SCOPED_TRACE(walk);
    RandomPath p = FindRandomPath(random);
    ASSERT_GT(p.Count, 0);
    float* const s = p.Start;
    const float* const e = p.End;
    const std::array<dtPolyRef, kMaxPath>& path = p.Polys;
    const int count = p.Count;
    const dtPolyRef startRef = path[0];

    dtPathCorridor theirs;
    theirs.init(kMaxPath);
    theirs.reset(startRef, s);
    theirs.setCorridor(e, path.data(), count);
    NavCorridor ours(kMaxPath);
    ours.Reset(startRef, s);
    ours.SetCorridor(e, path.data(), count);

    for (int step = 0; step < 200; ++step) {
      SCOPED_TRACE(step);
      float theirVerts[kCorners * 3], ourVerts[kCorners * 3];
      unsigned char theirFlags[kCorners], ourFlags[kCorners];
      dtPolyRef theirPolys[kCorners], ourPolys[kCorners];
      const int n = theirs.findCorners(theirVerts, theirFlags, theirPolys, kCorners, Mesh->Query(), &Filter);
      ASSERT_EQ(ours.FindCorners(ourVerts, ourFlags, ourPolys, kCorners, query), n);
      ASSERT_TRUE(SameBits(theirVerts, ourVerts, n * 3));
      ASSERT_EQ(std::memcmp(theirFlags, ourFlags, static_cast<size_t>(n)), 0);
      if (n == 0) break;

      const Vec2 at = FromRecast(theirs.getPos());
      Vec2 dir = (FromRecast(theirVerts) - at).Normalized();
      if (random.Chance(0.3f)) dir = Rotate(dir, random.Range(-90.0f, 90.0f));
      const float length = random.Chance(0.1f) ? random.Range(0.5f, 3.0f) : random.Range(0.0f, 0.1f);
      float next[3];
      ToRecast(at + dir * length, next);
      const dtPolyRef before = theirs.getFirstPoly();
      ASSERT_EQ(ours.MovePosition(next, query, Filter, Mesh->FlatHeight()),
                theirs.movePosition(next, Mesh->Query(), &Filter));
      crossings += theirs.getFirstPoly() != before;
      ASSERT_TRUE(SameBits(theirs.getPos(), ours.Pos(), 3));
      ASSERT_EQ(ours.PathCount(), theirs.getPathCount());
      ASSERT_EQ(std::memcmp(theirs.getPath(), ours.Path(), sizeof(dtPolyRef) * static_cast<size_t>(ours.PathCount())), 0);
    }
  }
  EXPECT_GT(crossings, 100);  // the walks left their polygons often
}

// Corner searches from the hard places of the string-pulling: on a
// polygon's vertices and edges (the inside test's ties, a start right on the
// first portal), a little off the end polygons (clamped onto them), and a
// target moved while the corridor stays, for every look-ahead.
TEST_F(NavCorridorMatch, CornersMatchDetoursOnEdgesVerticesAndOffThePolygons) {
  const dtNavMeshQuery& query = *Mesh->Query();
  const dtNavMesh& mesh = *query.getAttachedNavMesh();
  Random random(17);
  enum Where { Vertex, Edge, Middle, Off, kWheres };
  auto pointOn = [&](dtPolyRef ref, int where) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    mesh.getTileAndPolyByRef(ref, &tile, &poly);
    const int n = poly->vertCount;
    const int i = random.Range(0, n - 1);
    const Vec2 a = FromRecast(&tile->verts[poly->verts[i] * 3]);
    const Vec2 b = FromRecast(&tile->verts[poly->verts[(i + 1) % n] * 3]);
    const Vec2 c = FromRecast(&tile->verts[poly->verts[(i + 2) % n] * 3]);
    switch (where) {
      case Vertex: return a;
      case Edge: return random.Chance(0.5f) ? (a + b) * 0.5f : Lerp(a, b, random.Value());
      case Middle: return (a + b + c) * (1.0f / 3.0f);
      default: return a + Rotate(Vec2{random.Range(0.01f, 0.4f), 0.0f}, random.Range(0.0f, 360.0f));
    }
  };
  int clamped = 0;
  for (int i = 0; i < 300; ++i) {
    RandomPath p = FindRandomPath(random);
    ASSERT_GT(p.Count, 0);
    float* const s = p.Start;
    float* const e = p.End;
    const std::array<dtPolyRef, kMaxPath>& path = p.Polys;
    const int count = p.Count;
    NavCorridor ours(kMaxPath);
    dtPathCorridor theirs;
    theirs.init(kMaxPath);
    const Vec2 from = pointOn(path[0], i % kWheres);
    ToRecast(from, s);
    ours.Reset(path[0], s);
    theirs.reset(path[0], s);
    float boundary[3];
    query.closestPointOnPolyBoundary(path[0], s, boundary);
    clamped += !SameBits(boundary, s, 3);
    // Two targets on one corridor: the clamp of the first must not serve the second.
    for (int target = 0; target < 2; ++target) {
      ToRecast(pointOn(path[static_cast<size_t>(count - 1)], (i / kWheres + target) % kWheres), e);
      ours.SetCorridor(e, path.data(), count);
      theirs.setCorridor(e, path.data(), count);
      for (int max : {1, 2, 4, 16}) {
        SCOPED_TRACE(testing::Message() << "case " << i << " target " << target << " max " << max);
        float theirVerts[16 * 3], ourVerts[16 * 3];
        unsigned char theirFlags[16], ourFlags[16];
        dtPolyRef theirPolys[16], ourPolys[16];
        const int n = theirs.findCorners(theirVerts, theirFlags, theirPolys, max, Mesh->Query(), &Filter);
        ASSERT_EQ(ours.FindCorners(ourVerts, ourFlags, ourPolys, max, query), n);
        ASSERT_TRUE(SameBits(theirVerts, ourVerts, n * 3));
        ASSERT_EQ(std::memcmp(theirFlags, ourFlags, static_cast<size_t>(n)), 0);
        ASSERT_EQ(std::memcmp(theirPolys, ourPolys, sizeof(dtPolyRef) * static_cast<size_t>(n)), 0);
      }
    }
  }
  EXPECT_GT(clamped, 30);  // starts off their polygon were clamped onto it
}

// Where the corridor vouches for a point (well inside its first polygon, in
// the filter's areas), the nearest-polygon search answers that polygon and
// the point itself, to the bit, for the ray casts' tolerance and the warps'
// snap distance alike; just inside the margin, on edges and vertices, and
// for a filter without the polygon's area it does not vouch.
TEST_F(NavCorridorMatch, FirstPolyHoldsOnlyWhereTheNearestPolygonSearchAgrees) {
  const dtNavMeshQuery& query = *Mesh->Query();
  const dtNavMesh& mesh = *query.getAttachedNavMesh();
  const dtMeshTile* tile = mesh.getTile(0);
  ASSERT_NE(tile, nullptr);
  constexpr float kMargin = 1e-3f;
  dtQueryFilter none;
  NavMesh::FillFilter(none, NavAreaMask(navtest::kIslandArea));
  Random random(23);
  int held = 0, refused = 0;
  for (int i = 0; i < 4000; ++i) {
    const int index = random.Range(0, tile->header->polyCount - 1);
    const dtPoly& poly = tile->polys[index];
    const dtPolyRef ref = mesh.getPolyRefBase(tile) | static_cast<dtPolyRef>(index);
    const int n = poly.vertCount;
    const int k = random.Range(0, n - 1);
    const Vec2 a = FromRecast(&tile->verts[poly.verts[k] * 3]);
    const Vec2 b = FromRecast(&tile->verts[poly.verts[(k + 1) % n] * 3]);
    const Vec2 c = FromRecast(&tile->verts[poly.verts[(k + 2) % n] * 3]);
    // Along an edge, stepped inwards (towards a third vertex) by about the margin or well beyond.
    const Vec2 onEdge = Lerp(a, b, random.Value());
    const float inwards = i % 4 == 0 ? 0.0f : i % 4 == 1 ? random.Range(0.0f, 3.0f * kMargin) : random.Range(0.0f, 0.5f);
    const Vec2 point = onEdge + (c - onEdge).Normalized() * std::min(inwards, Distance(onEdge, c) * 0.5f);
    float p[3];
    ToRecast(point, p);
    NavCorridor corridor(kMaxPath);
    corridor.Reset(ref, p);
    EXPECT_FALSE(corridor.FirstPolyHolds(p, mesh, none, kMargin));
    if (!corridor.FirstPolyHolds(p, mesh, Filter, kMargin)) {
      ++refused;
      continue;
    }
    ++held;
    for (float maxDistance : {0.001f, Mesh->SnapDistance()}) {
      SCOPED_TRACE(testing::Message() << point.x << ", " << point.y << " within " << maxDistance);
      Vec2 nearest;
      ASSERT_EQ(Mesh->NearestPoly(point, maxDistance, Filter, &nearest), ref);
      ASSERT_EQ(std::memcmp(&nearest, &point, sizeof(Vec2)), 0);
    }
  }
  EXPECT_GT(held, 1000);
  EXPECT_GT(refused, 1000);
}

// The nearest polygon with the bounds skip and the small first box gives
// Detour's own nearest polygon over the whole box, ties included: points on
// shared edges and vertices, points off the mesh, inside the obstacles.
TEST_F(NavCorridorMatch, NearestPolyMatchesDetours) {
  const dtMeshTile* tile = Mesh->Query()->getAttachedNavMesh()->getTile(0);
  ASSERT_NE(tile, nullptr);
  Random random(9);
  int found = 0;
  for (int i = 0; i < 3000; ++i) {
    Vec2 point;
    if (i % 3 == 0) {  // a polygon vertex: every polygon around it is as near
      const int v = random.Range(0, tile->header->vertCount - 1);
      point = FromRecast(&tile->verts[v * 3]);
    } else {
      point = {random.Range(-3.0f, 33.0f), random.Range(-3.0f, 33.0f)};
    }
    for (float maxDistance : {0.001f, 0.8f, 2.0f, 5.0f, 50.0f}) {
      SCOPED_TRACE(testing::Message() << point.x << ", " << point.y << " within " << maxDistance);
      Vec2 ours;
      const uint64_t ourRef = Mesh->NearestPoly(point, maxDistance, Filter, &ours);
      float center[3], half[3] = {maxDistance, 1.0f, maxDistance}, theirs[3] = {0, 0, 0};
      ToRecast(point, center);
      dtPolyRef theirRef = 0;
      Mesh->Query()->findNearestPoly(center, half, &Filter, &theirRef, theirs);
      if (theirRef && Distance(FromRecast(theirs), point) > maxDistance) theirRef = 0;
      ASSERT_EQ(ourRef, theirRef);
      if (!ourRef) continue;
      ++found;
      ASSERT_EQ(std::memcmp(&ours.x, &theirs[0], sizeof(float)), 0);
      ASSERT_EQ(std::memcmp(&ours.y, &theirs[2], sizeof(float)), 0);
    }
  }
  EXPECT_GT(found, 5000);
}

}  // namespace
}  // namespace engine
