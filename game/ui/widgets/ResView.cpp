/*
 * Writes a resource's amount into a label and its kind into an icon, skipping whichever part is
 * absent. Init is the one place that stores Amount, which Double later reads; the other methods
 * change only what is displayed.
 */
#include "game/ui/widgets/ResView.h"

#include "engine/core/Log.h"
#include "game/core/Constants.h"
#include "game/ui/widgets/WidgetEnv.h"

namespace game {

void ResView::BindParts(engine::PartBinder& binder) {
  binder.Part("Icon", Icon, false);
  binder.Part("Label", Label, false);
}

void ResView::Init(const Resource* Res, std::string_view PrefixAdd, bool IsSetImage, bool IsSetBigImage) {
  EnsureBound();
  // A null resource leaves the view and the kept amount as they were.
  if (!Res) {
    engine::Log::Error(kNoRes, this);
    return;
  }
  Amount = Res->Amount;
  if (Label) Label->SetText(std::string(PrefixAdd) + std::to_string(Res->Amount));
  if (!Icon) return;
  if (IsSetImage) {
    // IsSetImage wins over IsSetBigImage and defaults to true, so the big sprite needs it passed
    // as false.
    widgets::SetDefaultResIcon(*Icon.Get(), Res->Type);
  } else if (IsSetBigImage) {
    if (!widgets::SetSprite(*Icon.Get(), EnumToString(Res->Type) + "_3", Constants::AssetBundleNames::General))
      widgets::SetDefaultResIcon(*Icon.Get(), Res->Type);
  }
}

void ResView::UpdateValue(int NewValue) {
  EnsureBound();
  if (Label) Label->SetText(std::to_string(NewValue));
}

void ResView::ShowOnlyText(std::string_view Str, int FontSize) {
  EnsureBound();
  if (Icon) Icon->GetGameObject().SetActive(false);
  if (!Label) return;
  Label->SetText(std::string(Str));
  // A size of 0 or less keeps the label's present size.
  if (FontSize > 0) Label->SetFontSize(static_cast<float>(FontSize));
}

void ResView::Double(engine::Color TextColor) {
  EnsureBound();
  if (!Label) return;
  // After Init with 50 and UpdateValue(80), this shows 100.
  Label->SetText(std::to_string(Amount * 2));
  Label->Color = TextColor;
}

void ResView::SetSize(int FontSize) {
  EnsureBound();
  if (Label) Label->SetFontSize(static_cast<float>(FontSize));
}

}  // namespace game
