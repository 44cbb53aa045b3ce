#pragma once
// CampaignCarry: what the player's hero takes from one campaign location to
// the next - its health, in-match level and experience, the boosts it chose
// and the choices it had not made yet.
//
// The island saves the hero when the player travels on; the next location's
// player controller reads it back at its campaign start. The store is a
// component on the root object, so it lives across scene loads; the
// campaign's own run state can take it over later through ICampaignCarry.
//
// Rules:
// - Nothing is carried until a hero was saved; Reset (a run that ended)
//   carries nothing again.
// - A saved hero belongs to the location the campaign progress pointed at
//   when it was saved (the next one: the match end has moved it already);
//   at any other location it is not carried, so a chapter's first location
//   starts fresh even when a run ended without a reset.
// - The damage-over-time boost "HeroDOT" never travels: it is dropped from
//   the saved set and from the controller's own selection.
// - Boosts chosen zero times or less are not carried.
#include <optional>
#include <string_view>

#include "engine/core/Component.h"
#include "game/battle/PlayerController.h"
#include "game/data/CampaignProgress.h"

namespace game {

class Game;
class Hero;

class ICampaignCarry {
 public:
  virtual ~ICampaignCarry() = default;
  // Saves the hero for the next location; nothing without a hero.
  virtual void SaveHeroForFutureMaps(Hero* HComp) = 0;
  // The saved hero; none when nothing is carried.
  virtual std::optional<PlayerController::FCarriedHero> CarriedHero() const = 0;
  // The run ended: nothing is carried any more.
  virtual void Reset() = 0;
};

class CampaignCarry : public engine::Component, public ICampaignCarry {
 public:
  static constexpr std::string_view kNeverCarried = "HeroDOT";

  void SaveHeroForFutureMaps(Hero* HComp) override;
  std::optional<PlayerController::FCarriedHero> CarriedHero() const override;
  void Reset() override {
    Saved.reset();
    For.reset();
  }

  // The root's store, made on the root's object at first use; none
  // without a root.
  static CampaignCarry* Of(Game* Root);

  std::optional<PlayerController::FCarriedHero> Saved;
  // The location the hero was saved for; unset without a user.
  std::optional<CampaignProgress> For;
};

}  // namespace game
