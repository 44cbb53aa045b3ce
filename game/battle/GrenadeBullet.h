#pragma once
// GrenadeBullet: a bullet that hurts nobody by contact and explodes into a
// pooled damage circle when it is destroyed - at the end of its range, or
// on a hero or obstacle it does not pass or bounce.
//
// Rules:
// - The blast has team -1, so it hurts every hero inside, the thrower
//   included, and credits the thrower (the grenade's team) with the hits.
// - Without a damage part there is nothing to carry the thrower's values:
//   the error is logged and there is no blast, sound or shake.
#include <string>
#include <string_view>

#include "game/battle/Bullet.h"

namespace game {

class GrenadeBullet : public Bullet {
 public:
  static constexpr std::string_view kNoDamage = "DAmage comp is not set! Please Set in editor!";

  // Pool tag of the explosion object.
  std::string ExplosionObject;

  // The built-in content's blast of a grenade bullet: "VFX_" + bullet
  // identifier + "Explosion", pooled with the match's bullets.
  static std::string ExplosionNameOf(std::string_view BulletUID) {
    return "VFX_" + std::string(BulletUID) + "Explosion";
  }

  template <class A>
  void Reflect(A& a) {
    Bullet::Reflect(a);
    a.Field("ExplosionObject", ExplosionObject);
  }

 protected:
  void PrepareToLaunch(int TeamIDToSet, const Damage::SpawnBoosts& BoostsSpawnOnImpact) override;
  void BulletDestroy() override;

 private:
  void Explode();
};

}  // namespace game
