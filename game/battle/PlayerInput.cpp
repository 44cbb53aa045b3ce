#include "game/battle/PlayerInput.h"

#include <cmath>

#include "engine/platform/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace game {

namespace {
engine::Vec2 Unit(engine::Vec2 v) {
  const float len = std::sqrt(v.x * v.x + v.y * v.y);
  return len > 0.0f ? engine::Vec2{v.x / len, v.y / len} : engine::Vec2{};
}
}  // namespace

void ScriptedPlayerInput::Tick(float DeltaTime) {
  // The first frame plays the first step; time moves it on from then.
  if (!bStarted_) {
    bStarted_ = true;
    return;
  }
  InStep_ += DeltaTime;
  while (Index_ < Steps.size() && InStep_ >= Steps[Index_].Seconds) {
    InStep_ -= Steps[Index_].Seconds;
    ++Index_;
  }
}

engine::Vec2 ScriptedPlayerInput::MoveInput() const { return Finished() ? engine::Vec2{} : Unit(Steps[Index_].Move); }

bool ScriptedPlayerInput::FireInput() const { return !Finished() && Steps[Index_].bFire; }

engine::Vec2 KeyboardPlayerInput::MoveInput() const {
  const engine::InputState& in = engine::Input::Current();
  engine::Vec2 v;
  // Opposite keys held together do not cancel: W wins over S, A over D.
  v.y = in.Held(engine::Key::W) ? 1.0f : in.Held(engine::Key::S) ? -1.0f : 0.0f;
  v.x = in.Held(engine::Key::A) ? -1.0f : in.Held(engine::Key::D) ? 1.0f : 0.0f;
  return Unit(v);
}

bool KeyboardPlayerInput::FireInput() const {
  const engine::InputState& in = engine::Input::Current();
  if (in.Held(engine::Key::Space)) return true;
  if (!in.Held(engine::MouseButton::Left)) return false;
  // A click on the HUD (a card, the pause button) is the HUD's, not a shot.
  // Asked of what is under the pointer now, as the event system maps the
  // mouse (window pixels, y down, to screen points, y up).
  const engine::Vec2 at{in.MouseX(), engine::Canvas::ScreenSize().y - in.MouseY()};
  return engine::EventSystem::Current().Raycast(at) == nullptr;
}

}  // namespace game
