#pragma once
// Display names: the player's own, and the leaderboard names bots borrow.
//
// Rules:
// - A name is UTF-8 of 3 to 15 code points once white space is trimmed from
//   both ends, without control characters (C0, DEL, C1, and the invisible
//   direction overrides and isolates, which can make a name read as
//   another). The player's own name is refused otherwise; it is never cut.
// - A leaderboard name comes from other players: it is made plain text
//   before it can become a bot name. Control characters, broken UTF-8 and
//   the brackets a text renderer or a format string could read as markup
//   (< > [ ] { }) are dropped, the rest trimmed and cut to 15 code points;
//   what is left shorter than 3 code points gives no name.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace game {

inline constexpr std::size_t kUserNameMinCodePoints = 3;
inline constexpr std::size_t kUserNameMaxCodePoints = 15;

// The trimmed name when it follows the rules; none otherwise.
std::optional<std::string> ValidUserName(std::string_view text);

// The plain-text bot name made from a leaderboard name; none when too little is left.
std::optional<std::string> BotNameFromLeaderboard(std::string_view text);

}  // namespace game
