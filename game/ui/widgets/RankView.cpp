/*
 * Picks a badge sprite by campaign index and recentres the badge.
 */
#include "game/ui/widgets/RankView.h"

#include <string>

#include "engine/ui/RectTransform.h"
#include "game/core/Constants.h"
#include "game/ui/widgets/WidgetEnv.h"

namespace game {

void RankView::Init(int CampIndex) {
  EnsureBound();
  if (RankImage) {
    const auto bundle = Constants::AssetBundleNames::General;
    // Index 7 asks for "C7"; when SetSprite returns false, "C0" is set instead.
    if (!widgets::SetSprite(*RankImage.Get(), "C" + std::to_string(CampIndex), bundle))
      widgets::SetSprite(*RankImage.Get(), "C0", bundle);
  }
  if (engine::RectTransform* rt = Rt()) rt->SetAnchoredPosition({0.0f, 0.0f});
}

}  // namespace game
