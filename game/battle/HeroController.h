#pragma once
// HeroController: the base of the controllers that drive a hero (its pawn).
//
// Built so far: what the hero pawn calls and what its death needs - binding
// the pawn, moving it every frame from the move input (none in the base),
// passing its death on through EventOnPawnDead, and the common path of
// every boost given to it with the boost counts, card grants and active
// skills.
//
// Rules:
// - The hero sets its own Controller before it calls SetPawn.
// - A disabled controller has no frame step (the pawn's revive enables it,
//   its NotQuiteEndPlay disables it).
// - Boosts without a UID (built in code: level boosts, pickups) are applied
//   but never counted.
// - Boost calls without a pawn or without its boost set do nothing.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "game/battle/HeroBoosts.h"
#include "game/core/Constants.h"
#include "game/data/BoostConfig.h"
#include "game/battle/FBrawlData.h"

namespace game {

class HeroController : public engine::Component {
 public:
  static constexpr std::string_view kUnableToSetPawn = "Unable to set pawn!";
  static constexpr std::string_view kNullObject = "NUll object!";
  static constexpr std::string_view kPawnComponentError = "Pawn component error!!!";

  using BoostCounts = std::map<std::string, int>;

  engine::Event<Constants::Delegates::OnHeroDead> EventOnPawnDead;
  engine::Handle<Hero> Pawn;
  int PlayerID = 0;
  std::optional<BoostCounts> SelectedBoosts;
  std::optional<BoostCounts> AllBoosts;
  int UnselectedBoosts = 0;
  FBrawlData::EBrawlModeType BMType = FBrawlData::EBrawlModeType::CAMPAIGN;

  // The match has (re)started: the player's pending cards are offered, a bot
  // picks its own.
  virtual void ReadyToBrawl() {}
  // Right after the spawn: keeps the mode, and in a campaign carries the
  // previous location over.
  virtual void PostInitApplyBoosts(FBrawlData::EBrawlModeType BrawlModeType);
  // A full restart: the chosen boosts start over (AllBoosts stays).
  void Restart() {
    if (SelectedBoosts) SelectedBoosts->clear();
  }
  virtual void SetPawn(Hero* HComp);
  virtual engine::Vec2 GetMoveInput() { return {}; }
  virtual engine::Vec2 GetLookInput() { return {}; }
  // Moves the pawn by the move input.
  virtual void ControllerUpdate();
  virtual void OnPawnDead(engine::GameObject* GO, int InstigatorID) { EventOnPawnDead.Invoke(GO, InstigatorID); }
  // A picked-up item becomes a boost (not selected, no instigator).
  virtual void OnItemPickup(PickupItem& Item);
  virtual void OnKillsCountIncreased(int /*Delta*/) {}
  // Every level gained earns one card; experience alone earns none.
  virtual void OnXPLevelChange(const Resource& XP, int Level, int LevelDelta);
  // The cards of a level for a gun type, drawn by the config hub; none
  // without it.
  virtual std::vector<BoostConfig::EntryPtr> GetAvailableBoostForLevel(int Level, GunType GType);
  virtual void ApplyCampaignBoosts() {}

  // The common path of every boost given to the pawn.
  virtual void ApplyBoost(const std::shared_ptr<Hero::ABoostImplementation>& ABI, bool bSelected);
  void ApplyBoost(const BoostInfo& FBI, bool bSelected, int InstigatorID);
  // The boost config's record for UID; nothing when there is none.
  void ApplyBoost(std::string_view UID, bool bSelected, int InstigatorID);
  // Takes UID's boost away from the pawn: one less in AllBoosts, and in
  // SelectedBoosts too with bCount. Nothing without a pawn or boost set.
  virtual void RemoveBoost(std::string_view UID, bool bCount);

  // A bot's difficulty-profile boosts: given once per fresh boost set of the
  // pawn (a full restart makes a new set), not again at a respawn.
  void ApplyProfileBoosts(const std::vector<std::string>& UIDs, int InstigatorID);

  // Grants (or with a negative amount takes back) boost cards.
  void NewBoostToSelect(int Amount) { NewBoostSelectAvailable(Amount); }
  virtual void NewBoostSelectAvailable(int NewAmount) { UnselectedBoosts += NewAmount; }
  // Registers an active skill with the pawn's boost set; NewActiveSkill
  // tells the HUD (player) when it was accepted.
  void AddActiveBoost(const StrInt& NewBoost);
  virtual void NewActiveSkill(const StrInt& /*NewBoost*/) {}
  // The time (seconds since the scene loaded) from which the skill can be
  // used again; -1 without an active, enabled pawn or for a skill not held.
  virtual float UseActiveSkill(std::string_view BoostUID);

  // Adds Amount to UID's count; nothing for an empty UID; a new entry only
  // for a positive Amount.
  static void CountBoost(BoostCounts& Table, const std::string& BoostUID, int Amount);

 protected:
  void Update() override { ControllerUpdate(); }
  void OnDestroy() override;

 private:
  void PawnDead(engine::GameObject* GO, int InstigatorID);
  void Unbind();
  engine::Connection DeadConnection_;
  engine::Connection PickupConnection_;
  engine::Connection XPConnection_;
  engine::Connection KillsConnection_;
};

}  // namespace game
