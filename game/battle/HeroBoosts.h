#pragma once
// The boost system of a hero: the base of every boost kind
// (Hero::ABoostImplementation), the on-hit boost kind that bullets carry
// (Hero::BBulletSpawnBoost) and the per-hero boost set (Hero::HeroBoosts).
//
// Built so far: the shapes the hero pawn and its controller use. A boost
// keeps its record, instigator and life-time class; the boost set keeps its
// owner and answers every call, but adds, ticks and removes nothing yet -
// the kinds and their timing come with the boost system.
//
// Life-time class from FVals[0] (the duration): approximately 0 one-time,
// above 0 ticking (timed below 999), negative lasting; no values: one-time.
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/battle/Hero.h"
#include "game/data/BoostConfig.h"

namespace game {

class Hero::ABoostImplementation {
 public:
  int InstigatorID = -1;
  engine::Handle<Hero> Owner;
  bool bTicking = false;
  bool bOneTime = false;
  float Duration = -1.0f;
  float StartTime = 0.0f;
  float ElapsedTime = 0.0f;
  BoostInfo Data;

  ABoostImplementation(BoostInfo BData, int InstigatorIDToSet);
  virtual ~ABoostImplementation() = default;

  bool IsTicking() const { return bTicking; }
  bool IsOnetime() const { return bOneTime; }
  // Empty for records built at run time (level boosts, pickups).
  const std::string& UID() const { return Data.UID; }

  virtual void OnAdd(Hero* Aim);
  virtual void Update() {}
  virtual void OnTick(float /*DeltaSeconds*/) {}
  virtual void OnHeroTrigger(Hero* /*OtherHero*/, engine::Vec2 /*NVec*/) {}
  virtual void OnRemove() {}
};

// A boost that bullets carry to the heroes they hit.
class Hero::BBulletSpawnBoost : public Hero::ABoostImplementation {
 public:
  using ABoostImplementation::ABoostImplementation;
};

class Hero::HeroBoosts {
 public:
  using BoostPtr = std::shared_ptr<ABoostImplementation>;

  engine::Handle<Hero> Owner;
  std::vector<BoostPtr> Boosts;
  std::vector<BoostPtr> TickingBoosts;
  std::vector<std::shared_ptr<BBulletSpawnBoost>> BulletSpawnBoosts;
  bool bActive = false;

  void BeginPlay(Hero* OwnerToSet) { Owner = OwnerToSet; }
  // At every start and revive of the hero.
  void Revive() { bActive = true; }
  // Every frame, first in the hero's frame.
  void Update() {}
  void ApplyBoost(const BoostPtr& /*abi*/) {}
  // The owner's body entered another live hero's health trigger.
  void OnHeroTrigger(Hero* /*OtherHero*/, engine::Vec2 /*NVec*/) {}
  // The hero died or was parked: ticking stops, boosts stay.
  void BeforeRevive() { bActive = false; }
  // The hero left play for good.
  void EndPlay() { bActive = false; }
};

}  // namespace game
