/*
 * Turns a bullet's end into a blast. PrepareToLaunch loads the damage part and switches it off,
 * BulletDestroy triggers Explode, and Explode passes the stored values to a pooled
 * ExplosionDamage.
 */
#include "game/battle/GrenadeBullet.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/battle/CameraShake.h"
#include "game/battle/ExplosionDamage.h"
#include "game/core/Game.h"
#include "game/services/SoundManager.h"

namespace game {

void GrenadeBullet::PrepareToLaunch(int TeamIDToSet, const Damage::SpawnBoosts& BoostsSpawnOnImpact) {
  Bullet::PrepareToLaunch(TeamIDToSet, BoostsSpawnOnImpact);
  // The damage part keeps the thrower's values for the blast but never
  // touches anyone itself.
  if (Damage* d = DComp.Get()) d->GetGameObject().SetActive(false);
}

void GrenadeBullet::BulletDestroy() {
  // Only an active grenade explodes, and it does so before the base class ends the bullet.
  if (bActive) Explode();
  Bullet::BulletDestroy();
}

void GrenadeBullet::Explode() {
  const Damage* d = DComp.Get();
  if (!d) {
    engine::Log::Error(std::string(kNoDamage), this);
    return;
  }
  const engine::Vec3 at = GetTransform().Position();
  engine::GameObject* blast = TheObjectPool::Get(ExplosionObject, at, 0.0f);
  if (!blast) return;
  // The thrower's TeamID goes in as the instigator, which is also the side an ApplyBoostsTrigger
  // on the blast spares. Without BData the radius is 1.
  if (ExplosionDamage* ed = blast->GetComponent<ExplosionDamage>())
    ed->BeginPlay(d->DamageAmount, d->TeamID, -1, BData ? BData->Radius : 1.0f, d->SpawnOnImpactBoosts);
  if (SoundManager* sound = Game::Exist() ? Game::I()->SoundManager() : nullptr)
    sound->PlayBrawlSFXSound(BrawlSound::EXPLOSION, blast->GetTransform().Position());
  CameraShake::Action(at);
}

}  // namespace game
