/*
 * Builds a boost's text keys from its UID, shows their texts and passes the boost on to the
 * embedded badge.
 */
#include "game/ui/widgets/BoostInfoPanel.h"

#include "game/ui/widgets/WidgetEnv.h"

namespace game {

void BoostInfoPanel::BindParts(engine::PartBinder& binder) {
  PopupPanel::BindParts(binder);
  binder.Part("CloseButton", CloseButton, true);
  binder.Part("TitleLabel", TitleLabel, true);
  binder.Part("DescriptionLabel", DescriptionLabel, true);
  binder.Part("BoostView", BoostView, true);
}

void BoostInfoPanel::Init(const BoostInfo& BInfo) {
  EnsureBound();
  // Init may run again for another boost; the flag keeps the close button from gaining a second
  // listener.
  if (CloseButton && !bCloseWired_) {
    bCloseWired_ = true;
    Listen(CloseButton->OnClick, [this] { Close(); });
  }
  TitleKey = "SID_BI_" + BInfo.UID + "_TITLE";
  DescriptionKey = "SID_BI_" + BInfo.UID + "_DESC";
  RefreshTexts();
  if (BoostView) {
    BoostView->Init(BInfo);
    // Otherwise a click on this badge would ask for the info popup from within it.
    BoostView->MakeNotClickable();
  }
}

void BoostInfoPanel::RefreshTexts() {
  if (TitleLabel) TitleLabel->SetText(widgets::LocalisedText(TitleKey));
  if (DescriptionLabel) DescriptionLabel->SetText(widgets::LocalisedText(DescriptionKey));
}

}  // namespace game
