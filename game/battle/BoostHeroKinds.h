#pragma once
// Boost kinds that act on the hero itself: damage or healing over time,
// heal/damage factors, a one-off heal, maximum HP, punches on touch, the
// speed factor, experience, extra card choices, an object spawned at the
// hero, and the grant of an active skill.
//
// Rules:
// - Factors (heal/damage, speed) are not written by the kinds: the boost set
//   multiplies the factors of every such boost it holds.
// - A maximum-HP multiplier of 0 is refused when the boost is built (logged;
//   the boost changes nothing), so its undo never divides by 0.
// - Effects are taken from the object pool by name; an empty pool shows
//   nothing and the boost still works.
#include <string>
#include <string_view>

#include "game/battle/HeroBoosts.h"

namespace game {

class BHeroDOT : public Hero::ABoostImplementation {
 public:
  float DotValue = 0.0f;  // share of max HP per second, negative hurts

  BHeroDOT(BoostInfo BData, int InstigatorIDToSet);
  bool Positive() const { return DotValue > 0.0f; }
  void OnTick(float DeltaSeconds) override;
};

class BHeroDeltaHPMF : public Hero::ABoostImplementation {
 public:
  static constexpr std::string_view kInvincibleVFX = "VFX_Invincible";

  float ReductionCoef = 1.0f;

  BHeroDeltaHPMF(BoostInfo BData, int InstigatorIDToSet);
  bool bHeal() const { return bHeal_; }
  float DamageCoef() const { return bHeal_ ? 1.0f : ReductionCoef; }
  float HealCoef() const { return bHeal_ ? ReductionCoef : 1.0f; }
  void OnAdd(Hero* Aim) override;

 private:
  bool bHeal_ = false;
};

class BHeroHealthDelta : public Hero::ABoostImplementation {
 public:
  float DeltaHPPercent = 0.0f;

  BHeroHealthDelta(BoostInfo BData, int InstigatorIDToSet);
  void OnAdd(Hero* Aim) override;
};

class BHeroMaxHP : public Hero::ABoostImplementation {
 public:
  float MaxHPMF = 1.0f;

  BHeroMaxHP(BoostInfo BData, int InstigatorIDToSet);
  void OnAdd(Hero* Aim) override;
  void OnRemove() override;

 private:
  bool bValid_ = true;
};

class BHeroPunch : public Hero::ABoostImplementation {
 public:
  static constexpr std::string_view kPunchVFX = "VFX_Punch";
  static constexpr float kPushSpeed = 50.0f;
  static constexpr float kPushTime = 0.1f;

  float PunchDamage = 0.0f;

  BHeroPunch(BoostInfo BData, int InstigatorIDToSet);
  void OnHeroTrigger(Hero* OtherHero, engine::Vec2 NVec) override;
};

class BHeroSpeed : public Hero::ABoostImplementation {
 public:
  static constexpr std::string_view kIcePrisonVFX = "VFX_IcePrison";
  static constexpr std::string_view kDashVFX = "VFX_Dash";
  static constexpr double kDashThreshold = 1.4;

  float SpeedMF = 1.0f;

  BHeroSpeed(BoostInfo BData, int InstigatorIDToSet);
  void OnAdd(Hero* Aim) override;
};

class BHeroXP : public Hero::ABoostImplementation {
 public:
  float XPToAdd = 0.0f;

  BHeroXP(BoostInfo BData, int InstigatorIDToSet);
  void OnAdd(Hero* Aim) override;
};

class BNewBoost : public Hero::ABoostImplementation {
 public:
  int AddAmount = 0;

  BNewBoost(BoostInfo BData, int InstigatorIDToSet);
  void OnAdd(Hero* Aim) override;
  void OnRemove() override;
};

class BSpawnObject : public Hero::ABoostImplementation {
 public:
  float Radius = 1.0f;
  std::string ObjectToSpawn;

  BSpawnObject(BoostInfo BData, int InstigatorIDToSet);
  void OnAdd(Hero* Aim) override;
};

class BAS : public Hero::ABoostImplementation {
 public:
  static constexpr std::string_view kNoSkill = "Somthing went wrong here! ";

  float Cooldown = 0.0f;
  std::string BoostUID;

  BAS(BoostInfo BData, int InstigatorIDToSet);
  void OnAdd(Hero* Aim) override;
};

// Shows a pooled effect at the hero for Duration seconds (none: no effect).
engine::GameObject* ShowHeroEffect(Hero& H, std::string_view Tag, float Duration);

}  // namespace game
