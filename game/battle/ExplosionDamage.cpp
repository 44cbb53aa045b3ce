#include "game/battle/ExplosionDamage.h"

#include "engine/core/GameObject.h"
#include "engine/loop/Time.h"
#include "game/battle/ApplyBoostsTrigger.h"

namespace game {

void ExplosionDamage::BeginPlay(float Dmg, int InstigatorIDToSet, int TeamIDToSet, float Radius,
                                Damage::SpawnBoosts BoostsSpawnOnImpact) {
  ElapsedTime = 0.0f;
  if (engine::CircleCollider2D* c = Collider.Get()) {
    // Off and on again, so heroes already inside are entered (and hit) anew.
    c->SetEnabled(false);
    c->SetEnabled(true);
  }
  if (Damage* d = DComp.Get()) d->BeginPlay(Dmg, InstigatorIDToSet, TeamIDToSet, std::move(BoostsSpawnOnImpact));
  // A blast that hands out boosts spares the side that set it off.
  if (ApplyBoostsTrigger* t = GetComponent<ApplyBoostsTrigger>()) t->TeamID = InstigatorIDToSet;
  GetTransform().SetLocalScale({Radius, Radius});
}

bool ExplosionDamage::IsArmed() const {
  const engine::CircleCollider2D* c = Collider.Get();
  return c && c->Enabled();
}

void ExplosionDamage::Update() {
  ElapsedTime += engine::Time::DeltaTime();
  engine::CircleCollider2D* c = Collider.Get();
  if (c && c->Enabled() && ElapsedTime >= DamageLifetime) c->SetEnabled(false);
}

}  // namespace game
