#include "game/battle/Health.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "game/battle/BattleMath.h"
#include "game/battle/Damage.h"
#include "game/battle/Hero.h"
#include "game/battle/Movement.h"
#include "game/battle/UIHpDelta.h"
#include "game/framework/TheObjectPool.h"

namespace game {

float Health::RoundHalfToEven(float Value) {
  if (std::fabs(Value - std::trunc(Value)) == 0.5f) return 2.0f * std::round(Value * 0.5f);
  return std::round(Value);
}

void Health::BeginPlay(float HealthtoSet, int TeamIDToSet) {
  TeamID = TeamIDToSet;
  MaxHP = HealthtoSet;
  SetCurrentHP(HealthtoSet);
  Percent = 1.0f;
  OnHealthChange.Invoke(HealthtoSet, HealthtoSet, -1);
}

void Health::NoteLife(float Before) const {
  if (Before > 0.0f || !(CurrentHP > 0.0f)) return;
  // The life is its hero's: named when this is that hero's health.
  const Hero* owner = Owner.Get();
  if (owner && owner->HPComp.Get() == this)
    owner->GetTransform().TouchPoint();
  else
    engine::Transform::TouchPoints(nullptr);
}

void Health::SetCurrentHP(float Value) {
  const float before = CurrentHP;
  CurrentHP = Value;
  NoteLife(before);
}

float Health::ProceedDeltaHPValue(float DeltaHP) const {
  const float coef = DeltaHP > 0.0f ? HealCoef : DamageCoef;
  if (!Approximately(coef, 1.0f)) DeltaHP *= coef;
  return RoundHalfToEven(DeltaHP);
}

bool Health::UpdateHP(float DeltaHP, int InstigatorID) {
  if (!Enabled()) return false;
  if (CurrentHP <= 0.0f) return false;  // the dead take no change, healing included

  const float value = ProceedDeltaHPValue(DeltaHP);
  const float old = CurrentHP;
  const Hero* owner = Owner.Get();
  // Copied: a subscriber below may replace the feedback.
  const std::shared_ptr<IHeroFeedback> feedback = Feedback;
  if (value < 0.0f && owner && owner->PlayerID() == 0 && feedback) feedback->PlayHurtEffect(kHurtEffectDuration);

  CurrentHP += value;  // no life begins here: the dead were turned away above
  // A hit that the coefficients cancel (an invincible hero) shows nothing.
  if (InstigatorID != -1 && value == 0.0f) return false;

  DeltaHPVFX(DeltaHP);
  SetCurrentHP(RoundHalfToEven(engine::Clamp(CurrentHP, 0.0f, MaxHP)));
  Percent = MaxHP > 0.0f ? CurrentHP / MaxHP : 0.0f;

  // A killing blow shows the whole hit, not only what was left.
  const float shown = CurrentHP == 0.0f ? value : CurrentHP - old;
  ShowDeltaUIHP(static_cast<int>(shown));

  OnHealthChange.Invoke(CurrentHP, MaxHP, InstigatorID);

  if (DeltaHP < 0.0f && InstigatorID == 0 && feedback) {
    if (CurrentHP > 0.0f)
      feedback->TapticLight();
    else
      feedback->TapticSuccess();
  }
  return true;
}

void Health::DeltaHPVFX(float Delta) {
  if (Delta == 0.0f) return;
  engine::Vec3 position = GetTransform().Position();
  std::string_view effect;
  if (Delta > 0.0f) {
    effect = Delta / MaxHP > 0.01f ? kHealBigVFX : kHealSmallVFX;
    position.z -= 2.0f;
  } else {
    effect = kHurtVFX;
    position.z -= 1.0f;
  }
  // Turned about the screen's horizontal axis only: no turn in the plane.
  TheObjectPool::PlayVFX(effect, position, 0.0f);
  if (Delta < 0.0f && Feedback) Feedback->PlayDamageSound(GetTransform().Position());
}

void Health::ShowDeltaUIHP(int Delta) {
  if (Delta == 0) return;
  engine::GameObject* number = TheObjectPool::PlayVFX(kDeltaHPUI, GetTransform().Position(), 0.0f);
  if (!number) return;
  UIHpDelta* text = number->GetComponent<UIHpDelta>();
  if (!text) return;
  if (Delta > 0) {
    text->Show(Delta, -1);
  } else {
    text->Show(Delta, DirectionIndex);
    ++DirectionIndex;
  }
}

void Health::SetMaxHP(float NewMaxHP) {
  if (Hero* owner = Owner.Get(); owner && owner->BHeroData.Hero) owner->BHeroData.Hero->Health = NewMaxHP;
  // An unset maximum keeps no proportion: the hero stays where it is.
  if (MaxHP > 0.0f) SetCurrentHP(RoundHalfToEven(CurrentHP / MaxHP * NewMaxHP));
  MaxHP = NewMaxHP;
  UpdateHP(0.0f, -1);
}

bool Health::TakeDamage(Damage* DComp) {
  if (!DComp || DComp->TeamID == TeamID) return false;
  const Hero* owner = Owner.Get();
  DComp->SpawnOnImpact(owner ? owner->PlayerID() : -1);
  if (Approximately(-DComp->DamageAmount, 0.0f)) return false;
  if (UpdateHP(-DComp->DamageAmount, DComp->InstigatorID)) ApplyImpulseIfNeed(*DComp);
  return false;
}

void Health::ApplyImpulseIfNeed(const Damage& DComp) {
  if (!DComp.bApplyImpulse) return;
  engine::Vec2 direction = GetTransform().Position().XY() - DComp.GetTransform().Position().XY();
  if (direction.SqrLength() < 1e-10f) {
    // One on top of the other: any way out, drawn inside the unit circle.
    do {
      direction = {Rand_.Range(-1.0f, 1.0f), Rand_.Range(-1.0f, 1.0f)};
    } while (direction.SqrLength() > 1.0f);
  }
  Hero* owner = Owner.Get();
  if (!owner) return;
  if (Movement* move = owner->MoveComp.Get()) move->Impulse(direction, kImpulseSpeed, kImpulseTime);
}

void Health::OnTriggerEnter2D(engine::Collider2D& Other) { TakeDamage(Damage::OfCollider(Other)); }

}  // namespace game
