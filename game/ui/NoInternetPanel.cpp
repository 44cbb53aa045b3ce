/*
 * Binds the required OK button and, on a click, runs the caller's action before it starts the
 * popup's close.
 */
#include "game/ui/NoInternetPanel.h"

namespace game {

void NoInternetPanel::BindParts(engine::PartBinder& binder) {
  PopupPanel::BindParts(binder);
  binder.Part("OkButton", OkButton, true);
}

void NoInternetPanel::Init(std::function<void()> OnOkClick) {
  EnsureBound();
  OnOkClickCallback = std::move(OnOkClick);
  if (OkButton) OkClick_ = Listen(OkButton->OnClick, [this] { this->OnOkClick(); });
}

void NoInternetPanel::OnOkClick() {
  // Calls a copy, so the action may replace OnOkClickCallback while it runs.
  if (std::function<void()> cb = OnOkClickCallback) cb();
  Close();
}

}  // namespace game
