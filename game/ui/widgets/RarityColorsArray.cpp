/*
 * Maps a rarity number to its colour entry and tints images with it.
 */
#include "game/ui/widgets/RarityColorsArray.h"

#include "engine/ui/Image.h"

namespace game {

game::RarityColors RarityColorsArray::GetColors(int Rarity) const {
  const int index = Rarity - 1;
  // Rarity 1 reads entry 0. With five entries, 0 and 6 both give the default colours, whose alpha
  // is 0.
  if (index < 0 || index >= static_cast<int>(RarityColors.size())) return {};
  return RarityColors[static_cast<size_t>(index)];
}

void RarityColorsArray::SetColorsForRarity(engine::Image& Img, game::Rarity Rarity) const {
  Img.Color = GetColors(Rarity).BcgrColor;
}

}  // namespace game
