#pragma once
// The result of one match as the server hears it ("User/BattleEnd/") and as
// the user's counters take it. Travels through the engine's field-only JSON.
#include <cstdint>
#include <string_view>

#include "engine/formats/Reflect.h"
#include "game/data/EnumText.h"

namespace game {

enum class BattleResult : std::int32_t {
  WIN = 0,
  DRAW = 1,
  DEFEAT = 2,
};

template <>
struct EnumMembers<BattleResult> {
  static constexpr std::array<EnumMember<BattleResult>, 3> Items{{
      {"WIN", BattleResult::WIN},
      {"DRAW", BattleResult::DRAW},
      {"DEFEAT", BattleResult::DEFEAT},
  }};
};

struct BattleStats {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Battle.BattleStats";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  BattleResult Result = BattleResult::WIN;
  std::int32_t Kills = 0;  // the player's kills in the match

  bool operator==(const BattleStats&) const = default;

  template <class A>
  void Reflect(A& a) {
    a.Field("Result", Result);
    a.Field("Kills", Kills);
  }
};

}  // namespace game

NET_ENUM(game::BattleResult, "VelkarTypeDefs.Battle.BattleResult", "VelkarTypeDefs");
