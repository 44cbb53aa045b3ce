#pragma once
// Environment: the arena as the match flow uses it - spawn points, the
// restart of the arena, the match end and the way to the safe island.
//
// Built so far: the spawn points (children of SpawnPoints, else the
// listed positions, else the origin) and the hooks the match calls; the
// damage zone, orbs, pickups and the island come with the arena.
//
// Rules:
// - GetSpawnPos gives the spawn point farthest from the given position
//   among those not used since the last restart (all again once each was
//   used); ties go to the first listed. The player, spawned first, asks
//   with the origin.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace game {

class Hero;

class Environment : public engine::Component {
 public:
  engine::Handle<engine::GameObject> SpawnPoints;
  std::vector<engine::Vec3> SpawnPositions;

  template <class A>
  void Reflect(A& a) {
    a.Field("SpawnPoints", SpawnPoints);
    a.Field("SpawnPositions", SpawnPositions);
  }

  int Restarts = 0;
  int Overs = 0;

  virtual void Restart();
  virtual engine::Vec3 GetSpawnPos(engine::Vec3 PlayerPos);
  virtual void OnBrawlOver(Hero* Player, bool bWin);
  // No island yet: the hero is shown again where it stands.
  virtual void TeleportToIsland(Hero* Player);
  virtual void HealthPortionNew(engine::GameObject*) {}

 private:
  std::vector<engine::Vec3> Points() const;
  std::vector<bool> Used_;
};

}  // namespace game
