/*
 * Scales the owner hero's bullet damage, radius and speed and the gun's range by a factor, and
 * switches bullet flags on the gun. The factor is read once in the BMultiplierBoost constructor;
 * OnAdd multiplies the live value by it and OnRemove divides by it. No earlier value is stored, so
 * boosts can overlap and end in any order: 100 x 1.5 x 2 is 300, and removing the 1.5 leaves 200,
 * up to float rounding.
 */
#include "game/battle/BoostBulletKinds.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "game/battle/Gun.h"

namespace game {

namespace {

Gun* OwnerGun(const Hero::ABoostImplementation& b) {
  Hero* owner = b.Owner.Get();
  return owner ? owner->GunComp.Get() : nullptr;
}

// Gives null without an owner, so the callers test the result and skip the change.
BulletInfo* OwnerBullet(const Hero::ABoostImplementation& b) {
  Hero* owner = b.Owner.Get();
  if (!owner) return nullptr;
  // The gun's bullet record is the hero's own copy; before the gun started
  // the hero's record is the same object.
  if (Gun* gun = owner->GunComp.Get(); gun && gun->BulletData) return gun->BulletData.get();
  return owner->BHeroData.Bullet.get();
}

}  // namespace

BMultiplierBoost::BMultiplierBoost(BoostInfo BData, int InstigatorIDToSet)
    : ABoostImplementation(std::move(BData), InstigatorIDToSet) {
  MF_ = GetFVal(1);
  if (MF_ == 0.0f || !std::isfinite(MF_)) {
    // Its undo would divide by 0: the boost does nothing instead.
    engine::Log::Error(std::string(kBadMultiplier) + Data.ToString());
    // A factor of 1 lets the derived kinds multiply and divide without checking Valid first.
    MF_ = 1.0f;
    bValid_ = false;
  }
}

void BBulletDamage::OnAdd(Hero* Aim) {
  ABoostImplementation::OnAdd(Aim);
  if (BulletInfo* b = OwnerBullet(*this)) b->Damage *= DamageMF();
}
void BBulletDamage::OnRemove() {
  if (BulletInfo* b = OwnerBullet(*this)) b->Damage /= DamageMF();
}

void BBulletDistance::OnAdd(Hero* Aim) {
  ABoostImplementation::OnAdd(Aim);
  if (Gun* g = OwnerGun(*this)) g->SetRange(g->Range() * DistanceMF());
}
void BBulletDistance::OnRemove() {
  if (Gun* g = OwnerGun(*this)) g->SetRange(g->Range() / DistanceMF());
}

void BBulletSize::OnAdd(Hero* Aim) {
  ABoostImplementation::OnAdd(Aim);
  if (BulletInfo* b = OwnerBullet(*this)) b->Radius *= SizeMF();
}
void BBulletSize::OnRemove() {
  if (BulletInfo* b = OwnerBullet(*this)) b->Radius /= SizeMF();
}

void BBulletSpeed::OnAdd(Hero* Aim) {
  ABoostImplementation::OnAdd(Aim);
  if (BulletInfo* b = OwnerBullet(*this)) b->Speed *= SpeedMF();
}
void BBulletSpeed::OnRemove() {
  if (BulletInfo* b = OwnerBullet(*this)) b->Speed /= SpeedMF();
}

BBulletRicochet::BBulletRicochet(BoostInfo BData, int InstigatorIDToSet)
    : ABoostImplementation(std::move(BData), InstigatorIDToSet) {
  // Integer part, kept modulo 256 (-1 becomes 255).
  const auto whole = static_cast<long long>(std::trunc(GetFVal(1)));
  // Going through unsigned keeps the wrap well defined for negative values; 2.9 and 258 both give
  // 2.
  BitToSet = static_cast<std::uint8_t>(static_cast<unsigned long long>(whole) & 0xFFu);
}

void BBulletRicochet::OnAdd(Hero* Aim) {
  ABoostImplementation::OnAdd(Aim);
  if (Gun* g = OwnerGun(*this)) g->SetBulletFlags(BitToSet, true);
}
void BBulletRicochet::OnRemove() {
  if (Gun* g = OwnerGun(*this)) g->SetBulletFlags(BitToSet, false);
}

}  // namespace game
