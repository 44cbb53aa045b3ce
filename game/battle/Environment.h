#pragma once
// Environment: the fixed arena of a map scene as the match uses it - spawn
// points, the grid of experience orbs laid on the navigation mesh, the
// health portions that killed heroes drop, the damage zone, the hand-over
// of the player to the safe island, and the safe-circle queries of bots.
//
// Rules:
// - Restart order: experience settings (the brawl config's record, then
//   the orb amount written into the orb template), spawn points (direct
//   children of SpawnPoints in child order, else SpawnPositions; the cyclic
//   choice starts at a random point unless told not to), pickups (portions
//   back to the pool, orbs shown again; the grid is built only once per
//   scene), the damage zone, island hidden, visuals shown.
// - Spawn choice: points outside the zone's safe circle are dropped until
//   the next restart; the rest are taken in turn. Kept away from the player
//   by up to 10 tries (squared distance above DistanceToPlayerLimit), the
//   10th try otherwise. No points left: the origin.
// - Distances are measured on the ground plane (x, y); z is draw depth.
// - Every draw comes from Rnd, seeded from the match's generator at each
//   restart when a match exists.
// - A taken orb stays hidden until the next restart; a taken portion goes
//   back to the pool at once.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/battle/BrawlDamageZone.h"
#include "game/battle/PickupItem.h"

namespace engine {
class NavMesh;
}

namespace game {

class Hero;

class Environment : public engine::Component {
 public:
  static constexpr std::string_view kNoLevelBounds = "Unable to get Level Bounds!";
  static constexpr std::string_view kIslandTeleportName = "PlayerTeleportPosition";
  static constexpr int kSpawnTries = 10;
  static constexpr float kOrbSampleDistance = 1.0f;
  static constexpr int kOrbAreaMask = 1;
  static constexpr float kOrbRotation = 90.0f;
  static constexpr float kMaxSafeTurn = 45.0f;

  // ---- set in the scene
  engine::Handle<engine::BoxCollider2D> InsideTheLevel;
  engine::Handle<BrawlDamageZone> BDamageZone;
  // The safe island's object; its child "PlayerTeleportPosition" (else the
  // object itself) is where the player lands.
  engine::Handle<engine::GameObject> SIsland;
  engine::Handle<engine::GameObject> VisualLevelRepresentation;
  engine::Handle<engine::GameObject> ExperienceContainer;
  engine::Handle<engine::GameObject> SpawnPoints;
  // Spawn positions of a map without SpawnPoints children.
  std::vector<engine::Vec3> SpawnPositions;
  bool bRandomizeSpawnPsotions = true;
  float DistanceToPlayerLimit = 400.0f;  // squared
  float ExperienceStep = 8.0f;
  float XPAmountInPickupItem = 1.0f;
  float XPReactivationTime = 1.0f;
  // An inactive scene object carrying a PickupItem ("HXP"), copied per orb.
  engine::Handle<engine::GameObject> ExperienceTemplate;

  template <class A>
  void Reflect(A& a) {
    a.Field("InsideTheLevel", InsideTheLevel);
    a.Field("BDamageZone", BDamageZone);
    a.Field("SIsland", SIsland);
    a.Field("VisualLevelRepresentation", VisualLevelRepresentation);
    a.Field("ExperienceContainer", ExperienceContainer);
    a.Field("SpawnPoints", SpawnPoints);
    a.Field("SpawnPositions", SpawnPositions);
    a.Field("bRandomizeSpawnPsotions", bRandomizeSpawnPsotions);
    a.Field("DistanceToPlayerLimit", DistanceToPlayerLimit);
    a.Field("ExperienceStep", ExperienceStep);
    a.Field("XPAmountInPickupItem", XPAmountInPickupItem);
    a.Field("XPReactivationTime", XPReactivationTime);
    a.Field("ExperienceTemplate", ExperienceTemplate);
  }

  // ---- state
  int CurrentPointIndex = 0;
  std::vector<engine::Vec3> AvailableSpawnPoints;
  bool bHasExperiencePickups = false;
  std::vector<engine::Handle<PickupItem>> ExperiencePickups;
  std::vector<engine::Handle<PickupItem>> HealthPortions;
  engine::Random Rnd;
  int Restarts = 0;
  // The mesh the orb grid is laid on; the active mesh when unset.
  std::shared_ptr<const engine::NavMesh> Mesh;

  virtual void Restart();
  virtual engine::Vec3 GetSpawnPos(engine::Vec3 PlayerPos);
  virtual void HealthPortionNew(engine::GameObject* HPGO);
  virtual void OnBrawlOver(Hero* HComp, bool bWin);
  virtual void TeleportToIsland(Hero* HComp);
  bool IsPosInsideSafeRadius(engine::Vec3 Pos) const;
  engine::Vec3 AIGetSafeMoveToPoint(engine::Vec3 AIPos, float Distance, engine::Vec3 PreferedDirection);
  void OnPickupItem(PickupItem& Item);

 private:
  void InittExpSettings();
  void RestartSpawnPoint();
  void RestartPickupItems();
  void CleanUpExperiencePickups();
  void SpawnExperiencePickups();
  engine::Vec3 GetSpawnLocationInternal();
  engine::Vec2 RandomDirection();
};

}  // namespace game
