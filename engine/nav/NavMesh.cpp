// Queries on a built navigation mesh (Detour), in ground coordinates.
#include "engine/nav/NavMesh.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

#include "engine/core/Random.h"

namespace engine {

namespace {

constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 256;
constexpr float kSearchHeight = 1.0f;   // the mesh is flat at 0; any small extent finds it
constexpr float kOnMeshTolerance = 1e-3f;
constexpr float kProbes[] = {0.25f, 2.0f};  // half sizes of the first nearest-polygon boxes
constexpr float kBoundsSlack = 0.01f;   // see NearestPolyQuery

int MaskOf(int area) { return NavAreaMask(area); }

// Detour's nearest-polygon rule, for a search box other than the one
// centred on the point: the closest point of each polygon to `Center`; a
// point straight over a polygon within climb height counts as on it.
//
// A polygon whose bounds lie farther than the nearest so far is skipped
// without its closest point: that point lies within the bounds, so it could
// not be strictly nearer, and only a strictly nearer polygon replaces the
// one held. The bounds are cut by kBoundsSlack first, far more than the
// float error of the closest point and of the squares at map coordinates,
// so the skip never drops a polygon the full test would take.
class NearestPolyQuery final : public dtPolyQuery {
 public:
  NearestPolyQuery(const dtNavMeshQuery& query, const float* center, const std::vector<NavPolyBounds>& bounds)
      : Query_(query), Bounds_(bounds) {
    dtVcopy(Center_, center);
  }

  void process(const dtMeshTile* tile, dtPoly** polys, dtPolyRef* refs, int count) override {
    const bool bBounds = static_cast<size_t>(tile->header->polyCount) == Bounds_.size();
    for (int i = 0; i < count; ++i) {
      if (bBounds && NearestSqr != FLT_MAX) {
        const NavPolyBounds& b = Bounds_[static_cast<size_t>(polys[i] - tile->polys)];
        const float gx = std::max(std::max(b.Min[0] - Center_[0], Center_[0] - b.Max[0]) - kBoundsSlack, 0.0f);
        const float gz = std::max(std::max(b.Min[1] - Center_[2], Center_[2] - b.Max[1]) - kBoundsSlack, 0.0f);
        if (gx * gx + gz * gz > NearestSqr) continue;
      }
      float closest[3], diff[3];
      bool bOver = false;
      Query_.closestPointOnPoly(refs[i], Center_, closest, &bOver);
      dtVsub(diff, Center_, closest);
      float d = 0.0f;
      if (bOver) {
        d = dtAbs(diff[1]) - tile->header->walkableClimb;
        d = d > 0.0f ? d * d : 0.0f;
      } else {
        d = dtVlenSqr(diff);
      }
      if (d < NearestSqr) {
        dtVcopy(Nearest, closest);
        NearestSqr = d;
        Ref = refs[i];
      }
    }
  }

  // Nothing found yet, for another box.
  void Restart() {
    Ref = 0;
    dtVset(Nearest, 0.0f, 0.0f, 0.0f);
    NearestSqr = FLT_MAX;
  }

  dtPolyRef Ref = 0;
  float Nearest[3] = {0, 0, 0};
  float NearestSqr = FLT_MAX;

