// Building a navigation mesh with Recast, single tile, flat at height 0.
//
// The pipeline: the floors are triangulated and rasterised (each with its
// area) -> compact heightfield -> floor edges eroded by the agent radius ->
// obstacles, grown by the agent radius plus the build's own error, cleared
// -> area marks -> watershed regions -> contours -> polygons -> one Detour
// tile. Obstacles are cleared after the erosion on purpose: eroding after
// would grow them by the radius a second time.
//
// Why the extra margin on obstacles: a cell stays walkable when its centre
// is outside the grown shape, yet its corners (where mesh vertices sit) can
// be half a diagonal inside, and contour simplification may cut up to
// MaxEdgeError cells further. Growing by that much keeps every mesh point
// at least AgentRadius from the obstacle.
#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"

namespace engine {

namespace {

// Every message of the build.
constexpr const char* kBadSettings = "NavMesh: bad build settings";
constexpr const char* kBadFloor = "NavMesh: a floor with fewer than three points, no surface or a bad area is left out";
constexpr const char* kNoFloor = "NavMesh: no floor to build on";
constexpr const char* kHeightfieldFailed = "NavMesh: building the heightfield failed";
constexpr const char* kBadAreaMark = "NavMesh: an area mark with fewer than three points or a bad area is left out";
constexpr const char* kPolygonsFailed = "NavMesh: building the polygons failed";
constexpr const char* kNothingWalkable = "NavMesh: nothing walkable is left once obstacles and clearance are taken out";
constexpr const char* kDetourDataFailed = "NavMesh: creating the Detour data failed";
constexpr const char* kDetourMeshFailed = "NavMesh: initialising the Detour mesh failed";
constexpr const char* kDetourQueryFailed = "NavMesh: initialising the Detour query failed";

constexpr float kCellHeight = 0.1f;
constexpr int kWalkableHeight = 2;   // cells; the mesh is flat, any small value does
constexpr int kWalkableClimb = 1;    // cells
constexpr int kVertsPerPoly = 6;     // Detour's maximum
constexpr int kMaxQueryNodes = 4096;
constexpr int kArcSteps = 2;         // segments of each rounded corner of a grown box

float SignedArea(const std::vector<Vec2>& p) {
  float a = 0.0f;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += Cross(p[j], p[i]);
  return a * 0.5f;
}

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  return Cross(b - a, p - a) >= 0.0f && Cross(c - b, p - b) >= 0.0f && Cross(a - c, p - c) >= 0.0f;
}

// Ear clipping of a simple polygon into counter-clockwise triangles (indices
// into `outline`). Degenerate input yields fewer triangles, never a hang.
std::vector<int> Triangulate(const std::vector<Vec2>& outline) {
  std::vector<int> idx(outline.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
  if (SignedArea(outline) < 0.0f) std::reverse(idx.begin(), idx.end());
  std::vector<int> tris;
  size_t guard = idx.size() * idx.size() + 8;
  size_t i = 0;
  while (idx.size() > 3 && guard-- > 0) {
    const size_t n = idx.size();
    const int ia = idx[(i + n - 1) % n], ib = idx[i % n], ic = idx[(i + 1) % n];
    const Vec2 a = outline[ia], b = outline[ib], c = outline[ic];
    bool bEar = Cross(b - a, c - b) > 0.0f;
    for (size_t k = 0; bEar && k < n; ++k) {
      const int ik = idx[k];
      if (ik == ia || ik == ib || ik == ic) continue;
      if (InTriangle(outline[ik], a, b, c)) bEar = false;
    }
    if (bEar) {
      tris.insert(tris.end(), {ia, ib, ic});
      idx.erase(idx.begin() + static_cast<long>(i % n));
    } else {
      ++i;
    }
  }
  if (idx.size() == 3) tris.insert(tris.end(), {idx[0], idx[1], idx[2]});
  return tris;
}

// Andrew's monotone chain; counter-clockwise, no repeated points.
std::vector<Vec2> ConvexHull(std::vector<Vec2> p) {
  std::sort(p.begin(), p.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  std::vector<Vec2> h(p.size() * 2);
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && Cross(h[k - 1] - h[k - 2], p[i] - h[k - 2]) <= 0.0f) --k;
    h[k++] = p[i];
  }
  for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && Cross(h[k - 1] - h[k - 2], p[i] - h[k - 2]) <= 0.0f) --k;
    h[k++] = p[i];
  }
  h.resize(k > 1 ? k - 1 : k);
  return h;
}

