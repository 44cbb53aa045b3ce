#pragma once
// The hat catalogue, read from the text resource "Hats" (full JSON: an
// object whose Data is an array of hats), with look-up tables by identifier
// and by rarity built once after reading.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/formats/Reflect.h"
#include "game/data/Enums.h"
#include "game/data/Requirements.h"
#include "game/framework/ListOfEntriesWithStringID.h"

namespace game {

struct HatInfo {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Config.HatInfo";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  std::string UID;  // also the name of the hat's model in the "hats" bundle
  Rarity Rar = Rarity::NONE;
  float Armor = 0.0f;
  std::vector<std::string> Boosts;
  std::optional<game::Requirements> Requirements;

  // The match set-up's own copy of a hat: the requirements copied as
  // Requirements::CopyOf does; an empty record when other is absent.
  static HatInfo CopyOf(const HatInfo* other);

  template <class A>
  void Reflect(A& a) {
    a.Property("UID", UID);
    a.Field("Rar", Rar);
    a.Field("Armor", Armor);
    a.Field("Boosts", Boosts);
    a.Field("Requirements", Requirements);
  }
};

struct HatsConfig : ListOfEntriesWithStringID<HatInfo> {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Config.HatsConfig";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  using HatPtr = std::shared_ptr<HatInfo>;

  // Built by InitLookupTables; absent before.
  std::optional<std::map<std::string, HatPtr, std::less<>>> UIDTable;
  std::optional<std::map<Rarity, std::vector<HatPtr>>> RarityTable;
  // The rarities of RarityTable in the order each first occurs in Data (the
  // order the hat screens show their groups in); the table itself is sorted
  // by rarity.
  std::vector<Rarity> RarityOrder;

  std::string_view Name() const { return "Hats"; }

  // Builds both tables from Data (nothing when they exist, unless forced).
  // A duplicated UID keeps the first hat in the identifier table and logs;
  // both still join their rarity lists.
  void InitLookupTables(bool bForceRefresh);

  // By identifier through the table; none for an empty identifier, and none
  // with the not-initialised error before the tables exist.
  HatPtr Get(std::string_view UID) const override;
  // The rarity's hats; none with the not-initialised error when the tables
  // are missing or no hat has that rarity.
  const std::vector<HatPtr>* GetByRarity(Rarity Rar) const;
  HatPtr GetByRarityAndUID(Rarity Rar, std::string_view UID) const;
  const std::map<Rarity, std::vector<HatPtr>>* GetHatsTable() const;

  template <class A>
  void Reflect(A& a) {
    ListOfEntriesWithStringID<HatInfo>::Reflect(a);
  }
};

}  // namespace game
