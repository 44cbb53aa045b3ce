#pragma once
// CollisionLayer: the base of every physics component of the battle, and
// the battle's table of which layers meet.
//
// Rules:
// - Each subclass answers Layer() with its constant of Constants::Layers;
//   at creation the component puts its scene object on that layer and
//   remembers the object's 2D collider. A subclass that keeps the base's 0
//   is a set-up fault: it is logged and the object stays on layer 0.
// - MyCollider is found again when it was absent at creation (a component
//   added in code before its collider), so callers never see a stale miss.
// - The layer table (SetupLayerTable): among the battle's layers only the
//   pairs in kMeetingLayers meet; layers outside the battle's range are left
//   as the engine has them. The first CollisionLayer created while the
//   engine's default table stands (every layer meets every layer) writes it.
#include <array>
#include <string_view>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/physics/Collider2D.h"
#include "game/core/Constants.h"

namespace game {

class CollisionLayer : public engine::Component {
 public:
  static constexpr std::string_view kDefaultLayer =
      "Default collision layer! Please set up layer for object! => Override 'Layer' property";

  // The pairs of battle layers whose triggers meet: damage reaches health,
  // hero bodies touch health (punches), bullets, pickups, sight and gun
  // ranges; bullets meet obstacles.
  static constexpr std::array<std::pair<int, int>, 8> kMeetingLayers{{
      {Constants::Layers::Health, Constants::Layers::Damage},
      {Constants::Layers::Hero, Constants::Layers::Health},
      {Constants::Layers::Hero, Constants::Layers::Bullet},
      {Constants::Layers::Obstacle, Constants::Layers::Bullet},
      {Constants::Layers::PickupItem, Constants::Layers::Hero},
      {Constants::Layers::Perception, Constants::Layers::Hero},
      {Constants::Layers::Perception, Constants::Layers::PickupItem},
      {Constants::Layers::GunRange, Constants::Layers::Hero},
  }};
  // The battle's layers: Obstacle (8) to GunRange (17).
  static constexpr int kFirstBattleLayer = Constants::Layers::Obstacle;
  static constexpr int kLastBattleLayer = Constants::Layers::GunRange;

  // Writes the battle's pairs into the engine's layer table.
  static void SetupLayerTable();

  engine::Handle<engine::Collider2D> MyCollider;

  // The physics layer of this kind of object.
  virtual int Layer() const { return 0; }

  // MyCollider, looked up again on this object when it is absent.
  engine::Collider2D* GetCollider();

 protected:
  void OnCreate() override;
};

}  // namespace game
