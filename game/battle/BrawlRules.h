#pragma once
// BrawlRules: the rules of a last-hero-standing match (ROAYLE), with a
// bounded number of bot respawns; DeathmatchRules derives from it for the
// timed types. Added at run time to the match controller's object.
//
// Rules:
// - The death road of every hero runs synchronously inside the health
//   change that killed it: killer's experience, kill count, unsubscribe,
//   destruction (a bot's respawn), kill feed, then the combat-state check.
//   A respawned bot already counts as alive in that check.
// - While the player's revive wait or offer is pending no death ends the
//   match and a second wait is refused.
// - The revive wait is a task of this component; it never runs past the
//   match's end (GameOver stops it).
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/loop/Task.h"
#include "game/data/Enums.h"

namespace engine {
class GameObject;
}

namespace game {

class BrawlMode;
class BrawlState;
class Hero;
class UIBrawlController;

class BrawlRules : public engine::Component {
 public:
  static constexpr std::string_view kUnsubsError = "Unsubs error!";
  static constexpr std::string_view kSomethingWrong = "Something wrong here!";
  static constexpr std::string_view kHeroNull = "Hero component is null!!!";
  static constexpr std::string_view kHeroKillExperience = "HeroKillExperience";
  static constexpr float kReviveWait = 2.5f;
  // A DEATHMATCH with less time left than this offers no revive.
  static constexpr float kNoReviveOfferTime = 10.0f;

  engine::Handle<BrawlMode> Brawl;
  engine::Handle<UIBrawlController> UIBrawl;
  BrawlState* State = nullptr;  // owned by the match controller, which outlives this component
  engine::TaskHandle ReviveTaskHandle;

  // Adds DeathmatchRules for every type but ROAYLE, else BrawlRules.
  static BrawlRules* Init(engine::GameObject& ParentGO, EBrawlType BrawlType);

  virtual void BeginPlay(BrawlMode& BModeToSet);
  virtual void RulesUpdate();
  virtual void OnDestroyAIHero(Hero* AIHero);
  virtual int GetWinTeamID(int WinTeamID) const { return WinTeamID; }
  virtual bool HasTimeFoAd() const { return true; }
  virtual void OnHeroDeadCheckCombatState(Hero* HComp);

  void OnHeroDead(Hero* HComp, int InstigatorID);
  void UnsubsFromDeadEvent(Hero* HComp);
  // Stops a pending revive wait (the match was booked).
  void StopReviveWait();

 protected:
  void Update() override { RulesUpdate(); }

  void AddXPForKill(int InstigatorID);
  void DestroyHero(Hero* HComp);
  bool PlayerReviveChance(int WinTeamID);
  engine::Task PlayerReviveTask(int WinTeamID);
  void ReviveAsANewSpawnedHero(Hero* AIHero);
};

}  // namespace game
