#pragma once
// A component that walks its object over a navigation mesh.
//
// Rules:
// - Agents step in their Update, so they move once per frame in creation
//   order, like every component. Nothing moves while the agent is disabled
//   or its object inactive.
// - On enable (and when given a mesh) the agent places itself at its
//   object's position: on the mesh when a point lies within the mesh's
//   SnapDistance, otherwise it stays off the mesh until a Warp succeeds.
//   Disabling takes it off the mesh and drops its path.
// - The mesh is the one given by SetNavMesh, or else the active mesh of
//   NavMeshCache at the time of placement.
// - Position: the agent owns it. With bUpdatePosition (the default) it writes
//   x, y into its object's world position after every step and warp (z is
//   left alone); without it, the game copies Position() itself.
// - Movement follows a path corridor: seek the next corner of the
//   string-pulled path, brake so as to stop at StoppingDistance from the
//   destination, speed clamped to Speed and change of velocity to
//   Acceleration per second; no avoidance between agents. Velocity() is the
//   velocity of the last step as moved (zero when idle or arrived).
// - SetDestination is refused (false) when the agent is off the mesh, the
//   target has no mesh point within SnapDistance in the agent's areas, or
//   the target cannot be reached; a refused agent is idle: no path, no
//   velocity, RemainingDistance 0.
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"

class dtQueryFilter;

namespace engine {

class NavCorridor;

class NavMeshAgent : public Component {
 public:
  float Speed = 3.5f;             // units per second
  float Acceleration = 8.0f;      // units per second squared; 0 or less changes velocity at once
  float StoppingDistance = 0.0f;  // arrival distance from the destination
  int AreaMask = kNavAllAreas;
  bool bUpdatePosition = true;

  template <class A>
  void Reflect(A& a) {
    a.Field("Speed", Speed);
    a.Field("Acceleration", Acceleration);
    a.Field("StoppingDistance", StoppingDistance);
    a.Field("AreaMask", AreaMask);
    a.Field("UpdatePosition", bUpdatePosition);
  }

  NavMeshAgent();
  ~NavMeshAgent() override;

  // Uses `mesh` from now on (null: the active mesh) and places the agent again.
  void SetNavMesh(std::shared_ptr<const NavMesh> mesh);
  const std::shared_ptr<const NavMesh>& GetNavMesh() const { return Mesh_; }

  bool IsOnNavMesh() const { return bOnMesh_; }
  // Moves the agent at once to the mesh point nearest `position` (within
  // SnapDistance) and drops its path; false, changing nothing, when there is
  // none or the agent is not active and enabled.
  bool Warp(Vec2 position);
  bool SetDestination(Vec2 target);
  // Idle: no path, no velocity.
  void ResetPath();

  bool HasPath() const { return bHasPath_; }
  // The mesh point the agent walks to (the snapped target).
  Vec2 Destination() const { return Destination_; }
  Vec2 Position() const;
  Vec2 Velocity() const { return Velocity_; }
  // Along the path from the agent to its destination; 0 without a path.
  float RemainingDistance() const;
  // A ray over the mesh from the agent towards `target`, in its areas.
  NavRayHit Raycast(Vec2 target) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Place(Vec2 position);
  // Place with the nearest polygon already found (0: none, off the mesh).
  void PlaceOn(Vec2 position, uint64_t ref, Vec2 snapped);
  void Step(float dt);
  void WriteTransform();
  // The point lies well inside the polygon the agent stands on, which its
  // areas take, on a flat mesh: the nearest polygon to it, without a search.
  bool FirstPolyHolds(Vec2 point) const;
  // Corners ahead (at most `max`) and the path length through them.
  int Corners(float* verts, unsigned char* flags, int max, float* remaining) const;
  // The path length from the agent through `n` corners.
  float PathLength(const float* verts, const unsigned char* flags, int n) const;
  // The corners of the last search still hold: the corridor kept its polygons
  // and the agent went straight towards the first corner, not yet near it.
  bool CornersHold() const;
  // Corners() with the look-ahead, kept as the last search.
  int SearchCorners(float* verts, unsigned char* flags, float* remaining) const;

  std::shared_ptr<const NavMesh> Mesh_;  // the one placed on, or the one given
  bool bOwnMesh_ = false;                // given by SetNavMesh
  // The Detour filter of AreaMask, refreshed when the mask changes.
  const dtQueryFilter& Filter() const;

  std::unique_ptr<NavCorridor> Corridor_;
  mutable NavFilter Filter_;
  Vec2 Position_;
  Vec2 Velocity_;
  Vec2 Destination_;
  bool bOnMesh_ = false;
  bool bHasPath_ = false;
  mutable bool bRemainingDirty_ = false;
  mutable float Remaining_ = 0.0f;
  // The corners of the last search in Step, where the agent stood then, and
  // the corridor's first polygon and length then. A straight walk to the
  // first corner inside the same corridor sees the same string-pulled path,
  // so Step reuses them instead of searching every frame.
  // RemainingDistance's search after a new destination fills them too.
  static constexpr int kCornerCache = 16;
  mutable float CachedVerts_[kCornerCache * 3] = {};
  mutable unsigned char CachedFlags_[kCornerCache] = {};
  mutable int CachedCount_ = 0;
  mutable uint64_t CachedFirstPoly_ = 0;
  mutable int CachedPathCount_ = 0;
  mutable Vec2 CachedFrom_;
  mutable int CachedMask_ = kNavAllAreas;
  mutable bool bCornersCached_ = false;
  // Nothing the search reads (corridor, position, destination) changed
  // since: a search would find the same corners, to the bit. Keeps agents
  // that stand (arrived, or just given a path) from searching every frame.
  mutable bool bCornersExact_ = false;
};

}  // namespace engine

namespace engine {
// Registers the navigation components by name (scene files, templates).
void RegisterNavComponents();
}  // namespace engine
