/*
 * Turns key, button and finger changes into state that is read frame by frame, and keeps the
 * pointer through which game code finds that state. BeginFrame wipes what lasted one frame, the
 * feeding calls then record new changes, and readers see them until the next BeginFrame. Held
 * keys, the mouse position and fingers still down carry over.
 */
#include "engine/platform/Input.h"

#include <algorithm>

namespace engine {

void InputState::BeginFrame() {
  for (Edge& e : Keys_) e.bPressed = e.bReleased = false;
  for (Edge& e : Buttons_) e.bPressed = e.bReleased = false;
  Wheel_ = 0.0f;
  Text_.clear();
  // Lifted fingers must go before the loop below, which would turn them Stationary and keep them
  // for good.
  std::erase_if(Touches_, [](const Touch& t) { return t.Phase == TouchPhase::Ended; });
  for (Touch& t : Touches_) t.Phase = TouchPhase::Stationary;
}

// Edges only add up within a frame: down then up leaves bPressed and bReleased both true and bHeld
// false. An up for something not held sets nothing.
void InputState::Apply(Edge& e, bool bDown) {
  if (bDown) {
    if (!e.bHeld) e.bPressed = true;  // key repeat is not a new press
    e.bHeld = true;
  } else {
    if (e.bHeld) e.bReleased = true;
    e.bHeld = false;
  }
}

void InputState::SetKey(Key key, bool bDown) {
  // Count is the array's size, so it and anything above would index past the end.
  if (key == Key::Unknown || key >= Key::Count) return;
  Apply(Keys_[Index(key)], bDown);
}

void InputState::SetMouseButton(MouseButton button, bool bDown) {
  if (button >= MouseButton::Count) return;
  Apply(Buttons_[Index(button)], bDown);
}

void InputState::SetMousePosition(float x, float y) {
  MouseX_ = x;
  MouseY_ = y;
}

Touch* InputState::FindTouch(int64_t id) {
  for (Touch& t : Touches_)
    if (t.FingerId == id) return &t;
  return nullptr;
}

void InputState::FingerDown(int64_t id, float x, float y) {
  if (Touch* t = FindTouch(id)) {  // a lost "up": treat as a fresh touch
    *t = Touch{id, x, y, TouchPhase::Began};
    return;
  }
  Touches_.push_back(Touch{id, x, y, TouchPhase::Began});
}

void InputState::FingerMove(int64_t id, float x, float y) {
  Touch* t = FindTouch(id);
  if (!t) return;
  t->X = x;
  t->Y = y;
  // A finger that lands and moves in one frame stays Began, so readers do not miss its start.
  if (t->Phase != TouchPhase::Began) t->Phase = TouchPhase::Moved;
}

void InputState::FingerUp(int64_t id, float x, float y) {
  Touch* t = FindTouch(id);
  if (!t) return;
  t->X = x;
  t->Y = y;
  t->Phase = TouchPhase::Ended;
}

// Going through Apply gives whatever was held a release edge this frame, so code waiting for a
// release still sees one.
void InputState::ReleaseAll() {
  for (Edge& e : Keys_) Apply(e, false);
  for (Edge& e : Buttons_) Apply(e, false);
  for (Touch& t : Touches_) t.Phase = TouchPhase::Ended;
}

// Opposite keys cancel out: D with A gives 0. D with Right is still 1, not 2.
float InputState::MoveX() const {
  float x = 0.0f;
  if (Held(Key::D) || Held(Key::Right)) x += 1.0f;
  if (Held(Key::A) || Held(Key::Left)) x -= 1.0f;
  return x;
}

float InputState::MoveY() const {
  float y = 0.0f;
  if (Held(Key::W) || Held(Key::Up)) y += 1.0f;
  if (Held(Key::S) || Held(Key::Down)) y -= 1.0f;
  return y;
}

namespace {
// Not owned: whoever installs a state must install nullptr before that state is destroyed.
InputState* gInstalled = nullptr;
}

const InputState& Input::Current() {
  static const InputState empty;
  return gInstalled ? *gInstalled : empty;
}

void Input::Install(InputState* state) { gInstalled = state; }

void Input::RequestQuit() {
  if (gInstalled) gInstalled->RequestQuit();
}

namespace {
bool gTextWanted = false;
Input::TextInputArea gTextArea;
}  // namespace
// The text wish and area live outside InputState, so they survive a change of the installed state.
void Input::SetTextInputWanted(bool bWanted) { gTextWanted = bWanted; }
bool Input::TextInputWanted() { return gTextWanted; }
void Input::SetTextInputArea(TextInputArea area) { gTextArea = area; }
Input::TextInputArea Input::GetTextInputArea() { return gTextArea; }

}  // namespace engine
