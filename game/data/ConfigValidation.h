#pragma once
// Config validation: the values a match divides by or waits on.
//
// Rules:
// - A config that reads but holds a value that would divide by zero or never
//   end is refused as a whole: a gun whose FireRate is not above 0, a bullet
//   whose Speed is not above 0, a multiplier boost (BDMG, BDistance, BSize,
//   BSpeed, GFR, HMaxHP, HSpeed) whose multiplier FVals[1] is 0, a hero
//   whose Health is not above 0, a HeroLevelExp entry not above 0. NaN and
//   infinities count as faults too.
// - Each fault is one message naming the config, the record and the field;
//   the loader logs them all and loads the built-in copy of that config
//   instead (CheckedConfigBytes).
// - Configs that hold none of these values always pass.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/BoostConfig.h"
#include "game/data/BrawlConfig.h"
#include "game/data/BulletConfig.h"
#include "game/data/GunConfig.h"
#include "game/data/HeroConfig.h"

namespace game {

inline constexpr std::string_view kConfigRefused = "Refused config ";
inline constexpr std::string_view kConfigRefusedTail = "; the built-in copy is used instead";

// The faults of one config record: "Gun, record G_Pistol, field FireRate:
// 0 is not above 0". Empty when it passes.
std::vector<std::string> ValidateConfig(std::string_view ConfigName, const GunConfig& Config);
std::vector<std::string> ValidateConfig(std::string_view ConfigName, const BulletConfig& Config);
std::vector<std::string> ValidateConfig(std::string_view ConfigName, const BoostConfig& Config);
std::vector<std::string> ValidateConfig(std::string_view ConfigName, const HeroConfig& Config);
std::vector<std::string> ValidateConfig(std::string_view ConfigName, const BrawlConfig& Config);
// Every other config: nothing to check.
template <class T>
std::vector<std::string> ValidateConfig(std::string_view, const T&) {
  return {};
}

// The faults of the bytes of a config of the config table, read as its
// record; empty for bytes that do not read (the loader reports those) and
// for names outside the table.
std::vector<std::string> ValidateConfigBytes(std::span<const std::uint8_t> Bytes, std::string_view ConfigName);

// `Bytes` when they pass; otherwise each fault is logged as an error
// ("Refused config " + fault + "; the built-in copy is used instead") and
// the built-in resource of that name is given (none when there is none).
std::optional<std::vector<std::uint8_t>> CheckedConfigBytes(std::string_view ConfigName,
                                                            std::optional<std::vector<std::uint8_t>> Bytes);

}  // namespace game
