#pragma once
// HeroController: the base of the controllers that drive a hero (its pawn).
//
// Built so far: what the hero pawn calls and what its death needs - binding
// the pawn, moving it every frame from the move input (none in the base),
// passing its death on through EventOnPawnDead, and the common path of
// every boost given to it with the boost counts. Not yet built: the
// player's and the bots' controllers, cards, pickups and active skills.
//
// Rules:
// - The hero sets its own Controller before it calls SetPawn.
// - A disabled controller has no frame step (the pawn's revive enables it,
//   its NotQuiteEndPlay disables it).
// - Boosts without a UID (built in code: level boosts, pickups) are applied
//   but never counted.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "game/battle/HeroBoosts.h"
#include "game/core/Constants.h"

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

  virtual void SetPawn(Hero* HComp);
  virtual engine::Vec2 GetMoveInput() { return {}; }
  virtual engine::Vec2 GetLookInput() { return {}; }
  // Moves the pawn by the move input.
  virtual void ControllerUpdate();
  virtual void OnPawnDead(engine::GameObject* GO, int InstigatorID) { EventOnPawnDead.Invoke(GO, InstigatorID); }

  // The common path of every boost given to the pawn.
  virtual void ApplyBoost(const std::shared_ptr<Hero::ABoostImplementation>& ABI, bool bSelected);
  void ApplyBoost(const BoostInfo& FBI, bool bSelected, int InstigatorID);
  // The boost config's record for UID; nothing when there is none.
  void ApplyBoost(std::string_view UID, bool bSelected, int InstigatorID);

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
};

}  // namespace game
