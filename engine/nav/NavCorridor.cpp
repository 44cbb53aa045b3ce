// The agent's path corridor over Detour's queries.
#include "engine/nav/NavCorridor.h"

#include <DetourCommon.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

constexpr int kMaxVisited = 16;        // polygons one surface walk may cross
constexpr float kCornerPrune = 0.01f;  // a corner this close counts as reached

}  // namespace

NavCorridor::NavCorridor(int maxPolys) : Path_(static_cast<size_t>(maxPolys > 0 ? maxPolys : 1), 0) {}

void NavCorridor::Reset(dtPolyRef ref, const float* pos) {
  dtVcopy(Pos_, pos);
  dtVcopy(Target_, pos);
  Path_[0] = ref;
  Count_ = 1;
  bFirstOnce_ = true;
  OutlineRef_ = 0;  // perhaps another mesh
  EndRef_ = 0;
}

void NavCorridor::SetCorridor(const float* target, const dtPolyRef* path, int count) {
  dtVcopy(Target_, target);
  if (count > static_cast<int>(Path_.size())) count = static_cast<int>(Path_.size());
  std::memcpy(Path_.data(), path, sizeof(dtPolyRef) * static_cast<size_t>(count));
  Count_ = count;
  NoteFirstOnce();
}

void NavCorridor::NoteFirstOnce() {
  bFirstOnce_ = Count_ > 0 && std::find(Path_.begin() + 1, Path_.begin() + Count_, Path_[0]) == Path_.begin() + Count_;
}

bool NavCorridor::InsideFirstPoly(const float* point, const dtNavMesh& mesh) const {
  const dtPolyRef ref = Path_[0];
  if (ref != OutlineRef_) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(mesh.getTileAndPolyByRef(ref, &tile, &poly))) return false;
    OutlineCount_ = poly->vertCount;
    for (int i = 0; i < OutlineCount_; ++i) dtVcopy(&Outline_[i * 3], &tile->verts[poly->verts[i] * 3]);
    OutlineRef_ = ref;
  }
  return dtPointInPolygon(point, Outline_, OutlineCount_);
}

bool NavCorridor::FirstPolyHolds(const float* point, const dtNavMesh& mesh, const dtQueryFilter& filter,
                                 float margin) const {
  if (Count_ <= 0 || !dtVisfinite(point) || !InsideFirstPoly(point, mesh)) return false;
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  mesh.getTileAndPolyByRefUnsafe(Path_[0], &tile, &poly);
  // The filter's own test (not exported by the library when not virtual).
  if ((poly->flags & filter.getIncludeFlags()) == 0 || (poly->flags & filter.getExcludeFlags()) != 0) return false;
  for (int i = 0, j = OutlineCount_ - 1; i < OutlineCount_; j = i++) {
    float t;
    if (!(dtDistancePtSegSqr2D(point, &Outline_[j * 3], &Outline_[i * 3], t) > dtSqr(margin))) return false;
  }
  return true;
}

bool NavCorridor::MovePosition(const float* next, const dtNavMeshQuery& query, const dtQueryFilter& filter,
                               const float* flatHeight) {
  float result[3];
  dtPolyRef visited[kMaxVisited];
  int visitedCount = 0;
  // Detour's surface walk tests the start polygon first and, when the end
  // lies inside it, ends there on the end point, having visited only that
  // polygon: most frames of a walk. The search state and the neighbour
  // walk are paid only when the move may cross an edge.
  const bool bInside = Count_ > 0 && dtVisfinite(Pos_) && dtVisfinite(next) &&
                       InsideFirstPoly(next, *query.getAttachedNavMesh());
  if (bInside) {
    dtVcopy(result, next);
    visited[0] = Path_[0];
    visitedCount = 1;
  } else if (dtStatusFailed(query.moveAlongSurface(FirstPoly(), Pos_, next, &filter, result, visited, &visitedCount,
                                                   kMaxVisited))) {
    return false;
  }
  // Merging a walk that visited only the first polygon changes nothing
  // when that polygon appears once in the path (it stays first, the rest
  // follows); only a path that comes back to it would be cut there.
  if (!bInside || !bFirstOnce_) {
    Count_ = dtMergeCorridorStartMoved(Path_.data(), Count_, static_cast<int>(Path_.size()), visited, visitedCount);
    NoteFirstOnce();
  }
  // Stay on the surface. Inside the first polygon of a flat mesh the height
  // query finds that polygon's triangle and answers the one height.
  float height = Pos_[1];
  if (bInside && flatHeight)
    height = *flatHeight;
  else
    query.getPolyHeight(Path_[0], result, &height);
  result[1] = height;
  dtVcopy(Pos_, result);
  return true;
}

