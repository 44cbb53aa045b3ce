/*
 * Fills a reward tile from a resource: Init binds the parts, then sets colour, picture and amount,
 * skipping parts that are absent.
 */
#include "game/ui/widgets/UIResEntry.h"

#include "engine/ui/Layout.h"
#include "game/core/Constants.h"
#include "game/ui/widgets/WidgetEnv.h"

namespace game {

void UIResEntry::BindParts(engine::PartBinder& binder) {
  binder.Part("BcgrImage", BcgrImage, true);
  binder.Part("ResImage", ResImage, true);
  binder.Part("NumResView", NumResView, true);
}

void UIResEntry::Init(const Resource& Res) {
  EnsureBound();
  Res_ = Res;
  if (BcgrImage) BcgrImage->Color = widgets::RewardTileColor(Res.Type);
  if (ResImage) {
    const std::string tile = EnumToString(Res.Type) + (Res.Type == ResType::REVIVE ? "_2" : "_3");
    if (!widgets::SetSprite(*ResImage.Get(), tile, Constants::AssetBundleNames::General))
      widgets::SetDefaultResIcon(*ResImage.Get(), Res.Type);
  }
  // Passes the tile's own copy, not the caller's reference, so the pointer stays valid as long as
  // the tile does.
  if (NumResView) NumResView->Init(&Res_, {}, true, false);
}

void UIResEntry::SetMinSize(float MinSize) {
  auto* element = GetComponent<engine::LayoutElement>();
  if (!element) return;
  // Equal width and height keep the tile square.
  element->MinWidth = element->MinHeight = MinSize;
  element->PreferredWidth = element->PreferredHeight = MinSize;
  element->MarkLayoutDirty();
}

}  // namespace game
