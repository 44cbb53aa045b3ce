#pragma once
// Small maps shared by the navigation tests.
//
//   Arena: floor [0, 20] x [0, 10], a wall box at (10, 5) of half size (1, 3)
//   (so x in [9, 11], y in [2, 8]; walkable gaps above and below it).
//   With an island: a second floor [30, 36] x [0, 6] of area 1, touching nothing.
#include <cmath>

#include "engine/nav/NavMeshDef.h"

namespace navtest {

inline constexpr float kRadius = 0.5f;
inline constexpr int kIslandArea = 1;
inline const engine::NavBox kWall{{10, 5}, {1, 3}, 0.0f};

inline engine::NavMeshDef Arena() {
  engine::NavMeshDef def;
  def.Floors.push_back(engine::NavFloor::FromRect({0, 0, 20, 10}));
  def.Boxes.push_back(kWall);
  def.Settings.AgentRadius = kRadius;
  return def;
}

inline engine::NavMeshDef ArenaWithIsland() {
  engine::NavMeshDef def = Arena();
  def.Floors.push_back(engine::NavFloor::FromRect({30, 0, 6, 6}, kIslandArea));
  return def;
}

// Distance from p to an axis-aligned box (0 inside).
inline float DistanceToBox(engine::Vec2 p, const engine::NavBox& b) {
  const float dx = std::fmax(std::fabs(p.x - b.Center.x) - b.HalfExtents.x, 0.0f);
  const float dy = std::fmax(std::fabs(p.y - b.Center.y) - b.HalfExtents.y, 0.0f);
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace navtest