namespace {

// Detour's appendVertex: a vertex on the last one only takes its flags and
// polygon. True while there is room and the end is not reached.
bool Append(const float* pos, unsigned char flag, dtPolyRef ref, float* verts, unsigned char* flags,
            dtPolyRef* polys, int* count, int max) {
  if (*count > 0 && dtVequal(&verts[(*count - 1) * 3], pos)) {
    flags[*count - 1] = flag;
    polys[*count - 1] = ref;
    return true;
  }
  dtVcopy(&verts[*count * 3], pos);
  flags[*count] = flag;
  polys[*count] = ref;
  ++*count;
  return *count < max && flag != DT_STRAIGHTPATH_END;
}

// A polygon of the corridor, read once for both portals it takes part in.
struct PortalPoly {
  dtPolyRef Ref = 0;
  const dtMeshTile* Tile = nullptr;
  const dtPoly* Poly = nullptr;
  bool Read(const dtNavMesh& mesh, dtPolyRef ref) {
    Ref = ref;
    return dtStatusSucceed(mesh.getTileAndPolyByRef(ref, &Tile, &Poly));
  }
};

// The portal between two polygons as Detour finds it, when it is a plain
// edge between ground polygons of one tile; false otherwise.
bool PlainPortal(const PortalPoly& from, const PortalPoly& to, float* left, float* right) {
  if (from.Poly->getType() != DT_POLYTYPE_GROUND || to.Poly->getType() != DT_POLYTYPE_GROUND) return false;
  const dtMeshTile& tile = *from.Tile;
  const dtPoly& poly = *from.Poly;
  for (unsigned int i = poly.firstLink; i != DT_NULL_LINK; i = tile.links[i].next) {
    const dtLink& link = tile.links[i];
    if (link.ref != to.Ref) continue;
    if (link.side != 0xff) return false;  // a tile border: Detour narrows it
    const int v0 = poly.verts[link.edge];
    const int v1 = poly.verts[link.edge + 1 < static_cast<int>(poly.vertCount) ? link.edge + 1 : 0];
    dtVcopy(left, &tile.verts[v0 * 3]);
    dtVcopy(right, &tile.verts[v1 * 3]);
    return true;
  }
  return false;
}

}  // namespace

