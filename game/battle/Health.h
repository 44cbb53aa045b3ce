#pragma once
// Health: a hero's hit points in a match, on the hero's health trigger
// (layer 11) that bullets' and explosions' damage colliders enter.
//
// Rules:
// - Hit points are whole numbers: every change is multiplied by the heal
//   or damage factor (HealCoef for a gain, DamageCoef for a loss or 0) and
//   rounded to the nearest whole number, halves to the even neighbour.
// - A dead hero (CurrentHP <= 0) and a disabled component accept no change,
//   healing included, until BeginPlay restores full health; the change that
//   reaches 0 is therefore reported once per life.
// - Every accepted change raises OnHealthChange(HP, MaxHP, InstigatorID).
//   A hit with an instigator that the coefficients cancel (an invincible
//   hero) is dropped silently: no effect, number or event.
// - Damage of the own team is ignored entirely; team -1 hurts every team.
// - Effects and floating numbers come from the scene's object pool by name
//   ("VFX_Heal_Big", "VFX_Heal_Small", "VFX_Hurt", "UI_Delta_HP"); a scene
//   without the pool or those pools shows nothing. Screen effect, sound and
//   haptics go through Feedback (none: nothing).
// - Knock-back picks its random direction from the component's own random
//   source, which the match seeds (SeedRandom) so a seeded match replays.
#include <memory>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/events/Event.h"
#include "engine/physics/TriggerListener2D.h"
#include "game/battle/CollisionLayer.h"
#include "game/battle/HeroFeedback.h"
#include "game/core/Constants.h"

namespace game {

class Hero;
class Damage;

class Health : public CollisionLayer, public engine::ITriggerListener2D {
 public:
  static constexpr std::string_view kHealBigVFX = "VFX_Heal_Big";
  static constexpr std::string_view kHealSmallVFX = "VFX_Heal_Small";
  static constexpr std::string_view kHurtVFX = "VFX_Hurt";
  static constexpr std::string_view kDeltaHPUI = "UI_Delta_HP";
  // Knock-back of a hit that asks for it.
  static constexpr float kImpulseSpeed = 50.0f;
  static constexpr float kImpulseTime = 0.05f;
  static constexpr float kHurtEffectDuration = 1.0f;

  engine::Event<Constants::Delegates::OnHealthChange> OnHealthChange;
  engine::Handle<Hero> Owner;
  float MaxHP = 100.0f;
  // Written through the methods below (SetCurrentHP for a plain set): the
  // match keeps answers that depend on who is alive, and a direct write
  // would not tell them of a life that began.
  float CurrentHP = 100.0f;
  float Percent = 1.0f;
  // Factor on every loss, written by the boost set; 0 makes the hero invincible.
  float DamageCoef = 1.0f;
  // Factor on every gain, written by the boost set.
  float HealCoef = 1.0f;
  int TeamID = 0;
  // Damage numbers shown so far; spreads them in different directions.
  int DirectionIndex = 0;
  // Hurt effect, damage sound and haptics; none plays nothing.
  std::shared_ptr<IHeroFeedback> Feedback;

  template <class A>
  void Reflect(A& a) {
    a.Field("Owner", Owner);
    a.Field("MaxHP", MaxHP);
    a.Field("CurrentHP", CurrentHP);
  }

  int Layer() const override { return Constants::Layers::Health; }

  float Max() const { return MaxHP; }
  float HP() const { return CurrentHP; }
  float Percentage() const { return Percent; }

  // Full health at HealthtoSet for team TeamIDToSet; raises OnHealthChange
  // with instigator -1. The coefficients stay as the boost set left them.
  void BeginPlay(float HealthtoSet, int TeamIDToSet);
  // UpdateHP with the result dropped.
  void HPChange(float DeltaHealth, int Instigator) { UpdateHP(DeltaHealth, Instigator); }
  // Changes HP by DeltaHP after the coefficients; true when accepted.
  bool UpdateHP(float DeltaHP, int InstigatorID);
  // A new maximum, HP kept in proportion; the hero record's Health follows
  // so that later revives start from it.
  void SetMaxHP(float NewMaxHP);
  // CurrentHP set as it is: no coefficients, effects or events.
  void SetCurrentHP(float Value);
  // One hit of a damage carrier; always false (UpdateHP tells acceptance).
  bool TakeDamage(Damage* DComp);

  // The steps of a change.
  void ApplyImpulseIfNeed(const Damage& DComp);
  float ProceedDeltaHPValue(float DeltaHP) const;
  void DeltaHPVFX(float Delta);
  void ShowDeltaUIHP(int Delta);

  // Seeds the knock-back's random source (the match draws the seed).
  void SeedRandom(uint64_t Seed) { Rand_.Seed(Seed); }

  // After a write of CurrentHP that had the value Before: a life that began
  // advances the point epoch. One that ended does not: the answers kept on
  // it check that the hero they name still lives, and the death of another
  // hero changes none of them.
  void NoteLife(float Before) const;

  // Nearest whole number, halves to the even one (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
  static float RoundHalfToEven(float Value);

  void OnTriggerEnter2D(engine::Collider2D& Other) override;

 private:
  engine::Random Rand_;
};

}  // namespace game
