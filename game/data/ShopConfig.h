#pragma once
// The shop catalogue: offers by product identifier (SKU), each with the
// resources it grants. "ads" marks an entry paid by watching an ad.
#include <string>
#include <string_view>
#include <vector>

#include "engine/formats/Reflect.h"
#include "game/data/Resource.h"
#include "game/framework/ListOfEntriesWithStringID.h"

namespace game {

struct ShopEntryInfo {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Config.ShopEntryInfo";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  std::string UID;
  std::string SKU;
  float Price = 0.0f;  // carried by the files, not read
  std::vector<Resource> Reward;

  template <class A>
  void Reflect(A& a) {
    a.Property("UID", UID);
    a.Field("SKU", SKU);
    a.Field("Price", Price);
    a.Field("Reward", Reward);
  }
};

struct ShopConfig : ListOfEntriesWithStringID<ShopEntryInfo> {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Config.ShopConfig";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  // The hub's GetShopEntry: the first entry whose SKU equals the argument
  // exactly; nullptr when none does.
  EntryPtr GetShopEntry(std::string_view SKU) const;

  template <class A>
  void Reflect(A& a) {
    ListOfEntriesWithStringID<ShopEntryInfo>::Reflect(a);
  }
};

}  // namespace game
