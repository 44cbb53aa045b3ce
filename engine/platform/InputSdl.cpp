// SDL event translation for InputState. Kept apart so the state itself
// builds and tests without SDL.
#include <SDL.h>

#include "engine/platform/AppLifecycle.h"
#include "engine/platform/Input.h"
#include "engine/platform/Window.h"

namespace engine {

namespace {

// The range arithmetic needs A..Z and Num1..Num9 to be contiguous and in order in Key:
// SDL_SCANCODE_C is two past A, which gives Key::C. Scancodes name physical positions, so W/A/S/D
// stay in the same place on other keyboard layouts.
Key KeyFromScancode(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Num1) + (sc - SDL_SCANCODE_1));
  switch (sc) {
    // SDL places 0 after 9 while Key places Num0 before Num1, so zero cannot join the range above.
    case SDL_SCANCODE_0: return Key::Num0;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN: return Key::Enter;
    case SDL_SCANCODE_KP_ENTER: return Key::Enter;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_F1: return Key::F1;
    case SDL_SCANCODE_F2: return Key::F2;
    case SDL_SCANCODE_F3: return Key::F3;
    case SDL_SCANCODE_F4: return Key::F4;
    default: return Key::Unknown;
  }
}

// For other buttons, such as side buttons, this returns false and leaves `out` unset, so the
// caller must check the answer first.
bool ButtonFromSdl(Uint8 b, MouseButton& out) {
  switch (b) {
    case SDL_BUTTON_LEFT: out = MouseButton::Left; return true;
    case SDL_BUTTON_MIDDLE: out = MouseButton::Middle; return true;
    case SDL_BUTTON_RIGHT: out = MouseButton::Right; return true;
    default: return false;
  }
}

}  // namespace

void PumpSdlEvents(InputState& state, const Window* window) {
  // Mouse events arrive in logical points, touch in 0..1 of the window;
  // the game works in drawable pixels.
  int pw = 1, ph = 1;
  // Without an open window these defaults leave mouse positions unscaled and touches in 0..1.
  float density = 1.0f;
  if (window && window->IsOpen()) {
    window->PixelSize(pw, ph);
    density = window->PixelDensity();
  }
  // Text input (and the input method's window) only while a field has focus,
  // its candidates next to the field (SDL places them in window points).
  static Input::TextInputArea shownArea;
  // The area is remembered only when it is sent, so one that changes while no field wants text is
  // sent once a field does.
  if (Input::TextInputWanted() && !(Input::GetTextInputArea() == shownArea)) {
    shownArea = Input::GetTextInputArea();
    // The reverse of the mouse scaling below: at density 2, a field at pixel 300 is at point 150.
    SDL_Rect r{static_cast<int>(shownArea.X / density), static_cast<int>(shownArea.Y / density),
               static_cast<int>(shownArea.W / density), static_cast<int>(shownArea.H / density)};
    SDL_SetTextInputRect(&r);
  }
  // Comparing with SDL's own state means start and stop are called only on a change, not in every
  // frame.
  if (Input::TextInputWanted() != static_cast<bool>(SDL_IsTextInputActive())) {
    if (Input::TextInputWanted()) {
      SDL_StartTextInput();
    } else {
      SDL_StopTextInput();
      // Otherwise a half-composed text could stay readable after its field lost focus.
      state.SetComposition({});
    }
  }
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT: state.RequestQuit(); break;
      case SDL_WINDOWEVENT:
        // SDL also sends SDL_QUIT when the last window closes. The request is a flag, so raising
        // it twice changes nothing.
        if (ev.window.event == SDL_WINDOWEVENT_CLOSE) state.RequestQuit();
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) state.ReleaseAll();
        // A minimised or hidden window is the application in the background.
        if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED || ev.window.event == SDL_WINDOWEVENT_HIDDEN)
          AppLifecycle::ReportPause(true);
        if (ev.window.event == SDL_WINDOWEVENT_RESTORED || ev.window.event == SDL_WINDOWEVENT_SHOWN)
          AppLifecycle::ReportPause(false);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // Unmapped keys become Unknown, which SetKey drops. Key repeats arrive as further
        // SDL_KEYDOWN events, and Apply ignores them for the press edge.
        const Key k = KeyFromScancode(ev.key.keysym.scancode);
        state.SetKey(k, ev.type == SDL_KEYDOWN);
        break;
      }
      case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID) break;  // fingers come as touch events
        state.SetMousePosition(ev.motion.x * density, ev.motion.y * density);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // SDL also makes mouse events out of touches; letting them in would count one tap as both
        // a finger and a click.
        if (ev.button.which == SDL_TOUCH_MOUSEID) break;
        MouseButton b;
        // The position is set before the button, so a press is read at its own place even when no
        // motion event came first.
        state.SetMousePosition(ev.button.x * density, ev.button.y * density);
        if (ButtonFromSdl(ev.button.button, b)) state.SetMouseButton(b, ev.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_TEXTINPUT:
        // Several commits in one frame are joined in order. A commit ends the composition, so the
        // unfinished text is cleared with it.
        state.AddText(ev.text.text);
        state.SetComposition({});
        break;
      case SDL_TEXTEDITING: state.SetComposition(ev.edit.text); break;
      // preciseY keeps the fractions of smooth scrolling, and AddWheel sums them over the frame.
      case SDL_MOUSEWHEEL: state.AddWheel(ev.wheel.preciseY); break;
      // Touch is scaled by the pixel size, not by density: 0.5 across a 1920 pixel wide window is
      // 960.
      case SDL_FINGERDOWN: state.FingerDown(ev.tfinger.fingerId, ev.tfinger.x * pw, ev.tfinger.y * ph); break;
      case SDL_FINGERMOTION: state.FingerMove(ev.tfinger.fingerId, ev.tfinger.x * pw, ev.tfinger.y * ph); break;
      case SDL_FINGERUP: state.FingerUp(ev.tfinger.fingerId, ev.tfinger.x * pw, ev.tfinger.y * ph); break;
      default: break;
    }
  }
}

}  // namespace engine
