/*
 * Builds the leaderboard path by filling its places in turn: kind "Week" and period 3 give
 * "Leaderboard/Week?period=3".
 */
#include "game/services/RequestNames.h"

namespace game::RequestNames {

std::string Leaderboard(std::string_view kind, int period) {
  std::string path(REQ_LEADERBOARD);
  auto replace = [&path](std::string_view place, std::string_view value) {
    if (auto at = path.find(place); at != std::string::npos) path.replace(at, place.size(), value);
  };
  replace("{0}", kind);
  replace("{1}", std::to_string(period));
  return path;
}

}  // namespace game::RequestNames
