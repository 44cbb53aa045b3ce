#include "game/ui/widgets/BoostInfoPanel.h"

#include "engine/core/World.h"
#include "game/ui/widgets/WidgetEnv.h"

namespace game {

void BoostInfoPanel::BindParts(engine::PartBinder& binder) {
  binder.Part("CloseButton", CloseButton, true);
  binder.Part("TitleLabel", TitleLabel, true);
  binder.Part("DescriptionLabel", DescriptionLabel, true);
  binder.Part("BoostView", BoostView, true);
}

void BoostInfoPanel::Init(const BoostInfo& BInfo) {
  EnsureBound();
  if (CloseButton && !bCloseWired_) {
    bCloseWired_ = true;
    Listen(CloseButton->OnClick, [this] { Close(); });
  }
  TitleKey = "SID_BI_" + BInfo.UID + "_TITLE";
  DescriptionKey = "SID_BI_" + BInfo.UID + "_DESC";
  RefreshTexts();
  if (BoostView) {
    BoostView->Init(BInfo);
    BoostView->MakeNotClickable();
  }
}

void BoostInfoPanel::RefreshTexts() {
  if (TitleLabel) TitleLabel->SetText(widgets::LocalisedText(TitleKey));
  if (DescriptionLabel) DescriptionLabel->SetText(widgets::LocalisedText(DescriptionKey));
}

void BoostInfoPanel::Close() { engine::Destroy(&GetGameObject()); }

BoostInfoPanel* ShowBoostInfoPanel(const BoostInfo& BInfo) {
  engine::GameObject* go = widgets::InstantiateGeneralUi(BoostInfoPanel::kTemplate);
  BoostInfoPanel* panel = go ? go->GetComponent<BoostInfoPanel>() : nullptr;
  if (panel) panel->Init(BInfo);
  return panel;
}

}  // namespace game
