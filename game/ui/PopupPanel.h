#pragma once
// PopupPanel: a window made from a template for one use. It scales in over
// a dimmed background, scales out while the background fades, and is
// destroyed by the UI manager when the fade has ended.
//
// Parts:
// - "BcgrContainerCG" (required): the dimmed full-screen background. The end
//   of its fade-out is what finishes the close, so a template without it is
//   refused when it is loaded instead of leaving a popup on the stack for
//   good. A popup built in code without it finishes its close after the same
//   0.6 s by a timed call.
// - "PanelCanvasGroup" (optional): the whole popup; it blocks pointers only
//   while the popup is fully shown, so a click during the animations reaches
//   nothing.
// - "InnerPanel" (optional): the window itself, punched in and scaled out.
//   Without it the show finishes 0.5 s after it starts.
//
// Popups placed in a scene instead of created override IsDeleteOnClose to
// false and deactivate their object at their close finish.
#include "engine/anim/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/Panel.h"

namespace game {

class PopupPanel : public Panel {
 public:
  static constexpr float BCGR_FADE_IN_TIME = 0.3f;
  static constexpr float BCGR_FADE_OUT_TIME = 0.6f;
  static constexpr float SCALE_IN_TIME = 0.5f;
  static constexpr float SCALE_OUT_TIME = 0.4f;

  engine::UiRef<engine::CanvasGroup> PanelCanvasGroup;
  engine::UiRef<engine::RectTransform> InnerPanel;
  engine::UiRef<engine::CanvasGroup> BcgrContainerCG;

  template <class A>
  void Reflect(A& a) {
    a.Field("PanelCanvasGroup", PanelCanvasGroup);
    a.Field("InnerPanel", InnerPanel);
    a.Field("BcgrContainerCG", BcgrContainerCG);
  }

  bool IsDeleteOnClose() const override { return true; }
  void BindParts(engine::PartBinder& binder) override;

 protected:
  void OnShowStart() override;
  void OnShowFinish() override;
  void OnCloseStart() override;

 private:
  // Bound to this panel's life: nothing runs once it is gone.
  engine::Tween FadeBackground(float alpha, float seconds);
};

}  // namespace game
