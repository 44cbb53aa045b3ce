#pragma once
// ExplosionDamage: a short-lived damage circle - a grenade's blast (pooled)
// and a melee gun's swing (a child of the hero).
//
// Rules:
// - BeginPlay arms it: the collider on, the damage part set, the scale the
//   radius, the timer at 0. It hurts every health part inside while the
//   collider is on, then switches the collider off after DamageLifetime
//   seconds; a second arming restarts the timer (melee swings).
// - An ApplyBoostsTrigger on the same object takes the instigator as the
//   team it spares.
// - It never returns its object to a pool itself: a pooled blast goes back
//   through its PoolObject lifetime.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/physics/CircleCollider2D.h"
#include "game/battle/Damage.h"

namespace game {

class ExplosionDamage : public engine::Component {
 public:
  static constexpr float kDefaultLifetime = 0.3f;

  engine::Handle<Damage> DComp;
  engine::Handle<engine::CircleCollider2D> Collider;
  float DamageLifetime = kDefaultLifetime;
  float ElapsedTime = 0.0f;

  template <class A>
  void Reflect(A& a) {
    a.Field("DComp", DComp);
    a.Field("Collider", Collider);
    a.Field("DamageLifetime", DamageLifetime);
  }

  void BeginPlay(float Dmg, int InstigatorIDToSet, int TeamIDToSet, float Radius,
                 Damage::SpawnBoosts BoostsSpawnOnImpact);
  // The circle is harmful now.
  bool IsArmed() const;

 protected:
  void Update() override;
};

}  // namespace game
