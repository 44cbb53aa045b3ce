#pragma once
// Bullet: a flying shot, a trigger on layer 12, taken from the pool of its
// bullet identifier and returned to it when it is destroyed.
//
// Rules:
// - Flight is straight, at constant speed, for Distance / Speed seconds;
//   then the bullet is destroyed. It keeps flying after its shooter died.
// - Each step sweeps the bullet's circle along its path against the
//   obstacle layer, so a bullet fast enough to cross a thin wall in one
//   frame still meets it. Meeting an obstacle: bounce (reflect about the
//   normal), pass, or show the impact effect and be destroyed, by Flags.
// - A struck hero tells the bullet (OnHeroTrigger): bounce, pass or be
//   destroyed, by Flags; a stopped bullet goes back after the physics
//   step, so its damage part hurts that hero in the same step either way.
// - Flag bits: 1 bounce off obstacles, 2 pass obstacles, 4 bounce off
//   heroes, 8 pass heroes; a set bounce bit wins over its partner.
// - The transform's up axis points along the flight.
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "game/battle/CollisionLayer.h"
#include "game/battle/Damage.h"
#include "game/data/BulletConfig.h"
#include "game/data/Enums.h"
#include "game/framework/TheObjectPool.h"

namespace game {

class Bullet : public CollisionLayer, public TheObjectPool::IPoolObject {
 public:
  enum class ETriggerBehaviour : int {
    NONE = 0,
    OBSTACLE_BOUNCE = 1,
    OBSTACLE_PENETRATION = 2,
    HERO_BOUNCE = 3,
    HERO_PENETRATION = 4,
  };
  // Flag bits of a gun and its bullets.
  enum EFlagBit : int {
    kObstacleBounce = 0,
    kObstaclePass = 1,
    kHeroBounce = 2,
    kHeroPass = 3,
  };
  static constexpr float GRENADE_RADIUS_SCALE = 0.4f;
  static constexpr std::string_view kBadRadius = "Bad Radius for bullet ";

  // ---- set on the template
  engine::Handle<Damage> DComp;
  std::vector<engine::Handle<engine::Collider2D>> AllObjectColliders;

  template <class A>
  void Reflect(A& a) {
    a.Field("DComp", DComp);
    a.Field("AllObjectColliders", AllObjectColliders);
  }

  // ---- state
  // The shooter's bullet record at launch (shared with the gun).
  std::shared_ptr<BulletInfo> BData;
  // The shooter's team; -1 until launched.
  int TeamID = -1;
  GunType GType = GunType::NONE;
  engine::Vec2 FlightDirection;
  float CurrentSpeed = 0.0f;
  float LifeTime = 0.0f;
  bool bActive = false;
  float ElapsedTime = 0.0f;
  int Flags = 0;
  ETriggerBehaviour ObstacleTriggerBehaviour = ETriggerBehaviour::NONE;
  ETriggerBehaviour HeroTriggerBehaviour = ETriggerBehaviour::NONE;

  int Layer() const override { return Constants::Layers::Bullet; }

  void Fire(GunType GTypeToSet, std::shared_ptr<BulletInfo> Data, engine::Vec2 Direction, int FlagsToSet,
            int TeamIDToSet, const Damage::SpawnBoosts& BoostsSpawnOnImpact, const std::string& GunUID);

  // A hero whose body the bullet entered: its player identifier, the unit
  // normal from the contact point towards the bullet, and the contact point
  // on the hero's collider.
  virtual void OnHeroTrigger(int HeroID, engine::Vec2 Normal, engine::Vec2 ContactPoint);
  // An obstacle met on the path, with the same kind of normal and point.
  virtual void OnObstacleTrigger(engine::Vec2 Normal, engine::Vec2 ContactPoint);

  void PoolBeginPlay() override;
  void PoolEndPlay() override;

  // The behaviours that a raw flag value gives.
  static ETriggerBehaviour ObstacleBehaviourOf(int Flags);
  static ETriggerBehaviour HeroBehaviourOf(int Flags);

 protected:
  virtual void PrepareToLaunch(int TeamIDToSet, const Damage::SpawnBoosts& BoostsSpawnOnImpact);
  virtual void UpdatePosition();
  virtual void BulletDestroy();

  void Update() override;

 private:
  void ChangeFlightDirection(engine::Vec2 Normal);
  void Orient();
  void SpawnImpact(engine::Vec2 Normal, engine::Vec2 ContactPoint);
  // The radius of the swept circle: the bullet's own circle in world units.
  float CastRadius();

  engine::Random FallbackRnd_;
  bool bStoppedByHero_ = false;
};

}  // namespace game
