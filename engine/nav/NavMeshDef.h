#pragma once
// What a navigation mesh is built from: the floor of a map, its obstacles
// and its marked areas, all on the ground plane of the top-down world (x, y).
//
// Rules:
// - Floors are simple polygons (either winding) that agents may walk on,
//   each with its area. Floors that do not touch make separate pieces of
//   mesh: nothing connects them (an island).
// - Obstacles (oriented boxes and circles) are cut out of the floor, grown
//   by the agent radius, so a point of the mesh keeps at least that radius
//   from every obstacle (and at most about 1.2 cells more). Floor edges are
//   eroded by the radius too, give or take a cell.
// - Area marks are convex polygons that relabel the mesh under them.
// - Areas are 0..15 (0 is the plain walkable area); an area mask has bit i
//   set for area i, and kNavAllAreas takes them all.
// - A definition is a plain value: two equal definitions build the same mesh.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

inline constexpr int kNavMaxAreas = 16;
inline constexpr int kNavAllAreas = -1;
inline constexpr int kNavWalkableArea = 0;

constexpr int NavAreaMask(int area) { return area >= 0 && area < kNavMaxAreas ? 1 << area : 0; }

struct NavFloor {
  std::vector<Vec2> Outline;  // simple polygon, at least three points
  int Area = kNavWalkableArea;
  friend bool operator==(const NavFloor&, const NavFloor&) = default;

  static NavFloor FromRect(const RectF& r, int area = kNavWalkableArea) {
    return {{r.Min(), {r.x + r.w, r.y}, r.Max(), {r.x, r.y + r.h}}, area};
  }
};

struct NavBox {
  Vec2 Center;
  Vec2 HalfExtents;
  float Rotation = 0.0f;  // degrees, counter-clockwise
  friend bool operator==(const NavBox&, const NavBox&) = default;
};

struct NavCircle {
  Vec2 Center;
  float Radius = 0.0f;
  friend bool operator==(const NavCircle&, const NavCircle&) = default;
};

struct NavAreaMark {
  std::vector<Vec2> Outline;  // convex polygon
  int Area = kNavWalkableArea;
  friend bool operator==(const NavAreaMark&, const NavAreaMark&) = default;
};

struct NavBuildSettings {
  float CellSize = 0.25f;      // grid cell of the build, world units
  float AgentRadius = 0.5f;    // clearance kept from obstacles and floor edges
  float MinRegionArea = 1.0f;  // smaller separate pieces are dropped, world units squared
  float MaxEdgeError = 0.5f;   // how far a mesh edge may stray from the cell outline, in cells
  friend bool operator==(const NavBuildSettings&, const NavBuildSettings&) = default;
};

struct NavMeshDef {
  std::vector<NavFloor> Floors;
  std::vector<NavBox> Boxes;
  std::vector<NavCircle> Circles;
  std::vector<NavAreaMark> Areas;
  NavBuildSettings Settings;
  friend bool operator==(const NavMeshDef&, const NavMeshDef&) = default;
};

}  // namespace engine
