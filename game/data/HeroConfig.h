#pragma once
// Hero records and the hero table, with a cache by rarity (each list
// ordered by cost) built right after loading. The cache holds the same
// record objects as Data.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/formats/Reflect.h"
#include "game/data/Enums.h"
#include "game/data/Requirements.h"
#include "game/framework/ListOfEntriesWithStringID.h"

namespace game {

struct HeroInfo {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Config.HeroInfo";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  std::string UID;  // also the hero's model and icon name
  game::Rarity Rarity = game::Rarity::NONE;
  float Health = 0.0f;
  float Speed = 0.0f;
  std::vector<std::string> Boosts;  // passives the hero brings into a match
  // Absent requirements: never available by level, not ordered by cost.
  std::optional<game::Requirements> Requirements;

  // A record of the caller's own (the match set-up copies heroes); the
  // requirements copied as Requirements::CopyOf does. Empty for an absent other.
  static HeroInfo CopyOf(const HeroInfo* other);

  // "FHero: UID: {0}, Cost: {1}, UnlockLevel: {2}"
  std::string ToString() const;

  template <class A>
  void Reflect(A& a) {
    a.Property("UID", UID);
    a.Field("Rarity", Rarity);
    a.Field("Health", Health);
    a.Field("Speed", Speed);
    a.Field("Boosts", Boosts);
    a.Field("Requirements", Requirements);
  }
};

struct HeroConfig : ListOfEntriesWithStringID<HeroInfo> {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Config.HeroConfig";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  using HeroPtr = std::shared_ptr<HeroInfo>;
  using Table = std::map<game::Rarity, std::vector<HeroPtr>>;

  // Null in the config files; built from Data.
  std::optional<Table> HeroTable;

  // Builds the table when absent or asked to (and there is Data); returns it.
  const Table* GetHeroTable(bool bRebuildTable);
  // Appends HI to its rarity's list; nothing for an absent record or table.
  void AddHeroToTable(const HeroPtr& HI);
  // Orders every list by cost. Heroes without a cost keep their places and
  // the others are ordered around them, so the order is always well defined.
  void OrderHeroesByCost();
  // The heroes of that rarity; nullptr when none.
  const std::vector<HeroPtr>* GetByRarity(game::Rarity RType);
  // Heroes whose requirements are present with 0 <= UnlockLevel <= Level,
  // by rarity, then in table order.
  std::vector<HeroPtr> GetAvailableForLevel(int Level);

  template <class A>
  void Reflect(A& a) {
    ListOfEntriesWithStringID<HeroInfo>::Reflect(a);
    a.Field("HeroTable", HeroTable);
  }
};

}  // namespace game
