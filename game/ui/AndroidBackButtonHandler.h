#pragma once
// AndroidBackButtonHandler: the device's back button, Escape on the desktop.
// One press, in this order:
//   1. a panel is open: the top panel closes if it allows the back button;
//      one that refuses (or is still animating) swallows the press;
//   2. a match is running: its HUD offers to give up (it knows when that is
//      allowed: not on the result screen, not without its settings button);
//   3. otherwise the exit question, whose yes quits. A screen that cannot
//      show the question (no canvas or template) quits at once, as closing
//      the window does.
// It sits with the UI manager under the root and listens in every scene.
// UIM is set by Init, or else the root's UI manager (or one on the same
// object) is taken at the first press.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"

namespace game {

class UIManager;

class AndroidBackButtonHandler : public engine::Component {
 public:
  engine::Handle<UIManager> UIM;

  void Init(UIManager* uim);
  // One press of the back button.
  void OnBackButton();
  // Quits the game: the same orderly end as closing the window.
  void ExitGame();

  // Seam: what ExitGame does (tests count it).
  void SetExitGameAction(std::function<void()> action) { ExitGame_ = std::move(action); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  UIManager* Manager();

  std::function<void()> ExitGame_;
  engine::ScopedConnection BackKey_;
};

}  // namespace game
