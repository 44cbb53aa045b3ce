#pragma once
// Gun records and the gun table, with a cache by gun kind (each list
// ordered by rarity) built right after loading. The cache holds the same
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

struct GunInfo {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Config.GunInfo";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  std::string UID;
  GunType Type = GunType::NONE;
  game::Rarity Rarity = game::Rarity::NONE;
  std::string BulletUID;
  float FireRate = 0.0f;  // seconds between shots
  // Fire pattern, rarity damage coefficient and other passives.
  std::vector<std::string> Boosts;
  std::optional<game::Requirements> Requirements;

  // A record of the caller's own; the requirements copied as
  // Requirements::CopyOf does. Empty for an absent other.
  static GunInfo CopyOf(const GunInfo* other);

  // "Gun: UID: {0}, Bullet: {1}, Fire Rate: {2}, Cost: {3}, UnlockLevel: {4}"
  std::string ToString() const;

  template <class A>
  void Reflect(A& a) {
    a.Property("UID", UID);
    a.Field("Type", Type);
    a.Field("Rarity", Rarity);
    a.Field("BulletUID", BulletUID);
    a.Field("FireRate", FireRate);
    a.Field("Boosts", Boosts);
    a.Field("Requirements", Requirements);
  }
};

struct GunConfig : ListOfEntriesWithStringID<GunInfo> {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Config.GunConfig";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  using GunPtr = std::shared_ptr<GunInfo>;
  using Table = std::map<GunType, std::vector<GunPtr>>;

  // Null in the config files; built from Data.
  std::optional<Table> GunsTable;

  const Table* GetGunsTable(bool bRebuildTable);
  void AddGunToTable(const GunPtr& GI);
  // Orders every list by ascending rarity (equal rarities keep config order).
  void OrderGunsByRarity();
  const std::vector<GunPtr>* GetByType(GunType GType);
  // Guns whose requirements are present with 0 <= UnlockLevel <= Level, by
  // kind, then in table order.
  std::vector<GunPtr> GetAvailableForLevel(int Level);

  template <class A>
  void Reflect(A& a) {
    ListOfEntriesWithStringID<GunInfo>::Reflect(a);
    a.Field("GunsTable", GunsTable);
  }
};

}  // namespace game
