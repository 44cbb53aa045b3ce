#pragma once
// Damage: the part of a bullet or an explosion that hurts, a trigger on
// layer 10 that health triggers (layer 11) meet. The struck health part
// reads DamageAmount, InstigatorID and TeamID, and calls SpawnOnImpact
// before it applies the hit.
//
// Rules:
// - A health part of the carrier's team ignores it; team -1 hurts every
//   team, its instigator included (grenade blasts).
// - The on-hit boosts are handed out only while a match is running (see
//   SpawnOnImpact).
#include <memory>
#include <vector>

#include "game/battle/CollisionLayer.h"
#include "game/battle/Hero.h"

namespace game {

class Damage : public CollisionLayer {
 public:
  using SpawnBoosts = std::vector<std::shared_ptr<Hero::BBulletSpawnBoost>>;

  float DamageAmount = 0.0f;
  // Who is credited with the hit (a player identifier; -1 for none).
  int InstigatorID = -1;
  // Team of the carrier; -1 hurts every team.
  int TeamID = -1;
  // The hit knocks the target back.
  bool bApplyImpulse = false;
  SpawnBoosts SpawnOnImpactBoosts;

  template <class A>
  void Reflect(A& a) {
    a.Field("bApplyImpulse", bApplyImpulse);
  }

  // The collider's object's first Damage (what GetComponent<Damage> gives),
  // or null; remembered per collider while the object's components stay.
  static Damage* OfCollider(engine::Collider2D& Other);

  int Layer() const override { return Constants::Layers::Damage; }
  float DMG() const { return DamageAmount; }

  void BeginPlay(float Dmg, int InstigatorIDToSet, int TeamIDToSet, SpawnBoosts SpawnIt) {
    DamageAmount = Dmg;
    InstigatorID = InstigatorIDToSet;
    TeamID = TeamIDToSet;
    SpawnOnImpactBoosts = std::move(SpawnIt);
  }
  // Called by the struck health part before it applies the damage: hands
  // each on-hit boost to the running match, which applies it to the struck
  // hero (or the instigator). Nothing without a running match.
  virtual void SpawnOnImpact(int AimHeroID);
};

}  // namespace game
