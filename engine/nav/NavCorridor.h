#pragma once
// The path corridor an agent walks: the polygons from the one it stands on
// to the destination's, its position and its target, in Recast coordinates.
//
// Rules:
// - Moves and corner searches give exactly what Detour's own corridor
//   (dtPathCorridor) gives for the same calls: the same surface walk, the
//   same merge of the polygons walked into the path, the same height, the
//   same string-pulled corners. Agents depend on those bits (a seeded match
//   replays them).
// - A move whose end lies inside the polygon the agent stands on cannot
//   leave it, so it skips Detour's surface search and ends on the point
//   itself; on a mesh flat at one height it also skips the height query,
//   which could only answer that height.
// - The mesh is immutable (see NavMesh.h), so the first polygon's outline
//   is read once per polygon change.
// - Corner searches string-pull the corridor here rather than in Detour's
//   findStraightPath, to the same bits: the ends are clamped onto the end
//   polygons by Detour's own rule only when they lie outside them (an agent
//   stands on its first polygon, its target on the last), and the target's
//   clamp is kept while the target and the last polygon stay. Portals that
//   Detour would narrow or treat apart (tile borders, off-mesh links) send
//   the whole search to Detour.
#include <DetourNavMesh.h>

#include <vector>

class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

class NavCorridor {
 public:
  explicit NavCorridor(int maxPolys);

  // One polygon, the target at the position.
  void Reset(dtPolyRef ref, const float* pos);
  void SetCorridor(const float* target, const dtPolyRef* path, int count);
  // Walks the surface from the position towards `next`; false (the position
  // unchanged) when Detour refuses the walk. `flatHeight` is the one height
  // of every mesh vertex, or null when the mesh is not flat.
  bool MovePosition(const float* next, const dtNavMeshQuery& query, const dtQueryFilter& filter,
                    const float* flatHeight);
  // The straight-path corners ahead (at most `max`), without those within a
  // centimetre of the position and without any after an off-mesh link.
  int FindCorners(float* verts, unsigned char* flags, dtPolyRef* polys, int max, const dtNavMeshQuery& query) const;

  // The point lies inside the first polygon, farther than `margin` from each
  // of its edges, and the filter takes that polygon: no other polygon comes
  // as near, so a nearest-polygon search from there answers it and the point.
  bool FirstPolyHolds(const float* point, const dtNavMesh& mesh, const dtQueryFilter& filter, float margin) const;

  dtPolyRef FirstPoly() const { return Count_ ? Path_[0] : 0; }
  int PathCount() const { return Count_; }
  const dtPolyRef* Path() const { return Path_.data(); }
  const float* Pos() const { return Pos_; }
  const float* Target() const { return Target_; }

 private:
  // The end lies inside the first polygon, by Detour's own test.
  bool InsideFirstPoly(const float* point, const dtNavMesh& mesh) const;
  void NoteFirstOnce();
  // Detour's findStraightPath without options, or -1 when a portal needs
  // Detour's own handling.
  int StraightPath(float* verts, unsigned char* flags, dtPolyRef* polys, int max,
                   const dtNavMeshQuery& query) const;

  std::vector<dtPolyRef> Path_;
  int Count_ = 0;
  bool bFirstOnce_ = false;  // Path_[0] appears nowhere else in the path
  float Pos_[3] = {0, 0, 0};
  float Target_[3] = {0, 0, 0};
  // The outline of Path_[0] when it was last read.
  mutable dtPolyRef OutlineRef_ = 0;
  mutable int OutlineCount_ = 0;
  mutable float Outline_[DT_VERTS_PER_POLYGON * 3] = {};
  // The target clamped onto the last polygon, for that polygon and target.
  mutable dtPolyRef EndRef_ = 0;
  mutable float EndTarget_[3] = {0, 0, 0};
  mutable float EndClamped_[3] = {0, 0, 0};
};

}  // namespace engine
