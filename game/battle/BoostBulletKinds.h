#pragma once
// Boost kinds that change the hero's bullet record (damage, range, radius,
// speed) and the gun's bullet flags. The bullet record is the hero's own
// copy, so the change outlives a revive; removing the boost undoes it.
//
// Rules:
// - A multiplier of 0 (or one not finite) is refused when the boost is
//   built: it logs and the boost changes nothing, so its undo never divides
//   by 0.
// - A ricochet bit is the integer part of FVals[1] kept as a byte (-1 is
//   255); the gun's flag rule decides what it does. Removing a boost clears
//   its bit even when another boost set the same bit.
#include <cstdint>
#include <string_view>

#include "game/battle/HeroBoosts.h"

namespace game {

// A multiplier read from FVals[1]; Valid is false for 0 and non-finite ones.
class BMultiplierBoost : public Hero::ABoostImplementation {
 public:
  BMultiplierBoost(BoostInfo BData, int InstigatorIDToSet);
  float Multiplier() const { return MF_; }
  bool Valid() const { return bValid_; }

 private:
  float MF_ = 1.0f;
  bool bValid_ = true;
};

class BBulletDamage : public BMultiplierBoost {
 public:
  using BMultiplierBoost::BMultiplierBoost;
  float DamageMF() const { return Multiplier(); }
  void OnAdd(Hero* Aim) override;
  void OnRemove() override;
};

class BBulletDistance : public BMultiplierBoost {
 public:
  using BMultiplierBoost::BMultiplierBoost;
  float DistanceMF() const { return Multiplier(); }
  void OnAdd(Hero* Aim) override;
  void OnRemove() override;
};

class BBulletSize : public BMultiplierBoost {
 public:
  using BMultiplierBoost::BMultiplierBoost;
  float SizeMF() const { return Multiplier(); }
  void OnAdd(Hero* Aim) override;
  void OnRemove() override;
};

class BBulletSpeed : public BMultiplierBoost {
 public:
  using BMultiplierBoost::BMultiplierBoost;
  float SpeedMF() const { return Multiplier(); }
  void OnAdd(Hero* Aim) override;
  void OnRemove() override;
};

class BBulletRicochet : public Hero::ABoostImplementation {
 public:
  std::uint8_t BitToSet = 0;

  BBulletRicochet(BoostInfo BData, int InstigatorIDToSet);
  void OnAdd(Hero* Aim) override;
  void OnRemove() override;
};

}  // namespace game
