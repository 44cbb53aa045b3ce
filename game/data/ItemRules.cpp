/*
 * Works out weapon and price figures from the loaded configs, keeping no state of its own. A gun
 * lists boost identifiers, which are looked up in the boost config; the damage coefficient and the
 * bullet count come from the FVals of the records found. An absent config or record leads to a
 * neutral result, 1 for the coefficient and 0 for bullets.
 */
#include "game/data/ItemRules.h"

#include "game/data/NumberText.h"
#include "game/data/UpgradeConfig.h"

namespace game {

std::string GunRarityBoostUID(Rarity R) {
  std::string id = "GunRarity_";
  switch (R) {
    case Rarity::UNCOMMON: return id + "U";
    case Rarity::RARE: return id + "R";
    case Rarity::EPIC: return id + "E";
    case Rarity::LEGENDARY: return id + "L";
    case Rarity::UNIQUE: return id + "Q";
    default: return id;
  }
}

float GetDamageCoefForGun(const GunConfig* Guns, const BoostConfig* Boosts, std::string_view GunUID) {
  const auto gun = Guns ? Guns->Get(GunUID) : nullptr;
  if (!gun) return 1.0f;
  // The gun's rarity picks the identifier: a RARE gun looks for GunRarity_R among its own boosts,
  // and a match with fewer than two values is passed over.
  const std::string wanted = GunRarityBoostUID(gun->Rarity);
  for (const auto& id : gun->Boosts) {
    const auto boost = Boosts ? Boosts->Get(id) : nullptr;
    if (boost && boost->UID == wanted && boost->FVals.size() >= 2) return boost->FVals[1];
  }
  return 1.0f;
}

int BulletsPerVolley(const BoostInfo* BInfo) {
  if (!BInfo) return 0;
  const std::size_t n = BInfo->FVals.size();
  // With 7 values, 6 divides by 3, so FVals[1] and FVals[4] are summed; 2.9 and 3.5 give 2 + 3 =
  // 5, as each is truncated before adding.
  if (n <= 1 || (n - 1) % 3 != 0) return 0;
  int sum = 0;
  for (std::size_t i = 1; i < n; i += 3) sum += TruncToInt(BInfo->FVals[i]);
  return sum;
}

int GetBulletAmount(const GunInfo* GInfo, const BoostConfig* Boosts) {
  if (!GInfo || GInfo->Boosts.empty()) return 0;
  int sum = 0;
  for (const auto& id : GInfo->Boosts) {
    if (id.empty()) continue;
    const auto boost = Boosts ? Boosts->Get(id) : nullptr;
    if (boost && boost->ImplUID == BoostImpl::GFire) sum += BulletsPerVolley(boost.get());
  }
  return sum;
}

std::string FormatDamageLabel(float Value, int BulletAmount) {
  std::string s = FloatText0Hash2(Value);
  if (BulletAmount >= 2) s += " x" + std::to_string(BulletAmount);
  return s;
}

Resource GetLockedCost(const Resource* OriginalCost, int LevelDelta, float SoftHardConvertionRate) {
  if (!OriginalCost) return Resource(ResType::HARD, StandByCost, -1);
  // In 64 bits, then saturated: a bad config's huge cost or level gap gives
  // an unpayable price, never an overflow.
  const std::int64_t levelPart = 25 * static_cast<std::int64_t>(LevelDelta);
  if (OriginalCost->Type == ResType::HARD)
    return Resource(ResType::HARD, TruncToInt(static_cast<double>(OriginalCost->Amount + levelPart)), -1);
  // A soft cost of 1000 at rate 100, two levels early, gives 10 + 50 = 60.
  const float hard = static_cast<float>(OriginalCost->Amount) / SoftHardConvertionRate + static_cast<float>(levelPart);
  return Resource(ResType::HARD, TruncToInt(hard), -1);
}

}  // namespace game
