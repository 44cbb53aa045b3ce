/*
 * Applies a tab's active or inactive look. The three SetActive variants share Paint for the
 * colours and differ in whether the second label and the scale follow.
 */
#include "game/ui/widgets/TabButton.h"

namespace game {

void TabButton::BindParts(engine::PartBinder& binder) {
  binder.Part("BcgrImage", BcgrImage, true);
  binder.Part("Label", Label, true);
  binder.Part("Label2", Label2, false);
  binder.Part("TransformScale", TransformScale, false);
  binder.Part("NewSticker", NewSticker, false);
}

void TabButton::Paint(bool IsActive, bool bLabel2) {
  // Binds the parts first, so callers can use them right after Paint, as SetActive3 does with
  // TransformScale.
  EnsureBound();
  if (BcgrImage) BcgrImage->Color = IsActive ? ActiveBcgrColor : NotActiveBcgrColor;
  const engine::Color text = IsActive ? ActiveTextColor : NotActiveTextColor;
  if (Label) Label->Color = text;
  // With bLabel2 false the second label is left untouched, not reset.
  if (bLabel2 && Label2) Label2->Color = text;
}

void TabButton::SetActive(bool IsActive) { Paint(IsActive, true); }

void TabButton::SetActive2(bool IsActive) { Paint(IsActive, false); }

void TabButton::SetActive3(bool IsActive) {
  Paint(IsActive, true);
  if (!TransformScale) return;
  // By default an inactive tab shrinks to 0.9 on both axes.
  const float s = IsActive ? ActiveScale : NotActiveScale;
  TransformScale->SetLocalScale({s, s});
}

void TabButton::SetNewSticker(bool bHasNew) {
  EnsureBound();
  // Shows or hides the sticker's whole object, whatever the tab's active state.
  if (NewSticker) NewSticker->GetGameObject().SetActive(bHasNew);
}

}  // namespace game
