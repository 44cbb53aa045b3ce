#pragma once
// A navigation mesh built once from a map (Recast) and the queries on it
// (Detour): nearest point, ray cast, path, random point, on-mesh test.
//
// Rules:
// - The ground plane (x, y) of the game maps to Recast's (x, 0, y): Recast's
//   up axis is y and the whole mesh lies at height 0. Nothing outside this
//   file pair and the agent sees Recast coordinates.
// - A mesh is immutable once built and shared (std::shared_ptr<const NavMesh>);
//   building takes tens of milliseconds for an arena, so build it once per
//   map (see NavMeshCache.h), never per match.
// - Every query takes an area mask (bit i = area i, kNavAllAreas for all)
//   and only sees polygons whose area is in the mask.
// - Queries are deterministic: the same mesh and arguments give the same
//   answer; random points draw only from the Random passed in.
// - Single-threaded: queries share one search state inside the mesh.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMeshDef.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

class Random;

// A point found on the mesh.
struct NavHit {
  Vec2 Position;
  float Distance = 0.0f;  // from the query point
  int Area = -1;
  int Mask = 0;  // NavAreaMask(Area)
};

struct NavRayHit {
  bool bHit = false;      // stopped by the mesh edge before the end point
  Vec2 Position;          // where it stopped, or the end point
  float Distance = 0.0f;  // from the start
  Vec2 Normal;            // of the edge that stopped it (zero when not hit)
  int Area = -1;          // area of the last polygon crossed, -1 off the mesh
  int Mask = 0;
};

enum class ENavPathStatus { Complete, Partial, Invalid };

// A polygon's bounds on the ground plane (Recast x and z).
struct NavPolyBounds {
  float Min[2] = {0, 0};
  float Max[2] = {0, 0};
};

// A Detour filter for one area mask, made once and given the flags of a new
// mask only when it changes: making one sets every area's cost, a few
// hundred instructions per query otherwise.
class NavFilter {
 public:
  NavFilter();
  ~NavFilter();
  NavFilter(const NavFilter&) = delete;
  NavFilter& operator=(const NavFilter&) = delete;
  const dtQueryFilter& For(int areaMask);

 private:
  std::unique_ptr<dtQueryFilter> Filter_;
  int Mask_ = kNavAllAreas;
};

struct NavPath {
  ENavPathStatus Status = ENavPathStatus::Invalid;
  // From the start point to the end point (Complete) or to the mesh point
  // nearest the end that can be reached (Partial); empty when Invalid.
  std::vector<Vec2> Corners;
  float Length() const;
};

class NavMesh {
 public:
  // Builds the mesh; logs an error and returns null when the definition has
  // no usable floor or the build fails.
  static std::shared_ptr<const NavMesh> Build(const NavMeshDef& def);
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  const NavBuildSettings& Settings() const { return Settings_; }
  int PolygonCount() const { return static_cast<int>(Polys_.size()); }
  // How far Warp and SetDestination look for the mesh around a point: the
  // clearance kept from obstacles and floor edges plus a cell, so a point in
  // that clearance (a spawn point next to a wall) still counts.
  float SnapDistance() const { return Settings_.AgentRadius + ObstacleMargin() + Settings_.CellSize; }
  // What obstacles are grown by beyond the agent radius (see NavMeshBuilder.cpp).
  float ObstacleMargin() const { return (0.71f + Settings_.MaxEdgeError) * Settings_.CellSize; }

  // The nearest mesh point within `maxDistance` (2D), or nullopt.
  std::optional<NavHit> SamplePosition(Vec2 point, float maxDistance, int areaMask = kNavAllAreas) const;
  // True when the point lies on a polygon of the mask (within a thousandth).
  bool IsOnMesh(Vec2 point, int areaMask = kNavAllAreas) const;
  // Walks the mesh surface from `from` (which must be on the mesh) towards
  // `to`. A start off the mesh is a hit at the start with no area.
  NavRayHit Raycast(Vec2 from, Vec2 to, int areaMask = kNavAllAreas) const;
  // Both ends are snapped onto the mesh within SnapDistance; an end that
  // cannot be snapped makes the path Invalid.
  NavPath CalculatePath(Vec2 from, Vec2 to, int areaMask = kNavAllAreas) const;
  // A point spread evenly by surface over the polygons of the mask.
  std::optional<NavHit> RandomPoint(Random& random, int areaMask = kNavAllAreas) const;

  // For the agent's path corridor.
  dtNavMeshQuery* Query() const { return Query_.get(); }
  static void FillFilter(dtQueryFilter& filter, int areaMask);
  // Raycast from a start already placed on polygon `startRef`.
  NavRayHit RaycastFrom(uint64_t startRef, Vec2 start, Vec2 to, int areaMask) const;
  // Nearest polygon within `maxDistance`; 0 when none.
  uint64_t NearestPoly(Vec2 point, float maxDistance, const dtQueryFilter& filter, Vec2* nearest) const;
  int AreaOf(uint64_t polyRef) const;
  // The one height of every vertex when the mesh is flat (it is, as built
  // here; see NavCorridor.h), else null.
  const float* FlatHeight() const { return bFlat_ ? &FlatHeight_ : nullptr; }

 private:
  struct PolyInfo {
    uint64_t Ref = 0;
    int Area = 0;
    float Surface = 0.0f;
  };
  NavMesh() = default;
  friend struct NavMeshBuilder;


  NavBuildSettings Settings_;
  std::unique_ptr<dtNavMesh, void (*)(dtNavMesh*)> Mesh_{nullptr, nullptr};
  std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> Query_{nullptr, nullptr};
  std::vector<PolyInfo> Polys_;  // polygon order of the tile
  std::vector<NavPolyBounds> Bounds_;  // the same order, vertices and detail vertices
  bool bFlat_ = false;
  mutable NavFilter Filter_;  // of the mesh's own queries
  float FlatHeight_ = 0.0f;
};

// Recast coordinates of a ground point and back.
inline void ToRecast(Vec2 p, float* out) { out[0] = p.x; out[1] = 0.0f; out[2] = p.y; }
inline Vec2 FromRecast(const float* p) { return {p[0], p[2]}; }

}  // namespace engine
