#pragma once
// The gacha chest kinds (GachaBoxInfo.EType): A, B and C are bought, D is the
// superchest opened with points. The member names are texts: chest sprite
// names ("T_GachaBox_" + name) and the "BOX" reward texts.
//
// The gacha's own records (GachaBoxInfo and its config) live with the gacha;
// they take this enumeration as their EType.
#include <array>
#include <cstdint>

#include "engine/formats/Reflect.h"
#include "game/data/EnumText.h"

namespace game {

enum class GachaBoxEType : std::int32_t {
  A = 0,
  B = 1,
  C = 2,
  D = 3,  // the superchest
};

template <>
struct EnumMembers<GachaBoxEType> {
  static constexpr std::array<EnumMember<GachaBoxEType>, 4> Items{{
      {"A", GachaBoxEType::A},
      {"B", GachaBoxEType::B},
      {"C", GachaBoxEType::C},
      {"D", GachaBoxEType::D},
  }};
};

}  // namespace game

NET_ENUM(game::GachaBoxEType, "GachaBoxInfo+EType", "Game");
