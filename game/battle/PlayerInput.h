#pragma once
// The player's input seam: where the player's controller reads its move
// direction and its fire request each frame.
//
// - ScriptedPlayerInput: headless runs and tests; a list of steps, each a
//   direction and a fire flag held for a number of seconds of match time.
// - KeyboardPlayerInput: the windowed run; W/A/S/D move, Space or the left
//   mouse button fires (engine/platform/Input); the mouse does not fire
//   while the pointer is over a UI element that takes pointer events.
// The HUD's joystick and fire button become a third source later.
#include <vector>

#include "engine/core/Math.h"

namespace game {

class IPlayerInput {
 public:
  virtual ~IPlayerInput() = default;
  // Called once per frame before the reads, with the frame time.
  virtual void Tick(float /*DeltaTime*/) {}
  // Unit length or zero.
  virtual engine::Vec2 MoveInput() const = 0;
  virtual bool FireInput() const = 0;
};

class ScriptedPlayerInput final : public IPlayerInput {
 public:
  struct Step {
    engine::Vec2 Move;
    bool bFire = false;
    float Seconds = 0.0f;
  };
  explicit ScriptedPlayerInput(std::vector<Step> StepsToPlay = {}) : Steps(std::move(StepsToPlay)) {}

  std::vector<Step> Steps;

  void Tick(float DeltaTime) override;
  engine::Vec2 MoveInput() const override;
  bool FireInput() const override;
  bool Finished() const { return Index_ >= Steps.size(); }

 private:
  std::size_t Index_ = 0;
  float InStep_ = 0.0f;
  bool bStarted_ = false;
};

class KeyboardPlayerInput final : public IPlayerInput {
 public:
  engine::Vec2 MoveInput() const override;
  bool FireInput() const override;
};

}  // namespace game
