// The achievement tasks and tiers that unlock games-service achievements.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/platform/GamesServiceFake.h"
#include "game/services/GamesServiceAchievements.h"

namespace game::test {
namespace {

TEST(GamesServiceAchievements, EveryTaskAndTierHasItsOwnIdentifier) {
  std::set<std::string> seen;
  // Every task is taken with its four levels; a table with a missing entry fails at once with the
  // task and level named.
  for (std::string_view task : GamesServiceAchievements::kTasks)
    for (int level = 1; level <= 4; ++level) {
      auto id = GamesServiceAchievements::GetUIDbyTask(task, level);
      ASSERT_TRUE(id) << task << " " << level;
      // insert gives false when the identifier is already in the set, which reveals two entries
      // sharing one.
      EXPECT_TRUE(seen.insert(*id).second) << "shared identifier " << *id;
    }
  // Six tasks with four levels each make 24.
  EXPECT_EQ(seen.size(), 24u);
}

TEST(GamesServiceAchievements, OutsideTheTableIsNone) {
  struct FCase {
    const char* Task;
    int Level;
  };
  // Levels run from 1 to 4, so 0, 5 and -1 give no identifier. Task names must match exactly,
  // including case.
  const FCase cases[] = {{"WIN_GAMES", 0}, {"WIN_GAMES", 5}, {"WIN_GAMES", -1},
                         {"win_games", 1}, {"", 1},          {"DAILY_LOGIN", 1}};
  for (const FCase& c : cases) EXPECT_FALSE(GamesServiceAchievements::GetUIDbyTask(c.Task, c.Level)) << c.Task;
  EXPECT_FALSE(GamesServiceAchievements::GetUIDbyTask(nullptr, 1));
}

TEST(GamesServiceAchievements, IdentifiersAreSettings) {
  GamesServiceAchievements::FIds ids = GamesServiceAchievements::DefaultIds();
  // The indexes count from 0, so [5][3] is the sixth task at level 4.
  ids[5][3] = "CgkI-win-4";
  GamesServiceAchievements::SetIds(ids);
  EXPECT_EQ(GamesServiceAchievements::GetUIDbyTask("WIN_GAMES", 4), "CgkI-win-4");
  // The identifiers are static, so the defaults are put back for the tests that follow.
  GamesServiceAchievements::SetIds(GamesServiceAchievements::DefaultIds());
  EXPECT_NE(GamesServiceAchievements::GetUIDbyTask("WIN_GAMES", 4), "CgkI-win-4");
}

TEST(GamesServiceAchievements, UnlockReportsTheMappedAchievementOnlyWhenSignedIn) {
  auto games = std::make_shared<engine::FakeGamesService>();
  engine::SetGamesService(games);
  EXPECT_FALSE(GamesServiceAchievements::Unlock("MAKE_KILLS", 2)) << "signed out";
  games->bSignedIn = true;
  EXPECT_TRUE(GamesServiceAchievements::Unlock("MAKE_KILLS", 2));
  EXPECT_FALSE(GamesServiceAchievements::Unlock("MAKE_KILLS", 5));
  EXPECT_FALSE(GamesServiceAchievements::Unlock("DAILY_LOGIN", 1));
  // Of the four calls only one reached the service: the first came while signed out, the last two
  // have no identifier.
  EXPECT_EQ(games->Unlocked, std::vector<std::string>{*GamesServiceAchievements::GetUIDbyTask("MAKE_KILLS", 2)});
  // The service is set globally; the fake is taken out again so that later tests do not meet it.
  engine::SetGamesService(nullptr);
}

}  // namespace
}  // namespace game::test