// A convex polygon that contains the box grown by `grow` (its rounded
// corners replaced by tangent segments, so nothing of the grown shape is lost).
std::vector<Vec2> GrownBox(const NavBox& box, float grow) {
  const float step = 90.0f / kArcSteps;
  const float outer = grow / std::cos(step * 0.5f * Deg2Rad);
  std::vector<Vec2> pts;
  const Vec2 signs[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  for (int c = 0; c < 4; ++c) {
    const Vec2 corner{signs[c].x * box.HalfExtents.x, signs[c].y * box.HalfExtents.y};
    const float start = 90.0f * static_cast<float>(c);  // corner c spans [start, start + 90]
    pts.push_back(corner + DirectionFromAngle(start) * grow);
    for (int s = 0; s < kArcSteps; ++s)
      pts.push_back(corner + DirectionFromAngle(start + step * (static_cast<float>(s) + 0.5f)) * outer);
    pts.push_back(corner + DirectionFromAngle(start + 90.0f) * grow);
  }
  for (Vec2& p : pts) p = box.Center + Rotate(p, box.Rotation);
  return ConvexHull(std::move(pts));
}

std::vector<float> ToRecastPoly(const std::vector<Vec2>& outline) {
  std::vector<float> v(outline.size() * 3);
  for (size_t i = 0; i < outline.size(); ++i) ToRecast(outline[i], &v[i * 3]);
  return v;
}

bool ValidArea(int area) { return area >= 0 && area < kNavMaxAreas; }

struct RecastParts {
  rcHeightfield* Solid = nullptr;
  rcCompactHeightfield* Compact = nullptr;
  rcContourSet* Contours = nullptr;
  rcPolyMesh* Polys = nullptr;
  ~RecastParts() {
    rcFreeHeightField(Solid);
    rcFreeCompactHeightfield(Compact);
    rcFreeContourSet(Contours);
    rcFreePolyMesh(Polys);
  }
};

}  // namespace

struct NavMeshBuilder {
  static std::shared_ptr<const NavMesh> Build(const NavMeshDef& def);
};

std::shared_ptr<const NavMesh> NavMesh::Build(const NavMeshDef& def) { return NavMeshBuilder::Build(def); }

