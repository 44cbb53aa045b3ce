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

bool NavCorridor::InsideFirstPoly(const float* point, const dtNavMesh& mesh) {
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

int NavCorridor::FindCorners(float* verts, unsigned char* flags, dtPolyRef* polys, int max,
                             const dtNavMeshQuery& query) const {
  int count = 0;
  query.findStraightPath(Pos_, Target_, Path_.data(), Count_, verts, flags, polys, &count, max);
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
