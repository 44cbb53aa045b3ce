/*
 * Applies boosts to the owner hero's health, speed effects, experience, card choices and skills,
 * and to heroes it touches. Constructors read the numbers and names out of the boost record;
 * OnAdd, OnTick or OnHeroTrigger later look up the owner and its components afresh and skip the
 * work when one is gone. Maximum HP and card choices are undone in OnRemove, while heals,
 * experience, spawned objects and granted skills have no undo here. The heal, damage and speed
 * factors are only stored, and OnAdd merely shows their effects.
 */
#include "game/battle/BoostHeroKinds.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/battle/BattleMath.h"
#include "game/battle/ExplosionDamage.h"
#include "game/battle/Health.h"
#include "game/battle/HeroController.h"
#include "game/battle/Movement.h"
#include "game/core/Game.h"
#include "game/framework/TheObjectPool.h"
#include "game/services/SoundManager.h"

namespace game {

namespace {

Health* OwnerHealth(const Hero::ABoostImplementation& b) {
  Hero* owner = b.Owner.Get();
  return owner ? owner->HPComp.Get() : nullptr;
}

}  // namespace

// The effect is placed at the hero's position at this moment. Its lifetime can be set only when
// the pooled object carries a PoolObject; otherwise the object is returned with the lifetime it
// had.
engine::GameObject* ShowHeroEffect(Hero& H, std::string_view Tag, float Duration) {
  engine::GameObject* fx = TheObjectPool::Get(Tag, H.GetTransform().Position(), 0.0f);
  if (!fx) return nullptr;
  if (PoolObject* po = fx->GetComponent<PoolObject>()) po->Lifetime = Duration;
  return fx;
}

// ---- damage or healing over time

BHeroDOT::BHeroDOT(BoostInfo BData, int InstigatorIDToSet)
    : ABoostImplementation(std::move(BData), InstigatorIDToSet) {
  DotValue = GetFVal(1);
}

void BHeroDOT::OnTick(float DeltaSeconds) {
  // The share is scaled by the tick's length and cut towards zero: 5000 max HP x -0.1 x 0.5 s is
  // -250, and a result smaller than one HP either way becomes 0.
  if (Health* hp = OwnerHealth(*this))
    hp->HPChange(std::trunc(hp->Max() * DotValue * DeltaSeconds), InstigatorID);
}

// ---- heal and damage factors

BHeroDeltaHPMF::BHeroDeltaHPMF(BoostInfo BData, int InstigatorIDToSet)
    : ABoostImplementation(std::move(BData), InstigatorIDToSet) {
  // The sign of the first value picks the side: positive makes the factor act on healing, zero or
  // negative on damage.
  bHeal_ = GetFVal(1) > 0.0f;
  // The second value is a reduction, so 0.3 leaves 0.7 of the amount, 1 leaves nothing and -0.5
  // raises it to 1.5.
  ReductionCoef = 1.0f - GetFVal(2);
}

void BHeroDeltaHPMF::OnAdd(Hero* Aim) {
  ABoostImplementation::OnAdd(Aim);
  // No damage at all: the hero shows it is untouchable for the duration.
  if (bHeal_ || ReductionCoef > 0.0f) return;
  if (Hero* owner = Owner.Get()) ShowHeroEffect(*owner, kInvincibleVFX, Duration);
}

// ---- one-off heal or damage

BHeroHealthDelta::BHeroHealthDelta(BoostInfo BData, int InstigatorIDToSet)
    : ABoostImplementation(std::move(BData), InstigatorIDToSet) {
  DeltaHPPercent = GetFVal(1);
}

void BHeroHealthDelta::OnAdd(Hero* Aim) {
  ABoostImplementation::OnAdd(Aim);
  // A share of maximum HP, not of current HP: 4000 x -0.25 is -1000. Unlike BHeroDOT it passes -1
  // instead of InstigatorID.
  if (Health* hp = OwnerHealth(*this)) hp->HPChange(hp->Max() * DeltaHPPercent, -1);
}

// ---- maximum HP

BHeroMaxHP::BHeroMaxHP(BoostInfo BData, int InstigatorIDToSet)
    : ABoostImplementation(std::move(BData), InstigatorIDToSet) {
  MaxHPMF = GetFVal(1);
  if (MaxHPMF == 0.0f || !std::isfinite(MaxHPMF)) {
    engine::Log::Error(std::string(kBadMultiplier) + Data.ToString());
    MaxHPMF = 1.0f;
    bValid_ = false;
  }
}

void BHeroMaxHP::OnAdd(Hero* Aim) {
  ABoostImplementation::OnAdd(Aim);
  if (!bValid_) return;
  // The new maximum is rounded to a whole number: 101 x 1.5 is 151.5, which becomes 152.
  if (Health* hp = OwnerHealth(*this)) hp->SetMaxHP(Health::RoundHalfToEven(hp->Max() * MaxHPMF));
}

void BHeroMaxHP::OnRemove() {
  if (!bValid_) return;
  // Divides the current maximum rather than restoring a saved one, so other changes made meanwhile
  // are kept. 152 / 1.5 is 101.33, which rounds back to 101.
  if (Health* hp = OwnerHealth(*this)) hp->SetMaxHP(Health::RoundHalfToEven(hp->Max() / MaxHPMF));
}

// ---- punch on touch

BHeroPunch::BHeroPunch(BoostInfo BData, int InstigatorIDToSet)
    : ABoostImplementation(std::move(BData), InstigatorIDToSet) {
  PunchDamage = GetFVal(1);
  bTouchesHeroes = true;
}

void BHeroPunch::OnHeroTrigger(Hero* OtherHero, engine::Vec2 NVec) {
  // A punch of practically no damage does nothing at all: no effect, push or sound either.
  if (!OtherHero || Approximately(PunchDamage, 0.0f)) return;
  // Copied before the hit and the push, so the effect and the sound share the place of contact.
  const engine::Vec3 at = OtherHero->GetTransform().Position();
  TheObjectPool::PlayVFX(kPunchVFX, {at.x, at.y, at.z - 1.0f}, 0.0f);
  Hero* owner = Owner.Get();
  // The hit is credited to the owner's player; InstigatorID serves only when the owner is gone.
  if (Health* hp = OtherHero->HPComp.Get()) hp->HPChange(PunchDamage, owner ? owner->PlayerID() : InstigatorID);
  engine::Vec2 dir = NVec;
  if (dir.x * dir.x + dir.y * dir.y < 1e-10f) {
    // Touching centres: push in any direction.
    engine::Random& rnd = engine::Random::Global();
    // Redraws until the point lies inside the unit circle, which makes each direction equally
    // likely; corners of the square would favour diagonals. Points almost at the centre are
    // rejected because they give no usable direction.
    do {
      dir = {rnd.Range(-1.0f, 1.0f), rnd.Range(-1.0f, 1.0f)};
    } while (dir.x * dir.x + dir.y * dir.y > 1.0f || dir.x * dir.x + dir.y * dir.y < 1e-10f);
  }
  // The push runs against NVec, hence both signs are flipped.
  if (Movement* move = OtherHero->MoveComp.Get()) move->Impulse({-dir.x, -dir.y}, kPushSpeed, kPushTime);
  if (Game::Exist())
    if (SoundManager* sound = Game::I()->SoundManager()) sound->PlayBrawlSFXSound(BrawlSound::PUNCH, at);
}

// ---- speed factor

BHeroSpeed::BHeroSpeed(BoostInfo BData, int InstigatorIDToSet)
    : ABoostImplementation(std::move(BData), InstigatorIDToSet) {
  SpeedMF = GetFVal(1);
}

// Shows an effect only for the extremes: a factor of about 0 gets the ice prison, a large one the
// dash. The threshold is compared in double, where a float 1.4 is about 1.39999998 and stays just
// below it, while 1.5 passes.
void BHeroSpeed::OnAdd(Hero* Aim) {
  ABoostImplementation::OnAdd(Aim);
  Hero* owner = Owner.Get();
  if (!owner) return;
  // The ice prison is flipped over (180 degrees about x), which on the 2D
  // plane leaves its turn at 0, like the dash.
  if (Approximately(SpeedMF, 0.0f))
    ShowHeroEffect(*owner, kIcePrisonVFX, Duration);
  else if (static_cast<double>(SpeedMF) >= kDashThreshold)
    ShowHeroEffect(*owner, kDashVFX, Duration);
}

// ---- experience

BHeroXP::BHeroXP(BoostInfo BData, int InstigatorIDToSet)
    : ABoostImplementation(std::move(BData), InstigatorIDToSet) {
  XPToAdd = GetFVal(1);
}

void BHeroXP::OnAdd(Hero* Aim) {
  ABoostImplementation::OnAdd(Aim);
  // Fractions are dropped, so 12.9 adds 12.
  if (Hero* owner = Owner.Get()) owner->AddXP(static_cast<int>(std::trunc(XPToAdd)));
}

// ---- extra card choices

BNewBoost::BNewBoost(BoostInfo BData, int InstigatorIDToSet)
    : ABoostImplementation(std::move(BData), InstigatorIDToSet) {
  AddAmount = static_cast<int>(std::trunc(GetFVal(1)));
}

void BNewBoost::OnAdd(Hero* Aim) {
  ABoostImplementation::OnAdd(Aim);
  if (Hero* owner = Owner.Get())
    if (HeroController* c = owner->Controller.Get()) c->NewBoostToSelect(AddAmount);
}

// Takes back the same whole amount that OnAdd gave, since AddAmount was truncated once in the
// constructor.
void BNewBoost::OnRemove() {
  if (Hero* owner = Owner.Get())
    if (HeroController* c = owner->Controller.Get()) c->NewBoostToSelect(-AddAmount);
}

// ---- object spawned at the hero

BSpawnObject::BSpawnObject(BoostInfo BData, int InstigatorIDToSet)
    : ABoostImplementation(std::move(BData), InstigatorIDToSet) {
  Radius = GetFVal(1);
  ObjectToSpawn = GetSVal(0);
}

void BSpawnObject::OnAdd(Hero* Aim) {
  ABoostImplementation::OnAdd(Aim);
  Hero* owner = Owner.Get();
  // Without a name there is nothing to ask the pool for, and without an owner there is no position
  // or team.
  if (ObjectToSpawn.empty() || !owner) return;
  engine::GameObject* go = TheObjectPool::Get(ObjectToSpawn, owner->GetTransform().Position(), 0.0f);
  // A harmless circle of the owner's team: the object's other parts (say a
  // trigger that hands out boosts to that team) do the work.
  if (ExplosionDamage* circle = go ? go->GetComponent<ExplosionDamage>() : nullptr)
    circle->BeginPlay(0.0f, owner->TeamID(), owner->TeamID(), Radius, {});
}

// ---- active skill grant

BAS::BAS(BoostInfo BData, int InstigatorIDToSet) : ABoostImplementation(std::move(BData), InstigatorIDToSet) {
  Cooldown = GetFVal(1);
  BoostUID = GetSVal(0);
}

// Needs both a skill name and a controller, and logs when either is missing, as it does for a hero
// that has no controller.
void BAS::OnAdd(Hero* Aim) {
  ABoostImplementation::OnAdd(Aim);
  Hero* owner = Owner.Get();
  HeroController* c = owner ? owner->Controller.Get() : nullptr;
  if (BoostUID.empty() || !c) {
    engine::Log::Error(std::string(kNoSkill) + BoostUID);
    return;
  }
  // The cooldown is handed over in whole units: 7.5 becomes 7.
  c->AddActiveBoost(StrInt{BoostUID, static_cast<int>(std::trunc(Cooldown))});
}

}  // namespace game