 private:
  const dtNavMeshQuery& Query_;
  const std::vector<NavPolyBounds>& Bounds_;
  float Center_[3];
};

}  // namespace

float NavPath::Length() const {
  float l = 0.0f;
  for (size_t i = 1; i < Corners.size(); ++i) l += Distance(Corners[i - 1], Corners[i]);
  return l;
}

NavMesh::~NavMesh() = default;

void NavMesh::FillFilter(dtQueryFilter& filter, int areaMask) {
  filter.setIncludeFlags(static_cast<unsigned short>(static_cast<unsigned>(areaMask) & 0xffffu));
  filter.setExcludeFlags(0);
}

uint64_t NavMesh::NearestPoly(Vec2 point, float maxDistance, const dtQueryFilter& filter, Vec2* nearest) const {
  if (!(maxDistance >= 0.0f) || !std::isfinite(point.x) || !std::isfinite(point.y)) return 0;
  float center[3];
  ToRecast(point, center);
  // The search box cut down to the mesh's bounds: Detour visits every tile
  // cell the box covers, and bots sample with boxes hundreds of units wide
  // around a one-tile arena (thousands of empty cells a sample). Every
  // polygon lies inside the bounds, so the candidates are the same.
  const dtMeshTile* tile = static_cast<const dtNavMesh&>(*Mesh_).getTile(0);
  if (!tile || !tile->header) return 0;
  auto search = [&](float half, NearestPolyQuery& query) {
    float lo[3] = {center[0] - half, center[1] - kSearchHeight, center[2] - half};
    float hi[3] = {center[0] + half, center[1] + kSearchHeight, center[2] + half};
    for (int axis : {0, 2}) {
      lo[axis] = std::max(lo[axis], tile->header->bmin[axis]);
      hi[axis] = std::min(hi[axis], tile->header->bmax[axis]);
      if (lo[axis] > hi[axis]) return;
    }
    float boxCenter[3], boxHalf[3];
    for (int axis = 0; axis < 3; ++axis) {
      boxCenter[axis] = (lo[axis] + hi[axis]) * 0.5f;
      boxHalf[axis] = (hi[axis] - lo[axis]) * 0.5f;
    }
    if (dtStatusFailed(Query_->queryPolygons(boxCenter, boxHalf, &filter, &query))) query.Ref = 0;
  };
  // Small boxes first: a polygon found within a box's half size is the
  // nearest of all (any polygon outside lies farther), and the small box
  // visits the same polygons in the same order, so the tie rule picks the
  // same one. A point on the mesh (most asks) settles in the smallest box;
  // only a point far off the mesh pays for the whole one.
  NearestPolyQuery query(*Query_, center, Bounds_);
  bool bSettled = false;
  for (float probe : kProbes) {
    if (!(probe < maxDistance)) break;
    query.Restart();
    search(probe, query);
    bSettled = query.Ref != 0 && query.NearestSqr <= probe * probe;
    if (bSettled) break;
  }
  if (!bSettled) {
    query.Restart();
    search(maxDistance, query);
  }
  const NearestPolyQuery& nearestQuery = query;
  if (nearestQuery.Ref == 0) return 0;
  const dtPolyRef ref = nearestQuery.Ref;
  const Vec2 p = FromRecast(nearestQuery.Nearest);
  // The search box is square; the distance asked for is round.
  if (Distance(p, point) > maxDistance) return 0;
  if (nearest) *nearest = p;
  return ref;
}

NavFilter::NavFilter() : Filter_(std::make_unique<dtQueryFilter>()) { NavMesh::FillFilter(*Filter_, Mask_); }

NavFilter::~NavFilter() = default;

const dtQueryFilter& NavFilter::For(int areaMask) {
  if (areaMask != Mask_) {
    Mask_ = areaMask;
    NavMesh::FillFilter(*Filter_, areaMask);
  }
  return *Filter_;
}

int NavMesh::AreaOf(uint64_t polyRef) const {
  unsigned char area = 0;
  if (dtStatusFailed(Mesh_->getPolyArea(static_cast<dtPolyRef>(polyRef), &area))) return -1;
  return area;
}

std::optional<NavHit> NavMesh::SamplePosition(Vec2 point, float maxDistance, int areaMask) const {
  const dtQueryFilter& filter = Filter_.For(areaMask);
  Vec2 p;
  const uint64_t ref = NearestPoly(point, maxDistance, filter, &p);
  if (!ref) return std::nullopt;
  const int area = AreaOf(ref);
  return NavHit{p, Distance(p, point), area, MaskOf(area)};
}

bool NavMesh::IsOnMesh(Vec2 point, int areaMask) const {
  return SamplePosition(point, kOnMeshTolerance, areaMask).has_value();
}

NavRayHit NavMesh::Raycast(Vec2 from, Vec2 to, int areaMask) const {
  NavRayHit hit;
  const dtQueryFilter& filter = Filter_.For(areaMask);
  Vec2 start;
  const uint64_t startRef = NearestPoly(from, kOnMeshTolerance, filter, &start);
  if (!startRef) {
    hit.bHit = true;
    hit.Position = from;
    return hit;
  }
  return RaycastFrom(startRef, start, to, areaMask);
}

NavRayHit NavMesh::RaycastFrom(uint64_t startRef, Vec2 start, Vec2 to, int areaMask) const {
  NavRayHit hit;
  const dtQueryFilter& filter = Filter_.For(areaMask);
  float s[3], e[3], normal[3] = {0, 0, 0}, t = 0.0f;
  ToRecast(start, s);
  ToRecast(to, e);
  // Only the last polygon crossed is read: no need to clear the 2 KB.
  std::array<dtPolyRef, kMaxPathPolys> path;
  int count = 0;
  Query_->raycast(static_cast<dtPolyRef>(startRef), s, e, &filter, &t, normal, path.data(), &count, kMaxPathPolys);
  hit.bHit = t <= 1.0f;
  hit.Position = hit.bHit ? Lerp(start, to, t) : to;
  hit.Distance = Distance(start, hit.Position);
  hit.Normal = hit.bHit ? FromRecast(normal) : Vec2{};
  hit.Area = count > 0 ? AreaOf(path[static_cast<size_t>(count - 1)]) : AreaOf(startRef);
  hit.Mask = MaskOf(hit.Area);
  return hit;
}

NavPath NavMesh::CalculatePath(Vec2 from, Vec2 to, int areaMask) const {
  NavPath result;
  const dtQueryFilter& filter = Filter_.For(areaMask);
  Vec2 start, end;
  const uint64_t startRef = NearestPoly(from, SnapDistance(), filter, &start);
  const uint64_t endRef = NearestPoly(to, SnapDistance(), filter, &end);
  if (!startRef || !endRef) return result;
  std::array<dtPolyRef, kMaxPathPolys> polys{};
  int count = 0;
  float s[3], e[3];
  ToRecast(start, s);
  ToRecast(end, e);
  if (dtStatusFailed(Query_->findPath(static_cast<dtPolyRef>(startRef), static_cast<dtPolyRef>(endRef), s, e, &filter,
                                      polys.data(), &count, kMaxPathPolys)) ||
      count == 0)
    return result;
  const bool bComplete = polys[static_cast<size_t>(count - 1)] == static_cast<dtPolyRef>(endRef);
  if (!bComplete) {
    // Head for the reachable point closest to the end.
    float closest[3];
    if (dtStatusFailed(Query_->closestPointOnPoly(polys[static_cast<size_t>(count - 1)], e, closest, nullptr)))
      return result;
    dtVcopy(e, closest);
  }
  std::array<float, kMaxCorners * 3> corners{};
  int cornerCount = 0;
  if (dtStatusFailed(Query_->findStraightPath(s, e, polys.data(), count, corners.data(), nullptr, nullptr,
                                              &cornerCount, kMaxCorners)))
    return result;
  result.Corners.reserve(static_cast<size_t>(cornerCount));
  for (int i = 0; i < cornerCount; ++i) result.Corners.push_back(FromRecast(&corners[static_cast<size_t>(i) * 3]));
  result.Status = bComplete ? ENavPathStatus::Complete : ENavPathStatus::Partial;
  return result;
}

std::optional<NavHit> NavMesh::RandomPoint(Random& random, int areaMask) const {
  const auto mask = static_cast<unsigned>(areaMask);
  float total = 0.0f;
  for (const PolyInfo& p : Polys_)
    if (mask & (1u << p.Area)) total += p.Surface;
  if (total <= 0.0f) return std::nullopt;

  // Polygon by surface, then a fan triangle by surface, then a uniform point in it.
  float pick = random.Value() * total;
  const PolyInfo* chosen = nullptr;
  for (const PolyInfo& p : Polys_) {
    if (!(mask & (1u << p.Area))) continue;
    chosen = &p;
    if (pick < p.Surface) break;
    pick -= p.Surface;
  }
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  Mesh_->getTileAndPolyByRefUnsafe(static_cast<dtPolyRef>(chosen->Ref), &tile, &poly);
  const Vec2 a = FromRecast(&tile->verts[poly->verts[0] * 3]);
  float triPick = random.Value() * chosen->Surface;
  Vec2 b, c;
  for (int j = 2; j < poly->vertCount; ++j) {
    b = FromRecast(&tile->verts[poly->verts[j - 1] * 3]);
    c = FromRecast(&tile->verts[poly->verts[j] * 3]);
    const float surface = std::fabs(Cross(b - a, c - a)) * 0.5f;
    if (triPick < surface) break;
    triPick -= surface;
  }
  float u = random.Value(), v = random.Value();
  if (u + v > 1.0f) {
    u = 1.0f - u;
    v = 1.0f - v;
  }
  const Vec2 p = a + (b - a) * u + (c - a) * v;
  return NavHit{p, 0.0f, chosen->Area, MaskOf(chosen->Area)};
}

}  // namespace engine
