#pragma once
// Panel: the base of every window, a small state machine with a start and a
// finish step for showing and for closing.
//
// States: closed -> showing (Show) -> open (OnShowFinish) -> closing (Close)
// -> closed (OnCloseFinish). Show and Close are refused while either
// animation runs, so a panel can neither be re-opened while it closes nor be
// closed while it opens. The UI manager learns of a close through the two
// callbacks it hands over when it pushes the panel; the finish callback says
// whether the panel's object is to be destroyed.
//
// Panels are opened only through the UI manager and closed only through
// their own Close. Derived kinds add the appearance: PopupPanel (created for
// one use, destroyed when closed) and BigPanel (placed in the scene once).
#include <string_view>

#include "engine/ui/UiParts.h"
#include "game/ui/IPanel.h"

namespace game {

class Panel : public engine::UiWidget, public IPanel {
 public:
  CloseStartCallback PanelCloseStartCallback;
  CloseFinishCallback PanelCloseFinishCallback;
  bool IsShowingAnim = false;
  bool IsClosingAnim = false;
  bool IsPanelShown = false;

  // Whether the manager destroys the panel's object when its close finishes.
  virtual bool IsDeleteOnClose() const { return false; }

  void Show() override;
  void Close() override;
  void InitCloseCallbacksInUIManager(CloseStartCallback CloseStart, CloseFinishCallback CloseFinish) override;
  engine::Component& PanelComponent() override { return *this; }
  engine::GameObject& PanelObject() override { return GetGameObject(); }
  bool IsShown() const override { return IsPanelShown; }
  bool IsClosing() const override { return IsClosingAnim; }
  bool IsCanCloseByBack() const override { return true; }

  void BindParts(engine::PartBinder&) override {}

 protected:
  virtual void OnShowStart() {}
  virtual void OnShowFinish();
  virtual void OnCloseStart();
  virtual void OnCloseFinish();
};

// Registers the panel types by name for templates and scene files.
void RegisterPanelComponents();

}  // namespace game
