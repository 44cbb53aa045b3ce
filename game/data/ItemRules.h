#pragma once
// Item rules of the config hub over the loaded item configs. Each takes the
// configs it reads (nullptr for one that is not loaded), so the hub is a thin
// forwarder and the rules are testable on their own.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/data/BoostConfig.h"
#include "game/data/GunConfig.h"
#include "game/data/Resource.h"

namespace game {

// "GunRarity_" + U, R, E, L or Q for UNCOMMON..UNIQUE; the bare prefix for
// NONE, COMMON and OTHER.
std::string GunRarityBoostUID(Rarity R);

// The damage coefficient of a gun's rarity: FVals[1] of the first of the
// gun's boosts that is the rarity boost and has two values; 1 otherwise
// (unknown gun included).
float GetDamageCoefForGun(const GunConfig* Guns, const BoostConfig* Boosts, std::string_view GunUID);

// Bullets of one volley of a "GFire" record: the integer parts of FVals[1],
// FVals[4], ... summed; 0 unless FVals has 1 + 3k values with k >= 1.
int BulletsPerVolley(const BoostInfo* BInfo);

// Bullets per shot of a gun: the sum over its "GFire" boosts; 0 for an
// absent gun or one without boosts.
int GetBulletAmount(const GunInfo* GInfo, const BoostConfig* Boosts);

// The damage label: Value in the format "0.##", then " x" + BulletAmount
// when two or more bullets fly per shot.
std::string FormatDamageLabel(float Value, int BulletAmount);

// The price of an item bought LevelDelta levels before its unlock level,
// always HARD with maximum -1: a HARD cost plus 25 per level; any other cost
// divided by the soft-to-hard rate (single precision, truncated) plus 25 per
// level; 6174 without a cost.
Resource GetLockedCost(const Resource* OriginalCost, int LevelDelta, float SoftHardConvertionRate);

}  // namespace game
