#pragma once
// NoInternetPanel: shown at start-up when the server cannot be reached; OK
// runs the caller's action (the start-up goes on offline), then closes. It
// is the only way on: the back key does not close it. Its texts are the
// template's keys, each shown by a LocaleText (so a language change re-reads
// them too).
#include <functional>

#include "engine/events/Event.h"
#include "engine/ui/Button.h"
#include "game/ui/PopupPanel.h"

namespace game {

class NoInternetPanel : public PopupPanel {
 public:
  engine::UiRef<engine::Button> OkButton;
  std::function<void()> OnOkClickCallback;

  template <class A>
  void Reflect(A& a) {
    PopupPanel::Reflect(a);
    a.Field("OkButton", OkButton);
  }

  bool IsCanCloseByBack() const override { return false; }
  void BindParts(engine::PartBinder& binder) override;
  void Init(std::function<void()> OnOkClick);
  void OnOkClick();

 private:
  engine::ScopedConnection OkClick_;
};

}  // namespace game
