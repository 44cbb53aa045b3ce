#pragma once
// Gun: the hero's gun. Turns a fire request into shots: keeps the cooldown
// between shots, plays the fire modes (volleys with angles, spreads and
// pauses; several modes side by side), swings the melee circle of a melee
// gun and launches pooled bullets for every other gun.
//
// Rules:
// - Times are seconds since the scene was loaded. bCanFire is recomputed
//   every frame: (now - LastFireTime) / FireRate >= 1.
// - BeginPlay (every start and revive) leaves BulletFlags and FireData as
//   they are: they belong to the boosts.
// - Each fire mode runs as its own task on the gun; it reads the aim again
//   before every entry, so a hero that turns mid-burst turns the rest of
//   it. EndPlay stops them.
// - Spread: an entry's bullets fan from -Spreading/2 in steps of
//   Spreading / max(Bullets - 1, 1), so one bullet with a spread flies at
//   -Spreading/2 (counter-clockwise positive angles).
// - Bullets leave from the muzzle (the gun's own position until the hero's
//   model sets one) and come from the pool of their bullet identifier; an
//   empty pool shows nothing and raises no fire event.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/events/Event.h"
#include "engine/loop/Task.h"
#include "game/battle/ExplosionDamage.h"
#include "game/battle/GunRange.h"
#include "game/battle/Hero.h"
#include "game/data/BulletConfig.h"
#include "game/data/GunConfig.h"

namespace game {

class Gun : public engine::Component {
 public:
  using SpawnBoosts = std::vector<std::shared_ptr<Hero::BBulletSpawnBoost>>;

  // One entry of a fire mode.
  struct FireStruct {
    float DirectionAngleOffset = 0.0f;  // degrees, counter-clockwise
    int Bullets = 1;                    // 0 makes a pure pause
    float Spreading = 0.0f;             // degrees, the whole fan
    float Delay = 0.0f;                 // seconds before the mode's next entry
  };
  using FireMode = std::vector<FireStruct>;

  // Once per launched bullet or melee swing: aim direction, next fire time.
  engine::Event<void(engine::Vec2 Direction, float NextFireTime)> EventOnFire;

  // ---- set on the template
  engine::Handle<GunRange> GRange;
  engine::Handle<ExplosionDamage> MeleeDMG;
  engine::Handle<engine::GameObject> MeleeVFX;
  // Where bullets leave, and the wait before a fire mode's first entry:
  // the hero model's muzzle and fire delay once its visuals set them.
  engine::Handle<engine::GameObject> Muzzle;
  float WeaponFireDelay = 0.0f;

  template <class A>
  void Reflect(A& a) {
    a.Field("GRange", GRange);
    a.Field("MeleeDMG", MeleeDMG);
    a.Field("MeleeVFX", MeleeVFX);
    a.Field("Muzzle", Muzzle);
  }

  // ---- state
  // The hero's own copies of its gun and bullet records (boosts change them
  // in place).
  std::shared_ptr<GunInfo> GunData;
  std::shared_ptr<BulletInfo> BulletData;
  int TeamID = 0;
  float LastFireTime = 0.0f;
  bool bCanFire = false;
  int BulletFlags = 0;
  // On-hit boosts handed to every bullet or swing (kept whether or not the
  // shot is accepted).
  SpawnBoosts BoostToSpawn;
  std::vector<FireMode> FireData;

  float FireRate() const { return FireRate_; }
  void SetFireRate(float Value) { FireRate_ = Value; }
  void SetNewFireRate(float NewFireRate) { FireRate_ = NewFireRate; }
  // The bullet's distance; setting it also resizes the range component.
  float Range() const;
  void SetRange(float Value);
  // The range component has a visible enemy in range.
  bool bEnemyInRange() const;

  // At every start and revive of the hero.
  void BeginPlay(std::shared_ptr<GunInfo> GunDataToSet, std::shared_ptr<BulletInfo> BulletDataToSet,
                 int TeamIDToSet);
  // A fire request; accepted when the cooldown is over.
  virtual void Fire(const SpawnBoosts& BulletSpawnOnImpact);
  virtual void EndPlay();
  // Replaces the fire modes: one per given entry list that holds at least
  // one entry (a null or empty list adds nothing). Running modes keep the
  // entries they started with.
  void UpdateFireDataStruct(const std::vector<const FireMode*>& FireModes);
  // Sets or clears one flag bit (0 to 7); setting a bounce or pass bit
  // clears its partner. Bits of 8 and above change nothing.
  void SetBulletFlags(int BitToSet, bool SetBit);

  // Launches one entry of a fire mode along Direction (a unit vector).
  void LaunchEntry(const FireStruct& Entry, engine::Vec2 Direction);
  // Launches one bullet (or one melee swing) along Direction.
  void LaunchBullet(engine::Vec2 Direction);

 protected:
  void Update() override;

 private:
  engine::Task FireTask(FireMode Entries);
  bool CooldownOver() const;
  engine::Vec2 Aim() const;
  float FireRate_ = 0.0f;
};

// Registers the gun's, bullets' and range's components for scene and
// template files.
void RegisterGunComponents();

}  // namespace game
