/*
 * Connects the terms popup's three required buttons: the links open their pages and leave the
 * popup open, while accept runs the caller's action and then starts the close.
 */
#include "game/ui/TermsPanel.h"

#include "game/framework/Utils.h"

namespace game {

void TermsPanel::BindParts(engine::PartBinder& binder) {
  PopupPanel::BindParts(binder);
  binder.Part("TermsLinkButton", TermsLinkButton, true);
  binder.Part("PolicyLinkButton", PolicyLinkButton, true);
  binder.Part("AcceptButton", AcceptButton, true);
}

void TermsPanel::Init(std::function<void()> AcceptCallback) {
  EnsureBound();
  AcceptClickCallback = std::move(AcceptCallback);
  // Each connection is replaced on a second Init, so one click does not open a page twice.
  if (TermsLinkButton)
    TermsClick_ = Listen(TermsLinkButton->OnClick, [] { Utils::OpenTermsAndPrivacyUrl(kTermsPage); });
  if (PolicyLinkButton)
    PolicyClick_ = Listen(PolicyLinkButton->OnClick, [] { Utils::OpenTermsAndPrivacyUrl(kPrivacyPage); });
  if (AcceptButton) AcceptClick_ = Listen(AcceptButton->OnClick, [this] { OnAcceptClick(); });
}

void TermsPanel::OnAcceptClick() {
  if (std::function<void()> cb = AcceptClickCallback) cb();
  Close();
}

}  // namespace game
