#pragma once
// Gun: the hero's gun. Built so far: what the hero pawn uses - the records,
// the team, the cooldown between shots (bCanFire) and accepting a fire
// request. Not yet built: fire modes, bullets, melee swings, the range
// component; an accepted request launches nothing yet.
//
// Times are seconds since the scene was loaded.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/events/Event.h"
#include "game/battle/Hero.h"
#include "game/data/BulletConfig.h"
#include "game/data/GunConfig.h"

namespace game {

class Gun : public engine::Component {
 public:
  using SpawnBoosts = std::vector<std::shared_ptr<Hero::BBulletSpawnBoost>>;

  // Once per launched bullet or melee swing: aim direction, next fire time.
  engine::Event<void(engine::Vec2 Direction, float NextFireTime)> EventOnFire;
  // The hero's own copies of its gun and bullet records.
  std::shared_ptr<GunInfo> GunData;
  std::shared_ptr<BulletInfo> BulletData;
  int TeamID = 0;
  float LastFireTime = 0.0f;
  bool bCanFire = false;
  int BulletFlags = 0;

  float FireRate() const { return FireRate_; }
  void SetNewFireRate(float NewFireRate) { FireRate_ = NewFireRate; }

  // At every start and revive of the hero: stores the records and the team;
  // the first request afterwards is accepted at once.
  void BeginPlay(std::shared_ptr<GunInfo> GunDataToSet, std::shared_ptr<BulletInfo> BulletDataToSet,
                 int TeamIDToSet);
  // On-hit boosts handed to every bullet or swing (kept whether or not the
  // shot is accepted).
  SpawnBoosts BoostToSpawn;

  // A fire request; accepted when the cooldown is over.
  virtual void Fire(const SpawnBoosts& BulletSpawnOnImpact);
  virtual void EndPlay() {}

 protected:
  void Update() override;

 private:
  bool CooldownOver() const;
  float FireRate_ = 0.0f;
};

}  // namespace game
