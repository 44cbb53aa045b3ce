#pragma once
// The game server's request paths, relative to the base address of the
// selected server (no leading slash). Callers compose the final path:
// "Config/?version=21", "Locale/" + language + "/", "User/Migrate/" + id...
// Whether a request is signed with the bearer token is the caller's choice;
// the comment after each path says what the game does.
#include <string>
#include <string_view>

namespace game::RequestNames {

inline constexpr std::string_view CONFIG = "Config/";                      // GET, unsigned
inline constexpr std::string_view LOCALE_META = "Locale/hash/";            // GET, unsigned
inline constexpr std::string_view LOCALE = "Locale/";                      // GET, unsigned
inline constexpr std::string_view USER = "User/";                          // POST create / GET restore, unsigned
inline constexpr std::string_view UPDATE_USER = "User/Update/";            // POST, signed
inline constexpr std::string_view GET_TOKEN = "User/GetToken/";            // POST, unsigned
inline constexpr std::string_view BATTLE_END = "User/BattleEnd/";          // POST, signed
inline constexpr std::string_view USER_MIGRATE = "User/Migrate/";          // GET + player id, signed
inline constexpr std::string_view SET_GOOGLE_GAMER_ID = "User/SetGoogleGamerId/";  // GET + player id, signed
inline constexpr std::string_view GET_USER_HEROES_AND_GUNS = "User/GetHeroesAndGuns/";  // GET, signed
inline constexpr std::string_view CONSUME_GIFTS = "Gift/";                 // GET, signed
inline constexpr std::string_view GET_DAILY_BONUS = "DailyBonus/";         // GET, signed
inline constexpr std::string_view CLAIM_DAILY_BONUS = "DailyBonus/Claim/"; // GET, signed
inline constexpr std::string_view SALES = "Sale";                          // GET, signed
inline constexpr std::string_view GET_ACHIEVEMENTS = "Task/GetAchievements/";  // GET, signed
inline constexpr std::string_view CONSUME_ACHIEVEMENT_REWARD = "Task/ConsumeAchievementReward/";  // GET + UID, signed
// "{0}" is the leaderboard kind's member name, "{1}" the period number.
inline constexpr std::string_view REQ_LEADERBOARD = "Leaderboard/{0}?period={1}";  // GET, signed
// Kept for completeness; the game never requests it.
inline constexpr std::string_view GET_DAILY_MISSIONS = "Task/";

// REQ_LEADERBOARD with both places filled.
std::string Leaderboard(std::string_view kind, int period);

}  // namespace game::RequestNames
