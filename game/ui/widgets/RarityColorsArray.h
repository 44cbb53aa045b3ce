#pragma once
// RarityColorsArray: the background and bright colour of each item rarity,
// entry rarity - 1 (the UI manager holds the one the screens use).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/data/Enums.h"

namespace engine {
class Image;
}

namespace game {

struct RarityColors {
  engine::Color BcgrColor{0.0f, 0.0f, 0.0f, 0.0f};
  engine::Color BrightColor{0.0f, 0.0f, 0.0f, 0.0f};

  template <class A>
  void Reflect(A& a) {
    a.Field("BcgrColor", BcgrColor);
    a.Field("BrightColor", BrightColor);
  }
};

class RarityColorsArray : public engine::Component {
 public:
  std::vector<game::RarityColors> RarityColors;

  template <class A>
  void Reflect(A& a) {
    a.Field("RarityColors", RarityColors);
  }

  // The entry of that rarity; all channels 0 for NONE or a rarity past the table.
  game::RarityColors GetColors(int Rarity) const;
  game::RarityColors GetColors(game::Rarity Rarity) const { return GetColors(static_cast<int>(Rarity)); }
  void SetColorsForRarity(engine::Image& Img, game::Rarity Rarity) const;
};

}  // namespace game
