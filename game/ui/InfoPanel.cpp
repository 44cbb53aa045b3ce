/*
 * Fills the label and connects the close button; Init binds the parts first because it uses both
 * references straight away.
 */
#include "game/ui/InfoPanel.h"

namespace game {

void InfoPanel::BindParts(engine::PartBinder& binder) {
  PopupPanel::BindParts(binder);
  binder.Part("InfoLabel", InfoLabel, true);
  binder.Part("CloseButton", CloseButton, false);
}

void InfoPanel::Init(const std::string& text) {
  EnsureBound();
  if (InfoLabel) InfoLabel->SetText(text);
  if (CloseButton) CloseClick_ = Listen(CloseButton->OnClick, [this] { Close(); });
}

}  // namespace game
