#pragma once
// PlayerController: the controller of the player's hero. Moves the pawn by
// the input seam (PlayerInput.h) and fires while the input asks.
//
// Built so far: movement and fire from the input; the keyboard unless
// another input is given (headless runs read a still keyboard). The joystick, auto-fire,
// cards and skills come with the HUD.
#include <memory>

#include "engine/core/Handle.h"
#include "game/battle/AIController.h"
#include "game/battle/HeroController.h"
#include "game/battle/PlayerInput.h"

namespace game {

class UIBrawlController;

class PlayerController : public HeroController {
 public:
  engine::Handle<UIBrawlController> UIBrawl;
  std::shared_ptr<IPlayerInput> Input = std::make_shared<KeyboardPlayerInput>();

  engine::Vec2 GetMoveInput() override { return Input ? Input->MoveInput() : engine::Vec2{}; }
  void ControllerUpdate() override;
};

}  // namespace game
