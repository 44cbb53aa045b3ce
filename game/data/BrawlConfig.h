#pragma once
// The brawl config: match rewards, player counts of free matches, bot names,
// the free-match timer, arena experience pickups and in-match hero levels;
// with the hub's rules that read it (free functions taking the config, so
// the hub only hands in what it holds).
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/formats/Reflect.h"
#include "game/data/Resource.h"
#include "game/framework/GeneralTypes.h"

namespace engine {
class Object;
}

namespace game {

struct ExperienceInfo {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Config.ExperienceInfo";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  float Step = 0.0f;         // spacing of the pickup grid
  float Amount = 0.0f;       // experience per pickup
  float RespawnTime = 0.0f;  // seconds until a taken pickup returns

  template <class A>
  void Reflect(A& a) {
    a.Field("Step", Step);
    a.Field("Amount", Amount);
    a.Field("RespawnTime", RespawnTime);
  }
};

struct BrawlConfig {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Config.BrawlConfig";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  float DeathmatchTimer = 0.0f;
  std::int32_t UserHeroChaseRate = 0;  // carried by the files, not read
  // Fewest and most players of a free match; 3 and 100 when absent.
  std::optional<IntInt> PlayerCount;
  std::optional<game::ExperienceInfo> ExperienceInfo;
  std::vector<std::string> BotNames;
  // Won, held out to the end, lost: exactly three lists, or no reward at all.
  // A null list is a data fault the reward rule reports.
  std::vector<std::optional<ResourceList>> Reward;
  std::vector<std::int32_t> HeroLevelExp;

  // PlayerCount, or (3, 100) when absent.
  IntInt GetPlayerCount() const { return PlayerCount ? *PlayerCount : IntInt(3, 100); }
  // Experience for the next in-match level from Level: the last value serves
  // every higher level; 10 without a list. Never below 1.
  std::int32_t GetHeroLevelExp(int Level) const;

  template <class A>
  void Reflect(A& a) {
    a.Field("DeathmatchTimer", DeathmatchTimer);
    a.Field("UserHeroChaseRate", UserHeroChaseRate);
    a.Field("PlayerCount", PlayerCount);
    a.Field("ExperienceInfo", ExperienceInfo);
    a.Field("BotNames", BotNames);
    a.Field("Reward", Reward);
    a.Field("HeroLevelExp", HeroLevelExp);
  }
};

// The match result given up by the player.
inline constexpr int GaveUpResultID = 6174;

// The match reward for a result (0 won, < 0 held out, > 0 lost; 6174 gave
// up: none) with SOFT multiplied by 1 + the hero's in-match level. None
// without a config or unless it holds exactly three lists; a missing chosen
// list logs "Bad brawl data!" (with context, when given) and gives none.
std::optional<ResourceList> GetRewardForBrawl(const BrawlConfig* Brawl, int WinTeamID, int PlayerHeroLevel,
                                              const engine::Object* LogContext = nullptr);

// [Step, Amount, RespawnTime]; none without the config or its experience settings.
std::optional<std::array<float, 3>> StepAmountTimeForExpPickups(const BrawlConfig* Brawl);

// Draws count distinct positions from [0, max).
using RandomDistinct = std::function<std::vector<int>(int count, int max)>;

// Adds bot names from a leaderboard answer to Names: nothing for 10
// entries or fewer, or when Names already holds more than 4; up to a third
// of the entries at random positions, each made plain text first
// (BotNameFromLeaderboard), skipping what gives no name, names beginning
// with "Warrior" and the player's own name. PlayerName is the user's name;
// empty means "SomeUserName".
void UpdatePlayersNamesForBrawl(const std::vector<std::string>* EntryUserNames, std::vector<std::string>& Names,
                                std::string_view PlayerName, const RandomDistinct& draw);

}  // namespace game