std::shared_ptr<const NavMesh> NavMeshBuilder::Build(const NavMeshDef& def) {
  const NavBuildSettings& s = def.Settings;
  if (!(s.CellSize > 0.0f) || !(s.AgentRadius >= 0.0f) || !(s.MaxEdgeError >= 0.0f)) {
    Log::Error(kBadSettings);
    return nullptr;
  }

  // Floors: triangles in Recast space, and the bounds of them all.
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<unsigned char> triAreas;
  float bmin[3] = {0, -1, 0}, bmax[3] = {0, 1, 0};
  bool bAny = false;
  for (const NavFloor& floor : def.Floors) {
    if (floor.Outline.size() < 3 || !ValidArea(floor.Area) || std::fabs(SignedArea(floor.Outline)) <= 0.0f) {
      Log::Warning(kBadFloor);
      continue;
    }
    const int base = static_cast<int>(verts.size() / 3);
    for (Vec2 p : floor.Outline) {
      float r[3];
      ToRecast(p, r);
      verts.insert(verts.end(), r, r + 3);
      if (!bAny) {
        bmin[0] = bmax[0] = r[0];
        bmin[2] = bmax[2] = r[2];
        bAny = true;
      }
      bmin[0] = std::min(bmin[0], r[0]);
      bmin[2] = std::min(bmin[2], r[2]);
      bmax[0] = std::max(bmax[0], r[0]);
      bmax[2] = std::max(bmax[2], r[2]);
    }
    const std::vector<int> t = Triangulate(floor.Outline);
    for (int i : t) tris.push_back(base + i);
    // Recast's area 0 means "not walkable", so our area a is stored as a + 1.
    triAreas.insert(triAreas.end(), t.size() / 3, static_cast<unsigned char>(floor.Area + 1));
  }
  if (!bAny || tris.empty()) {
    Log::Error(kNoFloor);
    return nullptr;
  }
  // One spare cell around the floor keeps its border cells inside the grid.
  bmin[0] -= s.CellSize;
  bmin[2] -= s.CellSize;
  bmax[0] += s.CellSize;
  bmax[2] += s.CellSize;

  std::shared_ptr<NavMesh> mesh(new NavMesh());
  mesh->Settings_ = s;
  rcContext ctx(false);
  RecastParts rc;
  int width = 0, height = 0;
  rcCalcGridSize(bmin, bmax, s.CellSize, &width, &height);
  const int radiusCells = static_cast<int>(std::ceil(s.AgentRadius / s.CellSize));
  rc.Solid = rcAllocHeightfield();
  rc.Compact = rcAllocCompactHeightfield();
  rc.Contours = rcAllocContourSet();
  rc.Polys = rcAllocPolyMesh();
  if (!rc.Solid || !rc.Compact || !rc.Contours || !rc.Polys ||
      !rcCreateHeightfield(&ctx, *rc.Solid, width, height, bmin, bmax, s.CellSize, kCellHeight) ||
      !rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(verts.size() / 3), tris.data(), triAreas.data(),
                            static_cast<int>(triAreas.size()), *rc.Solid, kWalkableClimb) ||
      !rcBuildCompactHeightfield(&ctx, kWalkableHeight, kWalkableClimb, *rc.Solid, *rc.Compact) ||
      // Floor rasterising is conservative (a cell the floor touches counts),
      // so the floor edge erodes one cell more than the radius.
      !rcErodeWalkableArea(&ctx, radiusCells + 1, *rc.Compact)) {
    Log::Error(kHeightfieldFailed);
    return nullptr;
  }

  const float margin = mesh->ObstacleMargin();
  for (const NavBox& box : def.Boxes) {
    const std::vector<float> poly = ToRecastPoly(GrownBox(box, s.AgentRadius + margin));
    rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(poly.size() / 3), -1.0f, 1.0f, RC_NULL_AREA, *rc.Compact);
  }
  for (const NavCircle& circle : def.Circles) {
    float c[3];
    ToRecast(circle.Center, c);
    c[1] = -1.0f;
    rcMarkCylinderArea(&ctx, c, circle.Radius + s.AgentRadius + margin, 2.0f, RC_NULL_AREA, *rc.Compact);
  }
  for (const NavAreaMark& mark : def.Areas) {
    if (mark.Outline.size() < 3 || !ValidArea(mark.Area)) {
      Log::Warning(kBadAreaMark);
      continue;
    }
    const std::vector<float> poly = ToRecastPoly(ConvexHull(mark.Outline));
    rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(poly.size() / 3), -1.0f, 1.0f,
                         static_cast<unsigned char>(mark.Area + 1), *rc.Compact);
  }

  const float cellArea = s.CellSize * s.CellSize;
  const int minRegion = static_cast<int>(std::ceil(s.MinRegionArea / cellArea));
  const int mergeRegion = std::max(minRegion, static_cast<int>(std::ceil(4.0f / cellArea)));
  if (!rcBuildDistanceField(&ctx, *rc.Compact) ||
      !rcBuildRegions(&ctx, *rc.Compact, 0, minRegion, mergeRegion) ||
      !rcBuildContours(&ctx, *rc.Compact, s.MaxEdgeError, 0, *rc.Contours) ||
      !rcBuildPolyMesh(&ctx, *rc.Contours, kVertsPerPoly, *rc.Polys)) {
    Log::Error(kPolygonsFailed);
    return nullptr;
  }
  rcPolyMesh& pm = *rc.Polys;
  if (pm.npolys == 0) {
    Log::Error(kNothingWalkable);
    return nullptr;
  }
  for (int i = 0; i < pm.npolys; ++i) {
    const int area = pm.areas[i] > 0 && pm.areas[i] <= kNavMaxAreas ? pm.areas[i] - 1 : 0;
    pm.areas[i] = static_cast<unsigned char>(area);
    pm.flags[i] = static_cast<unsigned short>(1u << area);  // the filter's include flags are the area mask
  }

  dtNavMeshCreateParams params{};
  params.verts = pm.verts;
  params.vertCount = pm.nverts;
  params.polys = pm.polys;
  params.polyAreas = pm.areas;
  params.polyFlags = pm.flags;
  params.polyCount = pm.npolys;
  params.nvp = pm.nvp;
  params.walkableHeight = kWalkableHeight * kCellHeight;
  params.walkableRadius = s.AgentRadius;
  params.walkableClimb = kWalkableClimb * kCellHeight;
  rcVcopy(params.bmin, pm.bmin);
  rcVcopy(params.bmax, pm.bmax);
  params.cs = pm.cs;
  params.ch = pm.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
    Log::Error(kDetourDataFailed);
    return nullptr;
  }

  mesh->Mesh_ = {dtAllocNavMesh(), dtFreeNavMesh};
  mesh->Query_ = {dtAllocNavMeshQuery(), dtFreeNavMeshQuery};
  if (!mesh->Mesh_ || dtStatusFailed(mesh->Mesh_->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    Log::Error(kDetourMeshFailed);
    return nullptr;
  }
  if (!mesh->Query_ || dtStatusFailed(mesh->Query_->init(mesh->Mesh_.get(), kMaxQueryNodes))) {
    Log::Error(kDetourQueryFailed);
    return nullptr;
  }

  // Polygon surfaces for random points, in the tile's polygon order.
  const dtNavMesh& nav = *mesh->Mesh_;
  const dtMeshTile* tile = nav.getTile(0);
  const dtPolyRef base = nav.getPolyRefBase(tile);
  mesh->Polys_.reserve(static_cast<size_t>(tile->header->polyCount));
  mesh->Bounds_.reserve(static_cast<size_t>(tile->header->polyCount));
  for (int i = 0; i < tile->header->polyCount; ++i) {
    const dtPoly& p = tile->polys[i];
    float surface = 0.0f;
    const Vec2 a = FromRecast(&tile->verts[p.verts[0] * 3]);
    for (int j = 2; j < p.vertCount; ++j) {
      const Vec2 b = FromRecast(&tile->verts[p.verts[j - 1] * 3]);
      const Vec2 c = FromRecast(&tile->verts[p.verts[j] * 3]);
      surface += std::fabs(Cross(b - a, c - a)) * 0.5f;
    }
    mesh->Polys_.push_back({static_cast<uint64_t>(base | static_cast<dtPolyRef>(i)), p.getArea(), surface});
    NavPolyBounds bounds;
    bool bFirst = true;
    const auto take = [&](const float* v) {
      for (int axis = 0; axis < 2; ++axis) {
        const float c = v[axis * 2];
        bounds.Min[axis] = bFirst ? c : std::min(bounds.Min[axis], c);
        bounds.Max[axis] = bFirst ? c : std::max(bounds.Max[axis], c);
      }
      bFirst = false;
    };
    for (int j = 0; j < p.vertCount; ++j) take(&tile->verts[p.verts[j] * 3]);
    const dtPolyDetail& detail = tile->detailMeshes[i];
    for (unsigned j = 0; j < detail.vertCount; ++j) take(&tile->detailVerts[(detail.vertBase + j) * 3]);
    mesh->Bounds_.push_back(bounds);
  }
  // Flat when every polygon and detail vertex shares one height, to the
  // bit: then the height under any point inside a polygon is that height.
  const auto sameHeight = [&](const float* v) {
    return std::bit_cast<uint32_t>(v[1]) == std::bit_cast<uint32_t>(mesh->FlatHeight_);
  };
  mesh->bFlat_ = tile->header->vertCount > 0;
  mesh->FlatHeight_ = mesh->bFlat_ ? tile->verts[1] : 0.0f;
  for (int i = 0; i < tile->header->vertCount && mesh->bFlat_; ++i) mesh->bFlat_ = sameHeight(&tile->verts[i * 3]);
  for (int i = 0; i < tile->header->detailVertCount && mesh->bFlat_; ++i)
    mesh->bFlat_ = sameHeight(&tile->detailVerts[i * 3]);
  return mesh;
}

}  // namespace engine
