/*
 * Draws a boost's badge from its own copy of the boost's data and hands that copy to the UI
 * manager on a click.
 */
#include "game/ui/widgets/BoostLobbyView.h"

#include "engine/ui/CanvasGroup.h"
#include "game/core/Constants.h"
#include "game/ui/UIManager.h"
#include "game/ui/widgets/WidgetEnv.h"

namespace game {

void BoostLobbyView::BindParts(engine::PartBinder& binder) {
  binder.Part("BGImage", BGImage, true);
  binder.Part("Btn", Btn, false);
  binder.Part("BoostImage", BoostImage, true);
}

void BoostLobbyView::ListenToButton() {
  // Both OnCreate and Init come here. The flag is set only once a button is found, so a call
  // without one can be followed by a successful one.
  if (bListening_) return;
  EnsureBound();
  if (!Btn) return;
  bListening_ = true;
  Listen(Btn->OnClick, [this] { OnClick(); });
}

void BoostLobbyView::Init(const BoostInfo& Info) {
  ListenToButton();
  BInfo = Info;
  if (BoostImage) widgets::SetSprite(*BoostImage.Get(), "T_BI_" + BInfo.ImplUID, Constants::AssetBundleNames::General);
  UpdateBGImageColor(true);
}

void BoostLobbyView::UpdateBGImageColor(bool bSelected) {
  EnsureBound();
  if (BGImage) BGImage->Color = bSelected ? widgets::BoostColor(BInfo.Type) : kNotSelected;
}

void BoostLobbyView::MakeNotClickable() {
  // Reuses the object's canvas group if there is one and adds one only when needed.
  auto* group = GetComponent<engine::CanvasGroup>();
  if (!group) group = GetGameObject().AddComponent<engine::CanvasGroup>();
  group->bBlocksRaycasts = false;
}

void BoostLobbyView::OnClick() {
  ++Opened_;
  if (UIManager* ui = widgets::Ui()) ui->ShowBoostInfoPanel(&BInfo);
}

}  // namespace game
