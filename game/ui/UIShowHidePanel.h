#pragma once
// UIShowHidePanel: a group that fades in and out (the match HUD's overlay
// while a server answer is awaited). Showing activates the object and fades
// to 1; hiding fades to 0 and deactivates the object at the end. Asking for
// the state it already has does nothing.
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiParts.h"

namespace game {

class UIShowHidePanel : public engine::UiWidget {
 public:
  static constexpr float FADE_TIME = 0.5f;

  engine::UiRef<engine::CanvasGroup> CanvasG;
  bool IsShown = false;

  template <class A>
  void Reflect(A& a) {
    a.Field("CanvasG", CanvasG);
    a.Field("IsShown", IsShown);
  }

  void BindParts(engine::PartBinder& binder) override;
  void SetShow(bool IsShowTemp);

 private:
  void OnCompleteHide();
};

}  // namespace game
