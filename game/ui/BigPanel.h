#pragma once
// BigPanel: a full-screen panel placed in its scene once, shown and hidden
// many times, never destroyed (the manager only takes it off the stack).
//
// Each derived panel runs its own appearance and disappearance (as a rule a
// 0.2 s fade of its own canvas group) and calls OnShowFinish and
// OnCloseFinish at their ends: this base only activates the object when it
// shows and deactivates it when the close has finished.
//
// CloseStartCallback lets the scene's hub learn that the panel starts
// closing; by then IsClosing() is already true, so the hub counts it as
// closed when it decides whether any full-screen panel stays open.
#include <functional>

#include "engine/ui/CanvasGroup.h"
#include "game/ui/Panel.h"

namespace game {

class BigPanel : public Panel {
 public:
  // The usual fade of a full-screen panel's own group.
  static constexpr float FADE_TIME = 0.2f;

  std::function<void(IPanel&)> CloseStartCallback;

 protected:
  // The usual appearance and disappearance for derived panels: the group
  // fades from 0 to 1 (or to 0) over FADE_TIME and the end runs
  // OnShowFinish (or OnCloseFinish); without a group they run at once.
  void FadeInGroup(engine::CanvasGroup* Group);
  void FadeOutGroup(engine::CanvasGroup* Group);

  void OnShowStart() override;
  void OnCloseStart() override;
  void OnCloseFinish() override;
};

}  // namespace game
