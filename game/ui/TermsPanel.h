#pragma once
// TermsPanel: the terms of use and the privacy policy, shown before the
// first account is made. Each link opens its own page (terms of use, the
// privacy section); accept runs the caller's action (the start-up goes on),
// then closes. It is the only way on: the back key does not close it. Its
// texts are the template's keys, each shown by a LocaleText (so a language
// change re-reads them too).
#include <functional>

#include "engine/events/Event.h"
#include "engine/ui/Button.h"
#include "game/ui/PopupPanel.h"

namespace game {

class TermsPanel : public PopupPanel {
 public:
  // Page types of Utils::OpenTermsAndPrivacyUrl.
  static constexpr int kTermsPage = 1;
  static constexpr int kPrivacyPage = 2;

  engine::UiRef<engine::Button> TermsLinkButton;
  engine::UiRef<engine::Button> PolicyLinkButton;
  engine::UiRef<engine::Button> AcceptButton;
  std::function<void()> AcceptClickCallback;

  template <class A>
  void Reflect(A& a) {
    PopupPanel::Reflect(a);
    a.Field("TermsLinkButton", TermsLinkButton);
    a.Field("PolicyLinkButton", PolicyLinkButton);
    a.Field("AcceptButton", AcceptButton);
  }

  bool IsCanCloseByBack() const override { return false; }
  void BindParts(engine::PartBinder& binder) override;
  void Init(std::function<void()> AcceptCallback);
  void OnAcceptClick();

 private:
  engine::ScopedConnection TermsClick_;
  engine::ScopedConnection PolicyClick_;
  engine::ScopedConnection AcceptClick_;
};

}  // namespace game
