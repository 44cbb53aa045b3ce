/*
 * Prices item upgrades and works out stat bonuses from per-rarity rows. Both paths look the row up
 * through GetCoefs. The cost path runs on through CalculateCost to Calc, and GetUpCost puts in the
 * stand-by price when no cost comes back; the stat path multiplies the row's MFCoef by the levels
 * gained, and a missing row counts as 0. No call here changes state, so order does not matter.
 */
#include "game/data/UpgradeConfig.h"

#include <algorithm>

#include "game/data/NumberText.h"

namespace game {

Resource RarityCoefs::Calc(std::int32_t Level) const {
  const float L = static_cast<float>(std::max<std::int32_t>(1, Level));
  const float raw = C + (B * L + A * L * L);
  const std::int32_t a = TruncToInt(raw);
  const std::int32_t step = CurrencyType == ResType::SOFT ? 25 : 5;
  // With SOFT, A 2, B 10, C 100 and Level 7, raw is 100 + (70 + 98) = 268; 268 % 25 is 18, so the
  // cut price is 250. A raw of 12 cuts to 0, and the max below lifts it to 25.
  const std::int32_t cut = a - (a % step);
  return Resource(CurrencyType, std::max(step, cut), -1);
}

const RarityCoefs* UpgradeInfo::GetCoefs(Rarity R) const {
  for (const auto& row : CostCoef)
    if (row.R == R) return &row;
  return nullptr;
}

std::optional<Resource> UpgradeInfo::CalculateCost(Rarity R, std::int32_t Level) const {
  const RarityCoefs* row = GetCoefs(R);
  if (!row) return std::nullopt;
  return row->Calc(Level);
}

Resource UpgradeConfig::GetUpCost(const UpgradeInfo* UI, Rarity R, std::int32_t Level) {
  if (UI) {
    if (auto cost = UI->CalculateCost(R, Level)) return *cost;
  }
  return Resource(ResType::HARD, StandByCost, -1);
}

Resource UpgradeConfig::GetUpgradeCost(HGH HeroGunHatIdx, Rarity R, std::int32_t NewLevel) const {
  switch (HeroGunHatIdx) {
    case HGH::HERO:
      return GetHeroUpCost(R, NewLevel);
    case HGH::GUN:
      return GetWeaponUpCost(R, NewLevel);
    default:
      return GetHatUpCost(R, NewLevel);
  }
}

float UpgradeConfig::GetStatMF(const UpgradeInfo* UI, Rarity R) {
  if (!UI) return 0.0f;
  const RarityCoefs* row = UI->GetCoefs(R);
  return row ? row->MFCoef : 0.0f;
}

float UpgradeConfig::CumulativeStatMF(const UpgradeInfo* UI, Rarity R, std::int32_t Level) {
  // An MFCoef of 0.05 at level 5 gives 0.2; level 1 gives 0, as the result is only the gain over
  // the base value.
  return GetStatMF(UI, R) * static_cast<float>(Level - 1);
}

std::int32_t UpgradeConfig::GetHeroStatForLevel(float BaseVal, Rarity R, std::int32_t Level) const {
  const float product = CumulativeStatMF(&HeroUpgrades, R, Level) * BaseVal;
  return RoundHalfAwayToInt(product);
}

std::int32_t UpgradeConfig::GetGunStatForLevel(float BaseVal, Rarity R, std::int32_t Level) const {
  const float product = CumulativeStatMF(&WeaponUpgrades, R, Level) * BaseVal;
  return RoundHalfAwayToInt(product);
}

float UpgradeConfig::GetHatStatForLevel(float BaseVal, Rarity R, std::int32_t Level) const {
  return CumulativeStatMF(&HatUpgrades, R, Level) * BaseVal;
}

}  // namespace game
