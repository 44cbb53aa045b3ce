#include "game/battle/Gun.h"

#include "engine/loop/Time.h"

namespace game {
namespace {

float Now() { return static_cast<float>(engine::Time::TimeSinceLevelLoad()); }

}  // namespace

void Gun::BeginPlay(std::shared_ptr<GunInfo> GunDataToSet, std::shared_ptr<BulletInfo> BulletDataToSet,
                    int TeamIDToSet) {
  GunData = std::move(GunDataToSet);
  BulletData = std::move(BulletDataToSet);
  TeamID = TeamIDToSet;
  FireRate_ = GunData ? GunData->FireRate : 0.0f;
  LastFireTime = -FireRate_;
  bCanFire = CooldownOver();
}

bool Gun::CooldownOver() const {
  // A gun without a positive rate has no cooldown (0 / 0 would never pass).
  return FireRate_ <= 0.0f || (Now() - LastFireTime) / FireRate_ >= 1.0f;
}

void Gun::Fire(const SpawnBoosts& BulletSpawnOnImpact) {
  BoostToSpawn = BulletSpawnOnImpact;
  if (!CooldownOver()) return;
  LastFireTime = Now();
  bCanFire = false;
}

void Gun::Update() { bCanFire = CooldownOver(); }

}  // namespace game
