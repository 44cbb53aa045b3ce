#pragma once
// PlayerController: the controller of the player's hero. Moves the pawn by
// the input seam (PlayerInput.h) and fires while the input asks; offers the
// earned boost cards through the match HUD and, in a campaign, carries the
// hero over from the previous location.
//
// Rules:
// - Cards are offered only while the match runs (or on the safe island) and
//   the card panel is closed; pending choices are offered oldest level
//   first: level + 1 - cards still pending.
// - The carry-over sets the saved HP as it is: it is not a hit, so neither
//   the damage coefficient nor the hurt effects apply.
// - The keyboard unless another input is given (headless runs read a still
//   keyboard).
// - The carried hero comes from the root's carry store, which the safe
//   island fills when the player travels on; a test may give its own.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Handle.h"
#include "game/battle/AIController.h"
#include "game/battle/HeroController.h"
#include "game/battle/PlayerInput.h"

namespace game {

class UIBrawlController;

class PlayerController : public HeroController {
 public:
  // The player's hero as saved when the previous campaign location was left.
  struct FCarriedHero {
    std::map<std::string, int> ActiveBoosts;
    float RemainedHP = 0.0f;  // 0: start at full health
    int HeroLevel = 0;
    int HeroXP = 0;
    int UnselectedBoosts = 0;
  };

  engine::Handle<UIBrawlController> UIBrawl;
  std::shared_ptr<IPlayerInput> Input = std::make_shared<KeyboardPlayerInput>();
  // The campaign's saved hero; none (or unset) at a chapter's first location.
  // At creation it reads the root's carry store (CampaignCarry).
  std::function<std::optional<FCarriedHero>()> CarriedHero;

  engine::Vec2 GetMoveInput() override { return Input ? Input->MoveInput() : engine::Vec2{}; }
  void ControllerUpdate() override;
  // The fire button's event (a press, then every ready moment while held):
  // the pawn fires when its gun can, else the reload click sounds.
  void JoystickFireEvent();

  void ReadyToBrawl() override;
  void NewBoostSelectAvailable(int NewAmount) override;
  void NewActiveSkill(const StrInt& NewBoost) override;
  void ApplyCampaignBoosts() override;

  // Offers the cards of the pawn's current level when one is pending.
  void ShowBoostSelectPanel();
  void OnBoostClick(const std::string& UID);
  // After a chosen card has left: the next pending level's cards.
  void CheckUnselectedBoosts();

 protected:
  void OnCreate() override;

 private:
  bool CanOffer() const;
  void Offer(int Level);
  bool bFireHeld_ = false;
};

}  // namespace game
