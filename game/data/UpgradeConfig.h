#pragma once
// Item upgrades: the cost curve and the stat multiplier per rarity, for
// heroes, guns and hats. A missing row (or upgrade block) prices an upgrade
// at the stand-by cost HARD 6174, which no player can normally pay.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/formats/Reflect.h"
#include "game/data/Enums.h"
#include "game/data/Resource.h"

namespace game {

// Item kind of an upgrade.
enum class HGH : std::int32_t { HERO = 0, GUN = 1, HAT = 2 };

inline constexpr std::int32_t StandByCost = 6174;

struct RarityCoefs {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Config.RarityCoefs";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  Rarity R = Rarity::NONE;
  float MFCoef = 0.0f;  // stat multiplier gained per level above 1
  ResType CurrencyType = ResType::NONE;
  float A = 0.0f;
  float B = 0.0f;
  float C = 0.0f;

  // C + B*L + A*L*L in single precision, L = max(1, Level), truncated, cut
  // down to whole steps (25 for SOFT, 5 otherwise) and at least one step.
  Resource Calc(std::int32_t Level) const;

  template <class Ar>
  void Reflect(Ar& a) {
    a.Field("R", R);
    a.Field("MFCoef", MFCoef);
    a.Field("CurrencyType", CurrencyType);
    a.Field("A", A);
    a.Field("B", B);
    a.Field("C", C);
  }
};

struct UpgradeInfo {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Config.UpgradeInfo";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  std::vector<RarityCoefs> CostCoef;

  // The first row for R; nullptr when there is none.
  const RarityCoefs* GetCoefs(Rarity R) const;
  // The row's Calc; none without a row.
  std::optional<Resource> CalculateCost(Rarity R, std::int32_t Level) const;

  template <class Ar>
  void Reflect(Ar& a) {
    a.Field("CostCoef", CostCoef);
  }
};

struct UpgradeConfig {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Config.UpgradeConfig";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  UpgradeInfo HeroUpgrades;
  UpgradeInfo WeaponUpgrades;
  UpgradeInfo HatUpgrades;

  Resource GetHeroUpCost(Rarity R, std::int32_t Level) const { return GetUpCost(&HeroUpgrades, R, Level); }
  Resource GetWeaponUpCost(Rarity R, std::int32_t Level) const { return GetUpCost(&WeaponUpgrades, R, Level); }
  Resource GetHatUpCost(Rarity R, std::int32_t Level) const { return GetUpCost(&HatUpgrades, R, Level); }
  // UI's cost, or the stand-by (HARD, 6174, -1) when UI is absent or has no row.
  static Resource GetUpCost(const UpgradeInfo* UI, Rarity R, std::int32_t Level);

  // The hub's upgrade cost by item kind; NewLevel is the level after the
  // upgrade. Any kind other than HERO and GUN uses the hat rows.
  Resource GetUpgradeCost(HGH HeroGunHatIdx, Rarity R, std::int32_t NewLevel) const;

  // Bonus over the base value at Level: MFCoef*(Level-1)*BaseVal in single
  // precision; heroes and guns round it (halves away from zero), hats do not.
  std::int32_t GetHeroStatForLevel(float BaseVal, Rarity R, std::int32_t Level) const;
  std::int32_t GetGunStatForLevel(float BaseVal, Rarity R, std::int32_t Level) const;
  float GetHatStatForLevel(float BaseVal, Rarity R, std::int32_t Level) const;

  float CumulativeHeroStatMF(Rarity R, std::int32_t Level) const { return CumulativeStatMF(&HeroUpgrades, R, Level); }
  float CumulativeWeaponStatMF(Rarity R, std::int32_t Level) const { return CumulativeStatMF(&WeaponUpgrades, R, Level); }
  float CumulativeHatStatMF(Rarity R, std::int32_t Level) const { return CumulativeStatMF(&HatUpgrades, R, Level); }
  // MFCoef * (Level - 1); 0 without UI or without a row for R.
  static float CumulativeStatMF(const UpgradeInfo* UI, Rarity R, std::int32_t Level);
  // The row's MFCoef; 0 without one.
  static float GetStatMF(const UpgradeInfo* UI, Rarity R);

  template <class Ar>
  void Reflect(Ar& a) {
    a.Field("HeroUpgrades", HeroUpgrades);
    a.Field("WeaponUpgrades", WeaponUpgrades);
    a.Field("HatUpgrades", HatUpgrades);
  }
};

}  // namespace game
