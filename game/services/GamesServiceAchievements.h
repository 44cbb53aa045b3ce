#pragma once
// GamesServiceAchievements: which games-service achievement a completed
// achievement task unlocks.
//
// Six achievement tasks with four tiers each map to the identifiers the
// games service issued for the app. The identifiers are settings: built-in
// placeholders until SetIds replaces them; nothing is looked up elsewhere.
// An unknown task, a missing task or a tier outside 1..4 maps to none, and
// the caller unlocks nothing. Unlock reports the mapped achievement to the
// installed games service (engine/platform/GamesService.h) while the player
// is signed in there; signed out, nothing is reported.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace game {

class GamesServiceAchievements {
 public:
  static constexpr std::array<std::string_view, 6> kTasks{"COLLECT_HEROES", "COLLECT_WEAPONS", "MAKE_KILLS",
                                                          "SPEND_GOLD",     "PLAY_GAMES",      "WIN_GAMES"};
  static constexpr int kLevels = 4;
  // Row per task (kTasks order), column per level 1..4.
  using FIds = std::array<std::array<std::string, kLevels>, kTasks.size()>;

  // The identifier of that task and level; none otherwise.
  static std::optional<std::string> GetUIDbyTask(const std::string* TaskID, int Level);
  static std::optional<std::string> GetUIDbyTask(std::string_view TaskID, int Level) {
    const std::string id(TaskID);
    return GetUIDbyTask(&id, Level);
  }

  // The achievement of a completed task tier, unlocked at the games service;
  // false when there is none or the player is not signed in.
  static bool Unlock(std::string_view TaskID, int Level);

  static const FIds& Ids();
  static void SetIds(FIds ids);
  static FIds DefaultIds();
};

}  // namespace game
