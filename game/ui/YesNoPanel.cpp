/*
 * Fills a two-button prompt and connects its clicks; the yes action is kept in YesCallback until
 * the click.
 */
#include "game/ui/YesNoPanel.h"

namespace game {

void YesNoPanel::BindParts(engine::PartBinder& binder) {
  PopupPanel::BindParts(binder);
  binder.Part("TitleLabel", TitleLabel, true);
  binder.Part("DescLabel", DescLabel, true);
  binder.Part("YesButton", YesButton, true);
  binder.Part("NoButton", NoButton, true);
}

void YesNoPanel::Init(const std::string& Title, const std::string& Desc, std::function<void()> YesCallbackIn) {
  EnsureBound();
  YesCallback = std::move(YesCallbackIn);
  if (TitleLabel) TitleLabel->SetText(Title);
  if (DescLabel) DescLabel->SetText(Desc);
  // Made again on a second Init, so a prompt never answers twice per click.
  if (YesButton) YesClick_ = Listen(YesButton->OnClick, [this] { OnYesClick(); });
  if (NoButton) NoClick_ = Listen(NoButton->OnClick, [this] { OnCloseClick(); });
}

// Doesn't bind the parts itself, so it takes effect only once they are bound, as after Init.
void YesNoPanel::SetFontSize(float NewFontSize) {
  if (DescLabel) DescLabel->SetFontSize(NewFontSize);
}

void YesNoPanel::OnYesClick() {
  // Runs a copy, so the action may replace YesCallback without destroying the function being
  // executed. An empty callback is skipped.
  if (std::function<void()> cb = YesCallback) cb();
  Close();
}

}  // namespace game
