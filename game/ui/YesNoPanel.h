#pragma once
// YesNoPanel: a question with yes and no. Yes runs the caller's action,
// then closes; no only closes. The exit and give-up prompts are this popup.
#include <functional>
#include <string>

#include "engine/events/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/PopupPanel.h"

namespace game {

class YesNoPanel : public PopupPanel {
 public:
  engine::UiRef<engine::Text> TitleLabel;
  engine::UiRef<engine::Text> DescLabel;
  engine::UiRef<engine::Button> YesButton;
  engine::UiRef<engine::Button> NoButton;
  std::function<void()> YesCallback;

  template <class A>
  void Reflect(A& a) {
    PopupPanel::Reflect(a);
    a.Field("TitleLabel", TitleLabel);
    a.Field("DescLabel", DescLabel);
    a.Field("YesButton", YesButton);
    a.Field("NoButton", NoButton);
  }

  void BindParts(engine::PartBinder& binder) override;

  void Init(const std::string& Title, const std::string& Desc, std::function<void()> YesCallbackIn);
  // The description's font size.
  void SetFontSize(float NewFontSize);

  void OnYesClick();
  void OnCloseClick() { Close(); }

 private:
  engine::ScopedConnection YesClick_;
  engine::ScopedConnection NoClick_;
};

}  // namespace game
