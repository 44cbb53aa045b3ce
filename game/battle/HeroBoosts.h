#pragma once
// The boost system of a hero: the base of every boost kind
// (Hero::ABoostImplementation), the on-hit boost kind that bullets carry
// (Hero::BBulletSpawnBoost) and the per-hero boost set (Hero::HeroBoosts).
//
// Rules:
// - Life-time class from FVals[0] (the duration), fixed at construction:
//   approximately 0 one-time (OnAdd at once, never stored, never removed),
//   in (0, 999) timed and ticking (leaves in the first frame once its time
//   is up), 999 or more ticking until removed, negative lasting until
//   removed. No values: one-time.
// - Additions and removals are queued and take effect in the per-frame step:
//   additions first, then the timers, then removals; after each the speed
//   factor, heal/damage factors or fire modes are recomputed as the kind
//   asks. Boosts queued during the step wait for the next frame.
// - Ticks: every second while active (Revive to BeforeRevive/EndPlay); the
//   first tick of a run passes the time since the run started.
// - On-hit boosts are never added, ticked or removed: they ride on every
//   shot for as long as the boost set lives.
// - Times are seconds since the scene was loaded.
// - BeginPlay puts the hero's speed factor, heal/damage factors, bullet
//   flags and fire data back to neutral, so a restarted match starts clean.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/loop/Task.h"
#include "game/battle/Hero.h"
#include "game/data/BoostConfig.h"
#include "game/framework/GeneralTypes.h"

namespace game {

class Hero::ABoostImplementation {
 public:
  static constexpr std::string_view kNoFVal = "Unable to get value from FVals! ";
  static constexpr std::string_view kNoSVal = "Unable to get value from SVals! ";
  static constexpr std::string_view kNoOwner = "Owner is not SET!!!";
  // A multiplier of 0 would divide by 0 on undo: such a boost does nothing.
  static constexpr std::string_view kBadMultiplier = "Boost multiplier of 0 skipped: ";
  static constexpr float kEndlessDuration = 999.0f;

  int InstigatorID = -1;
  engine::Handle<Hero> Owner;
  bool bTicking = false;
  bool bOneTime = false;
  float Duration = -1.0f;
  float StartTime = 0.0f;
  float ElapsedTime = 0.0f;
  BoostInfo Data;
  // Set by every kind that overrides OnHeroTrigger: the boost set hands a
  // touch only to lists that hold such a boost.
  bool bTouchesHeroes = false;

  ABoostImplementation(BoostInfo BData, int InstigatorIDToSet);
  virtual ~ABoostImplementation() = default;

  bool IsTicking() const { return bTicking; }
  bool IsOnetime() const { return bOneTime; }
  // Empty for records built at run time (level boosts, pickups).
  const std::string& UID() const { return Data.UID; }

  // FVals[Index], or 0 with an error when there is no such value.
  float GetFVal(int Index) const;
  // SVals[Index], or an empty text with an error when there is none.
  std::string GetSVal(int Index) const;

  virtual void OnAdd(Hero* Aim);
  // The timer of a timed boost: queues its own removal once its time is up.
  virtual void Update();
  virtual void OnTick(float /*DeltaSeconds*/) {}
  virtual void OnHeroTrigger(Hero* /*OtherHero*/, engine::Vec2 /*NVec*/) {}
  virtual void OnRemove() {}
};

// A boost that bullets carry to the heroes they hit: at each hit the match
// applies BoostUID to the struck hero, or to the shooter when
// bSpawnOnInstigator is set, with the shooter as instigator.
class Hero::BBulletSpawnBoost : public Hero::ABoostImplementation {
 public:
  std::string BoostUID;
  bool bSpawnOnInstigator = false;

  BBulletSpawnBoost(BoostInfo BData, int InstigatorIDToSet);
};

class Hero::HeroBoosts {
 public:
  using BoostPtr = std::shared_ptr<ABoostImplementation>;
  using FireModePtr = std::shared_ptr<BGunFire>;

  static constexpr std::string_view kSkillTwice = "Already has active skill with the same UID!";
  static constexpr std::string_view kDamageZoneDOT = "DamageZoneDOT";
  static constexpr std::string_view kDashSkill = "HDash";

  engine::Handle<Hero> Owner;
  std::vector<BoostPtr> Boosts;         // lasting
  std::vector<BoostPtr> TickingBoosts;  // timed and endless ticking
  std::vector<BoostPtr> ToAdd;
  std::vector<BoostPtr> ToRemove;
  std::vector<std::shared_ptr<BBulletSpawnBoost>> BulletSpawnBoosts;
  // Active fire modes in the order they were added (the gun's own first).
  std::vector<FireModePtr> FireMode;
  bool bActive = false;
  engine::TaskHandle TickTaskHandle;
  float TickDeltaTime = 1.0f;
  // Skill identifier -> (F1 cooldown, F2 scene time from which it is usable).
  std::optional<std::map<std::string, FloatPair>> ActiveSkills;
  float LastTicktime = -1.0f;
  // Set once a bot's difficulty-profile boosts went into this set, so a
  // respawn (same set) does not give them again.
  bool bProfileBoostsApplied = false;

  void BeginPlay(Hero* OwnerToSet);
  // At every start and revive of the hero: drops harmful damage over time
  // (except the damage zone's) and starts ticking.
  void Revive();
  // Every frame, first in the hero's frame.
  void Update();
  void ApplyBoost(const BoostPtr& abi);
  // Queues one boost for removal.
  void Remove(const BoostPtr& Boost);
  // Queues the first boost with that UID (ticking, then lasting); a boost
  // still waiting to be added is dropped instead. False when none is held.
  bool Remove(std::string_view BoostUID);
  // S the skill's boost UID, I its cooldown in whole seconds.
  bool AddActiveSkill(const StrInt& NewBoost);
  // Applies the skill when it is ready; the time from which it may be used
  // again, or -1 for a skill not held.
  float UseActiveSkill(std::string_view BoostUID);
  int ActiveSkillsCount() const { return ActiveSkills ? static_cast<int>(ActiveSkills->size()) : 0; }
  // The owner's body entered another live hero's health trigger; NVec runs
  // from the other hero to the nearest point of the owner's collider.
  void OnHeroTrigger(Hero* OtherHero, engine::Vec2 NVec);
  // The hero died or was parked: ticking stops, boosts stay.
  void BeforeRevive();
  // The hero left play for good: every stored boost is undone.
  void EndPlay();

  void UpdateGunFireMode(const FireModePtr& abi, bool bAdd);
  void UpdateHPMFCoefs();
  void UpdateHeroSpeed();

 private:
  void RemoveNegativeDOTS();
  void SetTicking(bool bOn);
  void Tick();
  void Recompute(const BoostPtr& boost, bool bAdd);
  engine::Task TickTask();
};

}  // namespace game
