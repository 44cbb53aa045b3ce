#pragma once
// Input state of one frame, gathered from the window's events or scripted by
// tests.
//
// Rules:
// - A key or mouse button is "held" from its press to its release;
//   "pressed" and "released" are true only in the frame the change arrived
//   in. `BeginFrame()` clears the per-frame edges and is called once per
//   frame before new events are fed in.
// - A press and release inside one frame count as both pressed and released
//   (a quick tap is never lost); the key is not held afterwards.
// - Touch fingers are kept by id in the order they went down; a lifted
//   finger stays readable (phase Ended) for the frame it was lifted in.
// - Positions are in drawable pixels, origin top left, y down.
// - Typed text arrives as UTF-8 (after the platform's input method has
//   composed it) and is readable for the frame it arrived in; the text
//   being composed stays readable until it is committed or cancelled. SDL
//   sends text only while some widget wants it (Input::SetTextInputWanted).
// - Closing the window raises the quit request; it stays raised until
//   cleared. Escape is only a key: the UI reads it as the back key, which
//   closes the top panel or asks before quitting.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Window;

enum class Key : uint8_t {
  Unknown,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Space, Enter, Escape, Tab, Backspace, LeftShift, RightShift, LeftCtrl, RightCtrl,
  Left, Right, Up, Down, F1, F2, F3, F4,
  Count
};

enum class MouseButton : uint8_t { Left, Middle, Right, Count };

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended };

struct Touch {
  int64_t FingerId = 0;
  float X = 0.0f;
  float Y = 0.0f;
  TouchPhase Phase = TouchPhase::Began;
};

class InputState {
 public:
  // Clears this frame's edges (pressed/released, wheel, ended fingers).
  void BeginFrame();

  // Feeding, from the window's events or a test script.
  void SetKey(Key key, bool bDown);
  void SetMouseButton(MouseButton button, bool bDown);
  void SetMousePosition(float x, float y);
  void AddWheel(float dy) { Wheel_ += dy; }
  void FingerDown(int64_t id, float x, float y);
  void FingerMove(int64_t id, float x, float y);
  void FingerUp(int64_t id, float x, float y);
  void AddText(std::string_view utf8) { Text_.append(utf8); }
  void SetComposition(std::string utf8) { Composition_ = std::move(utf8); }
  void RequestQuit() { bQuit_ = true; }
  void ClearQuit() { bQuit_ = false; }
  // Forgets everything held (focus lost: releases arrive elsewhere).
  void ReleaseAll();

  // Reading.
  bool Held(Key key) const { return Keys_[Index(key)].bHeld; }
  bool Pressed(Key key) const { return Keys_[Index(key)].bPressed; }
  bool Released(Key key) const { return Keys_[Index(key)].bReleased; }
  bool Held(MouseButton b) const { return Buttons_[Index(b)].bHeld; }
  bool Pressed(MouseButton b) const { return Buttons_[Index(b)].bPressed; }
  bool Released(MouseButton b) const { return Buttons_[Index(b)].bReleased; }
  float MouseX() const { return MouseX_; }
  float MouseY() const { return MouseY_; }
  float Wheel() const { return Wheel_; }
  const std::vector<Touch>& Touches() const { return Touches_; }
  // Text typed this frame, UTF-8; the input method's unfinished composition.
  const std::string& Text() const { return Text_; }
  const std::string& Composition() const { return Composition_; }
  bool QuitRequested() const { return bQuit_; }

  // Movement from W/A/S/D and the arrow keys: x right, y up, each -1..1.
  float MoveX() const;
  float MoveY() const;

 private:
  struct Edge {
    bool bHeld = false;
    bool bPressed = false;
    bool bReleased = false;
  };
  static void Apply(Edge& e, bool bDown);
  static std::size_t Index(Key k) { return static_cast<std::size_t>(k); }
  static std::size_t Index(MouseButton b) { return static_cast<std::size_t>(b); }
  Touch* FindTouch(int64_t id);

  std::array<Edge, static_cast<std::size_t>(Key::Count)> Keys_{};
  std::array<Edge, static_cast<std::size_t>(MouseButton::Count)> Buttons_{};
  float MouseX_ = 0.0f;
  float MouseY_ = 0.0f;
  float Wheel_ = 0.0f;
  std::vector<Touch> Touches_;
  std::string Text_;
  std::string Composition_;
  bool bQuit_ = false;
};

// Where game code reads input from: the state the running frame loop feeds.
// Reads a still, empty state when no runner has installed one.
namespace Input {
const InputState& Current();
// The runner installs its state for its lifetime; nullptr uninstalls.
void Install(InputState* state);
// Raises the quit request on the installed state (nothing without one).
void RequestQuit();
// A text field asks for typed text (SDL starts its text input and input
// method while this is on).
void SetTextInputWanted(bool bWanted);
bool TextInputWanted();
// Where the focused field is (drawable pixels, origin top left), so the
// input method shows its candidates next to it.
struct TextInputArea {
  int X = 0, Y = 0, W = 0, H = 0;
  friend bool operator==(const TextInputArea&, const TextInputArea&) = default;
};
void SetTextInputArea(TextInputArea area);
TextInputArea GetTextInputArea();
}  // namespace Input

// Drains SDL's event queue into `state` (after `state.BeginFrame()`).
// Mouse and touch positions are turned into drawable pixels of `window`.
// The window's close button raises the quit request.
void PumpSdlEvents(InputState& state, const Window* window);

}  // namespace engine