int NavCorridor::StraightPath(float* verts, unsigned char* flags, dtPolyRef* polys, int max,
                              const dtNavMeshQuery& query) const {
  if (Count_ <= 0 || !Path_[0] || max <= 0 || !dtVisfinite(Pos_) || !dtVisfinite(Target_)) return -1;
  const dtNavMesh& mesh = *query.getAttachedNavMesh();
  const dtPolyRef* path = Path_.data();
  const int size = Count_;
  // The ends clamped onto their polygons; inside one, the point itself.
  float start[3];
  if (InsideFirstPoly(Pos_, mesh))
    dtVcopy(start, Pos_);
  else if (dtStatusFailed(query.closestPointOnPolyBoundary(path[0], Pos_, start)))
    return -1;
  if (EndRef_ != path[size - 1] || std::memcmp(EndTarget_, Target_, sizeof(Target_)) != 0) {
    if (dtStatusFailed(query.closestPointOnPolyBoundary(path[size - 1], Target_, EndClamped_))) return -1;
    EndRef_ = path[size - 1];
    dtVcopy(EndTarget_, Target_);
  }
  const float* end = EndClamped_;

  int count = 0;
  if (!Append(start, DT_STRAIGHTPATH_START, path[0], verts, flags, polys, &count, max)) return count;
  if (size > 1) {
    // The funnel: widen it portal by portal; when a side would cross the
    // other, the other side's vertex is a corner and the walk restarts there.
    float apex[3], portalLeft[3], portalRight[3];
    dtVcopy(apex, start);
    dtVcopy(portalLeft, apex);
    dtVcopy(portalRight, apex);
    int leftIndex = 0, rightIndex = 0;
    dtPolyRef leftRef = path[0], rightRef = path[0];
    // The polygons on both sides of the last portal read (a restart at a
    // corner goes back to an earlier one).
    PortalPoly from, to;
    for (int i = 0; i < size; ++i) {
      float left[3], right[3];
      if (i + 1 < size) {
        if (from.Ref != path[i] || !from.Poly) {
          if (to.Ref == path[i] && to.Poly)
            from = to;
          else if (!from.Read(mesh, path[i]))
            return -1;
        }
        if (!to.Read(mesh, path[i + 1]) || !PlainPortal(from, to, left, right)) return -1;
        // Starting right on the first portal: it is passed already.
        if (i == 0) {
          float t;
          if (dtDistancePtSegSqr2D(apex, left, right, t) < dtSqr(0.001f)) continue;
        }
      } else {
        dtVcopy(left, end);
        dtVcopy(right, end);
      }
      if (dtTriArea2D(apex, portalRight, right) <= 0.0f) {
        if (dtVequal(apex, portalRight) || dtTriArea2D(apex, portalLeft, right) > 0.0f) {
          dtVcopy(portalRight, right);
          rightRef = i + 1 < size ? path[i + 1] : 0;
          rightIndex = i;
        } else {
          dtVcopy(apex, portalLeft);
          const int apexIndex = leftIndex;
          if (!Append(apex, leftRef ? 0 : DT_STRAIGHTPATH_END, leftRef, verts, flags, polys, &count, max))
            return count;
          dtVcopy(portalLeft, apex);
          dtVcopy(portalRight, apex);
          leftIndex = rightIndex = apexIndex;
          i = apexIndex;
          continue;
        }
      }
      if (dtTriArea2D(apex, portalLeft, left) >= 0.0f) {
        if (dtVequal(apex, portalLeft) || dtTriArea2D(apex, portalRight, left) < 0.0f) {
          dtVcopy(portalLeft, left);
          leftRef = i + 1 < size ? path[i + 1] : 0;
          leftIndex = i;
        } else {
          dtVcopy(apex, portalRight);
          const int apexIndex = rightIndex;
          if (!Append(apex, rightRef ? 0 : DT_STRAIGHTPATH_END, rightRef, verts, flags, polys, &count, max))
            return count;
          dtVcopy(portalLeft, apex);
          dtVcopy(portalRight, apex);
          leftIndex = rightIndex = apexIndex;
          i = apexIndex;
          continue;
        }
      }
    }
  }
  Append(end, DT_STRAIGHTPATH_END, 0, verts, flags, polys, &count, max);
  return count;
}

int NavCorridor::FindCorners(float* verts, unsigned char* flags, dtPolyRef* polys, int max,
                             const dtNavMeshQuery& query) const {
  int count = StraightPath(verts, flags, polys, max, query);
  if (count < 0) {
    count = 0;
    query.findStraightPath(Pos_, Target_, Path_.data(), Count_, verts, flags, polys, &count, max);
  }
  // Drop the corners the agent already stands on (an off-mesh link's start
  // is kept: it must be taken).
  int skip = 0;
  while (skip < count && !(flags[skip] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) &&
         !(dtVdist2DSqr(&verts[skip * 3], Pos_) > dtSqr(kCornerPrune)))
    ++skip;
  if (skip > 0) {
    count -= skip;
    std::memmove(flags, flags + skip, sizeof(unsigned char) * static_cast<size_t>(count));
    std::memmove(polys, polys + skip, sizeof(dtPolyRef) * static_cast<size_t>(count));
    std::memmove(verts, verts + skip * 3, sizeof(float) * 3 * static_cast<size_t>(count));
  }
  // Nothing beyond an off-mesh link: the walk ends at its start.
  for (int i = 0; i < count; ++i)
    if (flags[i] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) return i + 1;
  return count;
}

}  // namespace engine
