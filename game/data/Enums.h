#pragma once
// Enumerations shared by the config and user records. Each is a 32-bit
// integer in every format; the member names are also texts (localisation
// keys "SID_GUNT_<name>_N" and "SID_RART_<name>_N", sprite names), so they are
// spelled exactly as the game has always spelled them: RIFFLE, ROAYLE.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/formats/Reflect.h"
#include "game/data/EnumText.h"

namespace game {

enum class Rarity : std::int32_t {
  NONE = 0,
  COMMON = 1,
  UNCOMMON = 2,
  RARE = 3,
  EPIC = 4,
  LEGENDARY = 5,
  UNIQUE = 6,
  OTHER = 7,
};

enum class GunType : std::int32_t {
  NONE = 0,
  MELEE = 1,
  RIFFLE = 2,
  MINIGUN = 3,
  SHOTGUN = 4,
  GRENADE = 5,
  SNIPER = 6,
  OTHER = 7,
};

// Kind of match of a campaign location. ROAYLE plays by the base rules,
// every other kind by the timed rules; ONBOARDING pays no reward.
enum class EBrawlType : std::int32_t {
  ROAYLE = 0,
  DEATHMATCH = 1,
  OTHER = 2,
  ONBOARDING = 3,
};

template <>
struct EnumMembers<Rarity> {
  static constexpr std::array<EnumMember<Rarity>, 8> Items{{
      {"NONE", Rarity::NONE},
      {"COMMON", Rarity::COMMON},
      {"UNCOMMON", Rarity::UNCOMMON},
      {"RARE", Rarity::RARE},
      {"EPIC", Rarity::EPIC},
      {"LEGENDARY", Rarity::LEGENDARY},
      {"UNIQUE", Rarity::UNIQUE},
      {"OTHER", Rarity::OTHER},
  }};
};

template <>
struct EnumMembers<GunType> {
  static constexpr std::array<EnumMember<GunType>, 8> Items{{
      {"NONE", GunType::NONE},
      {"MELEE", GunType::MELEE},
      {"RIFFLE", GunType::RIFFLE},
      {"MINIGUN", GunType::MINIGUN},
      {"SHOTGUN", GunType::SHOTGUN},
      {"GRENADE", GunType::GRENADE},
      {"SNIPER", GunType::SNIPER},
      {"OTHER", GunType::OTHER},
  }};
};

template <>
struct EnumMembers<EBrawlType> {
  static constexpr std::array<EnumMember<EBrawlType>, 4> Items{{
      {"ROAYLE", EBrawlType::ROAYLE},
      {"DEATHMATCH", EBrawlType::DEATHMATCH},
      {"OTHER", EBrawlType::OTHER},
      {"ONBOARDING", EBrawlType::ONBOARDING},
  }};
};

inline std::string ToString(Rarity v) { return EnumToString(v); }
inline std::string ToString(GunType v) { return EnumToString(v); }
inline std::string ToString(EBrawlType v) { return EnumToString(v); }

}  // namespace game

NET_ENUM(game::Rarity, "VelkarTypeDefs.General.Rarity", "VelkarTypeDefs");
NET_ENUM(game::GunType, "VelkarTypeDefs.General.GunType", "VelkarTypeDefs");
NET_ENUM(game::EBrawlType, "VelkarTypeDefs.General.EBrawlType", "VelkarTypeDefs");
