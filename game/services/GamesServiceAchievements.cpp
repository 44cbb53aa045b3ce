/*
 * Keeps one process-wide table of achievement ids, which starts with generated names, is replaced
 * whole by SetIds, and is read by GetUIDbyTask before Unlock reports the id found.
 */
#include "game/services/GamesServiceAchievements.h"

#include <cctype>

#include "engine/platform/GamesService.h"

namespace game {

namespace {
// Built on the first call, so no set-up call is needed; SetIds writes through this reference.
GamesServiceAchievements::FIds& Current() {
  static GamesServiceAchievements::FIds ids = GamesServiceAchievements::DefaultIds();
  return ids;
}
}  // namespace

GamesServiceAchievements::FIds GamesServiceAchievements::DefaultIds() {
  // "achievement_collect_heroes_1" ... until the service's own are set.
  FIds ids;
  for (std::size_t t = 0; t < kTasks.size(); ++t) {
    std::string base = "achievement_";
    // The cast matters because std::tolower is undefined for negative char values.
    for (char c : kTasks[t]) base += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (int l = 0; l < kLevels; ++l) ids[t][static_cast<std::size_t>(l)] = base + "_" + std::to_string(l + 1);
  }
  return ids;
}

const GamesServiceAchievements::FIds& GamesServiceAchievements::Ids() { return Current(); }
void GamesServiceAchievements::SetIds(FIds ids) { Current() = std::move(ids); }

std::optional<std::string> GamesServiceAchievements::GetUIDbyTask(const std::string* TaskID, int Level) {
  if (!TaskID || Level < 1 || Level > kLevels) return std::nullopt;
  // Names must match exactly, case included. "MAKE_KILLS" at level 4 reads row 2, column 3:
  // "achievement_make_kills_4" by default.
  for (std::size_t t = 0; t < kTasks.size(); ++t)
    if (kTasks[t] == *TaskID) return Current()[t][static_cast<std::size_t>(Level - 1)];
  return std::nullopt;
}

bool GamesServiceAchievements::Unlock(std::string_view TaskID, int Level) {
  const std::optional<std::string> id = GetUIDbyTask(TaskID, Level);
  engine::GamesService& games = engine::Games();
  if (!id || !games.IsAuthenticated()) return false;
  games.UnlockAchievement(*id);
  return true;
}

}  // namespace game
