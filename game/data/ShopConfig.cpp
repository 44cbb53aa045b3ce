/*
 * Finds a shop offer by linear scan, passing over null entries.
 */
#include "game/data/ShopConfig.h"

namespace game {

ShopConfig::EntryPtr ShopConfig::GetShopEntry(std::string_view SKU) const {
  for (const auto& e : Data)
    if (e && e->SKU == SKU) return e;
  return nullptr;
}

}  // namespace game
