/*
 * Runs the show and close states that the panels share, and registers the panel types. Show and
 * Close only set flags and call a start hook; a derived class plays the animation and must end it
 * with the matching finish hook, or both calls stay refused.
 */
#include "game/ui/Panel.h"

#include "engine/core/ComponentRegistry.h"
#include "game/ui/BigPanel.h"
#include "game/ui/InfoPanel.h"
#include "game/ui/NoInternetPanel.h"
#include "game/ui/PopupPanel.h"
#include "game/ui/TermsPanel.h"
#include "game/ui/UIShowHidePanel.h"
#include "game/ui/YesNoPanel.h"

namespace game {

void Panel::Show() {
  if (IsShowingAnim || IsClosingAnim) return;
  EnsureBound();
  IsPanelShown = true;
  IsShowingAnim = true;
  OnShowStart();
}

void Panel::Close() {
  if (IsShowingAnim || IsClosingAnim) return;
  IsClosingAnim = true;
  OnCloseStart();
}

void Panel::InitCloseCallbacksInUIManager(CloseStartCallback CloseStart, CloseFinishCallback CloseFinish) {
  PanelCloseStartCallback = std::move(CloseStart);
  PanelCloseFinishCallback = std::move(CloseFinish);
}

void Panel::OnShowFinish() { IsShowingAnim = false; }

void Panel::OnCloseStart() {
  // Copied: the callback may hand the panel new callbacks while it runs.
  if (CloseStartCallback cb = PanelCloseStartCallback) cb(*this);
}

void Panel::OnCloseFinish() {
  // Both flags are cleared before the callback runs, so it sees a closed panel and a Show from
  // inside it is not refused.
  IsClosingAnim = false;
  IsPanelShown = false;
  if (CloseFinishCallback cb = PanelCloseFinishCallback) cb(*this, IsDeleteOnClose());
}

void RegisterPanelComponents() {
  auto& r = engine::ComponentRegistry::Get();
  r.Register<PopupPanel>();
  r.Register<YesNoPanel>();
  r.Register<InfoPanel>();
  r.Register<NoInternetPanel>();
  r.Register<TermsPanel>();
  r.Register<UIShowHidePanel>();
}

}  // namespace game
