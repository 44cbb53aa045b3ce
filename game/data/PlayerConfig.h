#pragma once
// The user level table: experience needed for each level and its reward.
#include <cstdint>
#include <vector>

#include "engine/formats/Reflect.h"
#include "game/data/Reward.h"

namespace game {

struct PlayerLevelInfo {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Config.PlayerLevelInfo";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  std::int32_t ReqXP = 0;
  game::Reward Reward;

  template <class A>
  void Reflect(A& a) {
    a.Field("ReqXP", ReqXP);
    a.Field("Reward", Reward);
  }
};

struct PlayerConfig {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Config.PlayerConfig";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  std::vector<PlayerLevelInfo> Levels;

  // Levels[level]: the current level as a position from 0 gives the next
  // level's record; nullptr at or past the end, or for a negative level.
  const PlayerLevelInfo* GetNextLevel(std::int32_t level) const {
    if (level < 0 || static_cast<std::size_t>(level) >= Levels.size()) return nullptr;
    return &Levels[static_cast<std::size_t>(level)];
  }

  template <class A>
  void Reflect(A& a) {
    a.Field("Levels", Levels);
  }
};

}  // namespace game
