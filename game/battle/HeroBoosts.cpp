/*
 * Holds the boosts acting on one hero and turns them into factors on its health, movement and gun.
 * ApplyBoost sorts a new boost: bullet-spawn kinds go to their own list, one-time kinds act at
 * once, and the rest wait in ToAdd. Update, called once per hero frame, moves waiting boosts into
 * Boosts or TickingBoosts, runs the timers and then carries out ToRemove, so the held lists change
 * at fixed points. Periodic effects run apart from that in a task that SetTicking starts and
 * stops.
 */
#include "game/battle/HeroBoosts.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/loop/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/battle/BattleMath.h"
#include "game/battle/BoostFactory.h"
#include "game/battle/BoostGunFire.h"
#include "game/battle/BoostHeroKinds.h"
#include "game/battle/Gun.h"
#include "game/battle/Health.h"
#include "game/battle/Movement.h"
#include "game/core/Game.h"
#include "game/framework/ExtensionMethods.h"
#include "game/services/SoundManager.h"

namespace game {

namespace {

// Seconds since the level was loaded, so stored times can be compared only within the same level.
float Now() { return static_cast<float>(engine::Time::TimeSinceLevelLoad()); }

// The gun plays every fire mode that has entries, in the order they came.
void RebuildFireData(Gun& gun, const std::vector<std::shared_ptr<Hero::BGunFire>>& modes) {
  // The pointers are borrowed from the modes, which the FireMode list keeps alive; a mode without
  // data passes a null entry and keeps its place.
  std::vector<const Gun::FireMode*> lists;
  lists.reserve(modes.size());
  for (const auto& m : modes) lists.push_back(m && m->FireData ? &*m->FireData : nullptr);
  gun.UpdateFireDataStruct(lists);
}

// Removes one match only, so a second copy of the same pointer stays. The result tells whether the
// item was there, which decides whether a boost is undone.
template <class T>
bool EraseFirst(std::vector<T>& list, const T& item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

}  // namespace

// ---- the base of every kind

Hero::ABoostImplementation::ABoostImplementation(BoostInfo BData, int InstigatorIDToSet)
    : InstigatorID(InstigatorIDToSet), Data(std::move(BData)) {
  // The duration picks the path: 5 is ticking and runs out, 0 is one-time, and -1 is neither, so
  // the boost stays until removed. An info without values logs an error and counts as 0, thus
  // one-time.
  Duration = GetFVal(0);
  bTicking = Duration > 0.0f;
  bOneTime = Approximately(Duration, 0.0f);
}

float Hero::ABoostImplementation::GetFVal(int Index) const {
  if (Index >= 0 && Index < static_cast<int>(Data.FVals.size())) return Data.FVals[static_cast<size_t>(Index)];
  engine::Log::Error(std::string(kNoFVal) + Data.ToString());
  return 0.0f;
}

std::string Hero::ABoostImplementation::GetSVal(int Index) const {
  if (Index >= 0 && Index < static_cast<int>(Data.SVals.size())) return Data.SVals[static_cast<size_t>(Index)];
  engine::Log::Error(std::string(kNoSVal) + Data.ToString());
  return {};
}

void Hero::ABoostImplementation::OnAdd(Hero* Aim) {
  Owner = Aim;
  // The duration counts from the moment the boost joins the set, not from when it was queued.
  StartTime = Now();
}

void Hero::ABoostImplementation::Update() {
  // One-time, permanent and endless boosts have no timer to run.
  if (!(Duration > 0.0f && Duration < kEndlessDuration)) return;
  ElapsedTime = Now() - StartTime;
  if (Duration > ElapsedTime) return;
  Hero* owner = Owner.Get();
  if (!owner || !owner->Boosts) {
    engine::Log::Error(kNoOwner);
    return;
  }
  // The set holds this boost by a shared pointer; find it there.
  HeroBoosts& set = *owner->Boosts;
  for (const HeroBoosts::BoostPtr& b : set.TickingBoosts)
    if (b.get() == this) {
      // This only appends to ToRemove, so the list being walked does not change.
      // HeroBoosts::Update handles removals after the timers, so an expired boost goes in the same
      // frame.
      set.Remove(b);
      return;
    }
}

Hero::BBulletSpawnBoost::BBulletSpawnBoost(BoostInfo BData, int InstigatorIDToSet)
    : ABoostImplementation(std::move(BData), InstigatorIDToSet) {
  BoostUID = GetSVal(0);
  // The second value is a switch here; the first is still the duration read by the base class.
  bSpawnOnInstigator = GetFVal(1) > 0.0f;
}

// ---- the boost set

void Hero::HeroBoosts::BeginPlay(Hero* OwnerToSet) {
  LastTicktime = -1.0f;
  Owner = OwnerToSet;
  Boosts.clear();
  TickingBoosts.clear();
  ToRemove.clear();
  ToAdd.clear();
  BulletSpawnBoosts.clear();
  FireMode.clear();
  // Whatever a previous match left on the hero's parts (an ice prison's 0
  // speed, invincibility, a ricochet flag, extra fire modes) must not reach
  // this one: the new set starts from neutral values.
  if (!OwnerToSet) return;
  if (Movement* move = OwnerToSet->MoveComp.Get()) move->SpeedMF = 1.0f;
  if (Health* hp = OwnerToSet->HPComp.Get()) {
    hp->DamageCoef = 1.0f;
    hp->HealCoef = 1.0f;
  }
  if (Gun* gun = OwnerToSet->GunComp.Get()) {
    gun->BulletFlags = 0;
    RebuildFireData(*gun, FireMode);
  }
}

void Hero::HeroBoosts::Revive() {
  // The removals are only queued here; the new tick task waits a frame before its first tick.
  RemoveNegativeDOTS();
  SetTicking(true);
}

void Hero::HeroBoosts::RemoveNegativeDOTS() {
  // Held boosts need OnRemove, so they go through the removal queue. The damage zone's effect is
  // exempt and survives a revive.
  for (const BoostPtr& b : TickingBoosts)
    if (auto* dot = dynamic_cast<BHeroDOT*>(b.get()); dot && !dot->Positive() && dot->UID() != kDamageZoneDOT)
      ToRemove.push_back(b);
  // These never had OnAdd, so they can be dropped with nothing to undo.
  std::erase_if(ToAdd, [](const BoostPtr& b) {
    auto* dot = dynamic_cast<BHeroDOT*>(b.get());
    return dot && !dot->Positive();
  });
}

void Hero::HeroBoosts::BeforeRevive() { SetTicking(false); }

void Hero::HeroBoosts::EndPlay() {
  SetTicking(false);
  // Only held boosts are undone, each once: a boost queued for removal is
  // either still held (undone here with the others) or not applied at all,
  // and undoing it again would divide a multiplier out twice.
  for (std::vector<BoostPtr>* list : {&Boosts, &TickingBoosts}) {
    // A copy: an undo may queue further removals.
    const std::vector<BoostPtr> copy = *list;
    for (const BoostPtr& b : copy)
      if (b) b->OnRemove();
  }
  Boosts.clear();
  TickingBoosts.clear();
  ToRemove.clear();
}

void Hero::HeroBoosts::SetTicking(bool bOn) {
  // Set before the task is touched: a Tick in progress checks bActive before each boost and stops
  // early when one of them leads here.
  bActive = bOn;
  Hero* owner = Owner.Get();
  if (bOn && !TickTaskHandle.IsRunning() && owner) {
    // Starts the count afresh, so the time spent stopped is not charged to the first tick.
    LastTicktime = Now();
    TickTaskHandle = owner->StartTask(TickTask());
  } else if (!bOn && TickTaskHandle.State()) {
    TickTaskHandle.Stop();
    TickTaskHandle = {};
  }
}

engine::Task Hero::HeroBoosts::TickTask() {
  co_await engine::NextFrame();
  while (bActive) {
    Tick();
    co_await engine::WaitSeconds(TickDeltaTime);
  }
  TickTaskHandle = {};
}

void Hero::HeroBoosts::Tick() {
  const float now = Now();
  // Index-based: a tick may apply boosts, which only queue.
  for (size_t i = 0; i < TickingBoosts.size() && bActive; ++i) {
    // The copied pointer keeps the boost alive even if its own tick empties the list.
    const BoostPtr b = TickingBoosts[i];
    // Passes the time really elapsed, which may be longer than the wait asked for. LastTicktime
    // moves only after the loop, so each boost in a round is measured from the same start.
    if (b) b->OnTick(now - LastTicktime);
  }
  LastTicktime = now;
}

void Hero::HeroBoosts::ApplyBoost(const BoostPtr& abi) {
  if (!abi) return;
  // Tested before the duration, so a bullet-spawn boost of duration 0 is still listed and not used
  // up. These boosts get no OnAdd and no timer.
  if (auto spawn = std::dynamic_pointer_cast<BBulletSpawnBoost>(abi)) {
    BulletSpawnBoosts.push_back(std::move(spawn));
    return;
  }
  // Acts at once and is never stored, so it is not undone later.
  if (abi->IsOnetime()) {
    abi->OnAdd(Owner.Get());
    return;
  }
  ToAdd.push_back(abi);
}

void Hero::HeroBoosts::Remove(const BoostPtr& Boost) { ToRemove.push_back(Boost); }

bool Hero::HeroBoosts::Remove(std::string_view BoostUID) {
  for (std::vector<BoostPtr>* list : {&TickingBoosts, &Boosts})
    for (const BoostPtr& b : *list)
      if (b && b->UID() == BoostUID) {
        // The boost stays held until Update, so a second call before then finds the same one
        // again; it is still undone only once.
        ToRemove.push_back(b);
        return true;
      }
  for (auto it = ToAdd.begin(); it != ToAdd.end(); ++it)
    if (*it && (*it)->UID() == BoostUID) {
      // Still waiting and never applied, so there is no effect to undo.
      ToAdd.erase(it);
      return true;
    }
  return false;
}

// Call it after the held lists have changed: health and speed factors are rebuilt from what those
// lists contain at that moment.
void Hero::HeroBoosts::Recompute(const BoostPtr& boost, bool bAdd) {
  if (auto fire = std::dynamic_pointer_cast<BGunFire>(boost)) UpdateGunFireMode(fire, bAdd);
  if (dynamic_cast<BHeroDeltaHPMF*>(boost.get())) UpdateHPMFCoefs();
  if (dynamic_cast<BHeroSpeed*>(boost.get())) UpdateHeroSpeed();
}

void Hero::HeroBoosts::Update() {
  // Additions; boosts queued from here on wait for the next frame. Most
  // frames have none, and then nothing is copied.
  if (!ToAdd.empty()) {
    // A copy, because OnAdd may queue further boosts and so reallocate ToAdd.
    const std::vector<BoostPtr> adding = ToAdd;
    for (const BoostPtr& b : adding) {
      (b->IsTicking() ? TickingBoosts : Boosts).push_back(b);
      b->OnAdd(Owner.Get());
      Recompute(b, true);
    }
    // Erases just the boosts handled above; clearing the list would lose those queued meanwhile by
    // OnAdd.
    for (const BoostPtr& b : adding) EraseFirst(ToAdd, b);
  }

  // Timers; index-based since a timer only queues its removal.
  for (size_t i = 0; i < TickingBoosts.size(); ++i) {
    const BoostPtr b = TickingBoosts[i];
    b->Update();
  }

  // Removals.
  if (ToRemove.empty()) return;
  const std::vector<BoostPtr> removing = ToRemove;
  for (const BoostPtr& b : removing) {
    if (!b) continue;
    // A boost queued twice, say by its timer and by name, is found only the first time, so
    // OnRemove runs once.
    if (EraseFirst(b->IsTicking() ? TickingBoosts : Boosts, b)) b->OnRemove();
    Recompute(b, false);
  }
  // As with the additions, removals queued by an OnRemove stay for the next frame.
  for (const BoostPtr& b : removing) EraseFirst(ToRemove, b);
}

void Hero::HeroBoosts::UpdateGunFireMode(const FireModePtr& abi, bool bAdd) {
  if (!abi) return;
  if (bAdd)
    FireMode.push_back(abi);
  else
    EraseFirst(FireMode, abi);
  if (Hero* owner = Owner.Get())
    if (Gun* gun = owner->GunComp.Get()) RebuildFireData(*gun, FireMode);
}

// Multiplies all held factors anew instead of dividing one out, since a factor of 0 could not be
// divided out again. Damage factors 0.5 and 0.8 give 0.4, so a hit of 20 costs 8; when the first
// ends, the result is 0.8.
void Hero::HeroBoosts::UpdateHPMFCoefs() {
  float heal = 1.0f;
  float damage = 1.0f;
  for (const std::vector<BoostPtr>* list : {&Boosts, &TickingBoosts})
    for (const BoostPtr& b : *list)
      if (auto* mf = dynamic_cast<BHeroDeltaHPMF*>(b.get())) (mf->bHeal() ? heal : damage) *= mf->ReductionCoef;
  Hero* owner = Owner.Get();
  Health* hp = owner ? owner->HPComp.Get() : nullptr;
  if (!hp) return;
  hp->DamageCoef = damage;
  hp->HealCoef = heal;
}

void Hero::HeroBoosts::UpdateHeroSpeed() {
  float speed = 1.0f;
  for (const std::vector<BoostPtr>* list : {&Boosts, &TickingBoosts})
    for (const BoostPtr& b : *list)
      if (auto* s = dynamic_cast<BHeroSpeed*>(b.get())) speed *= s->SpeedMF;
  Hero* owner = Owner.Get();
  Movement* move = owner ? owner->MoveComp.Get() : nullptr;
  if (!move) return;
  move->SpeedMF = speed;
  // The agent moves a bot by itself, so it needs the finished speed: a factor of 0.5 on a base
  // speed of 6 gives 3.
  if (engine::NavMeshAgent* agent = owner->AIAgent.Get()) agent->Speed = speed * move->Speed;
}

void Hero::HeroBoosts::OnHeroTrigger(Hero* OtherHero, engine::Vec2 NVec) {
  for (const std::vector<BoostPtr>* list : {&Boosts, &TickingBoosts}) {
    // A crowd's heroes touch all the time and few kinds react: a list with
    // none of them would only see no-ops, so it is not copied at all.
    if (std::none_of(list->begin(), list->end(), [](const BoostPtr& b) { return b && b->bTouchesHeroes; })) continue;
    // A reaction may change the held lists, so a copy is walked. Alive is asked again for each
    // boost, because an earlier one may have killed the other hero.
    const std::vector<BoostPtr> copy = *list;
    for (const BoostPtr& b : copy)
      if (b && OtherHero && OtherHero->Alive()) b->OnHeroTrigger(OtherHero, NVec);
  }
}

bool Hero::HeroBoosts::AddActiveSkill(const StrInt& NewBoost) {
  if (NewBoost.S.empty()) return false;
  if (!ActiveSkills) ActiveSkills.emplace();
  if (ActiveSkills->contains(NewBoost.S)) {
    Hero* owner = Owner.Get();
    engine::Log::Error(kSkillTwice, owner ? &owner->GetGameObject() : nullptr);
    return false;
  }
  const float cooldown = static_cast<float>(NewBoost.I);
  // F1 is the cooldown and F2 the time from which the skill may be used. Starting at minus the
  // cooldown makes it ready from the first moment of the level.
  ActiveSkills->emplace(NewBoost.S, FloatPair(cooldown, -cooldown));
  return true;
}

// Returns the time at which the skill is ready again, whether or not this call used it, and -1 for
// an unknown skill. With a cooldown of 8, a use at 20 returns 28; a call at 25 applies nothing and
// also returns 28.
float Hero::HeroBoosts::UseActiveSkill(std::string_view BoostUID) {
  if (!ActiveSkills || BoostUID.empty()) return -1.0f;
  auto it = ActiveSkills->find(std::string(BoostUID));
  if (it == ActiveSkills->end()) return -1.0f;
  const float now = Now();
  if (it->second.F2 <= now) {
    const std::shared_ptr<BoostInfo> info = ExtensionMethods::GetBoostInfo(BoostUID);
    ApplyBoost(BoostFactory::Get(info.get(), -1));
    // The cooldown starts even when no boost came of the identifier, as ApplyBoost ignores null.
    it->second.F2 = now + it->second.F1;
    Hero* owner = Owner.Get();
    if (BoostUID == kDashSkill && owner && Game::Exist())
      if (SoundManager* sound = Game::I()->SoundManager())
        sound->PlayBrawlSFXSound(BrawlSound::A_DASH, owner->GetTransform().Position());
  }
  return it->second.F2;
}

}  // namespace game
