/*
 * Checks the records that shape a match: brawl rewards and experience, bot names, campaign
 * navigation and the split of bots by difficulty. Rewards are picked by the match result and
 * scaled by hero level. Bot names are drawn from leaderboard text through a caller-supplied random
 * function, which lets the tests fix the indices. Getters answer null or an empty optional for
 * what does not exist, and arithmetic on config values is clamped, so a poor config cannot produce
 * wrapped or negative counts.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/data/AIConfig.h"
#include "game/data/BrawlConfig.h"
#include "game/data/CampaignConfig.h"

using namespace game;

namespace {

ResourceList List(std::vector<Resource> v) { return ResourceList(std::move(v)); }

// Three lists chosen by the sign of the result: the first for 0, the second for negative results,
// the third for positive ones.
BrawlConfig RewardConfig() {
  BrawlConfig b;
  b.Reward = {List({{ResType::SOFT, 10, 0}, {ResType::XP, 5, 0}}), List({{ResType::SOFT, 5, 0}}),
              List({{ResType::SOFT, 2, 0}})};
  return b;
}

}  // namespace

TEST(BrawlReward, ByResultScaledByHeroLevel) {
  const BrawlConfig b = RewardConfig();
  struct Case {
    int result;
    std::vector<Resource> want;
  };
  // At hero level 4 SOFT is multiplied by 1 + 4, so 10, 5 and 2 become 50, 25 and 10. XP is not
  // scaled and stays 5. The last number of each paid Resource is -1, whatever the config holds.
  const Case cases[] = {
      {0, {{ResType::SOFT, 50, -1}, {ResType::XP, 5, -1}}},
      {-1, {{ResType::SOFT, 25, -1}}},
      {-6174, {{ResType::SOFT, 25, -1}}},
      {1, {{ResType::SOFT, 10, -1}}},
      {6173, {{ResType::SOFT, 10, -1}}},
  };
  for (const auto& c : cases) {
    auto r = GetRewardForBrawl(&b, c.result, 4);
    ASSERT_TRUE(r.has_value()) << c.result;
    EXPECT_EQ(r->Data, c.want) << c.result;
  }
  // Result 6174 yields no reward, whereas 6173 is still paid as a positive result.
  EXPECT_FALSE(GetRewardForBrawl(&b, 6174, 4).has_value());
  EXPECT_FALSE(GetRewardForBrawl(nullptr, 0, 4).has_value());
}

// amount x (1 + level) stops at the int range instead of wrapping into a
// small or negative reward.
TEST(BrawlReward, ScaledRewardSaturates) {
  struct Case {
    int amount, level, want;
  };
  // 1,000,000 x 5,001 = 5,001,000,000 is beyond the int range and stops at its end. In the second
  // row 1 + level already leaves that range, so the sum has to be widened before the
  // multiplication too.
  const Case cases[] = {
      {1'000'000, 5'000, INT32_MAX},
      {INT32_MAX, INT32_MAX, INT32_MAX},
      {-1'000'000, 5'000, INT32_MIN},  // a negative config amount stays negative, never flips
      {1'000, 4, 5'000},
  };
  for (const auto& c : cases) {
    BrawlConfig b;
    b.Reward = {List({{ResType::SOFT, c.amount, 0}}), List({}), List({})};
    EXPECT_EQ(GetRewardForBrawl(&b, 0, c.level)->Data[0].Amount, c.want) << c.amount << " x (1 + " << c.level << ")";
  }
}

TEST(BrawlReward, NeedsExactlyThreeListsAndReportsMissingOne) {
  // With four lists the requested one does exist, yet the reward is refused: the count must be
  // exactly three.
  for (std::size_t n : {0u, 2u, 4u}) {
    BrawlConfig b;
    b.Reward.assign(n, List({{ResType::SOFT, 1, 0}}));
    for (int result : {0, -1, 1}) EXPECT_FALSE(GetRewardForBrawl(&b, result, 0).has_value()) << n;
  }
  BrawlConfig b = RewardConfig();
  b.Reward[1].reset();
  engine::LogCapture log;
  EXPECT_FALSE(GetRewardForBrawl(&b, -1, 0).has_value());
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Bad brawl data!"));
  // Only the list that is asked for matters, so result 0 still pays with the second list missing
  // and adds no further error.
  EXPECT_TRUE(GetRewardForBrawl(&b, 0, 0).has_value());
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);

  // A type listed twice is paid as two entries.
  BrawlConfig twice;
  // Level 1 doubles the amounts to 2 and 4; they are not merged into a single 6.
  twice.Reward = {List({{ResType::SOFT, 1, 0}, {ResType::SOFT, 2, 0}}), List({}), List({})};
  EXPECT_EQ(GetRewardForBrawl(&twice, 0, 1)->Data,
            (std::vector<Resource>{{ResType::SOFT, 2, -1}, {ResType::SOFT, 4, -1}}));
}

TEST(BrawlConfig, DefaultsAndHeroLevels) {
  BrawlConfig b;
  // 3 and 100 are the player counts of a config that sets none.
  EXPECT_EQ(b.GetPlayerCount().I1, 3);
  EXPECT_EQ(b.GetPlayerCount().I2, 100);
  EXPECT_FALSE(StepAmountTimeForExpPickups(&b).has_value());
  EXPECT_FALSE(StepAmountTimeForExpPickups(nullptr).has_value());
  b.ExperienceInfo = ExperienceInfo{2.0f, 5.0f, 30.0f};
  // The three numbers come back in the order in which ExperienceInfo holds them.
  EXPECT_EQ(*StepAmountTimeForExpPickups(&b), (std::array<float, 3>{2.0f, 5.0f, 30.0f}));

  EXPECT_EQ(b.GetHeroLevelExp(3), 10);  // no list
  b.HeroLevelExp = {10, 20, 30};
  EXPECT_EQ(b.GetHeroLevelExp(0), 10);
  EXPECT_EQ(b.GetHeroLevelExp(1), 20);
  EXPECT_EQ(b.GetHeroLevelExp(5), 30);  // the last serves every higher level
  // Level 0 reads the 0 and level 4 falls back to the last entry, -3; both are raised to 1.
  b.HeroLevelExp = {0, -3};
  EXPECT_EQ(b.GetHeroLevelExp(0), 1);   // never 0: the level-up loop must end
  EXPECT_EQ(b.GetHeroLevelExp(4), 1);
}

TEST(BotNames, TakenFromLargeLeaderboards) {
  // Entries 3, 4 and 5 are the ones to be skipped: a default name, an empty one and the player's
  // own.
  std::vector<std::string> board;
  for (int i = 0; i < 30; ++i) board.push_back("Pal" + std::to_string(i));
  board[3] = "Warrior123";
  board[4] = "";
  board[5] = "Me and I";
  int askedCount = -1, askedMax = -1;
  // Stands in for the random draw: it records what was asked for and returns fixed indices, with 7
  // repeated to show what happens to a duplicate.
  RandomDistinct draw = [&](int count, int max) {
    askedCount = count;
    askedMax = max;
    return std::vector<int>{3, 4, 5, 6, 7, 7};
  };

  std::vector<std::string> names;
  std::vector<std::string> ten(board.begin(), board.begin() + 10);
  UpdatePlayersNamesForBrawl(&ten, names, "Me and I", draw);
  EXPECT_TRUE(names.empty());  // 10 entries: nothing at all
  UpdatePlayersNamesForBrawl(nullptr, names, "Me and I", draw);
  EXPECT_TRUE(names.empty());

  UpdatePlayersNamesForBrawl(&board, names, "Me and I", draw);
  // Ten indices are requested out of all 30 entries, not only as many as there are names still to
  // fill.
  EXPECT_EQ(askedCount, 10);
  EXPECT_EQ(askedMax, 30);
  // Indices 3 to 5 are skipped, and 7 is used twice because names are not checked against each
  // other.
  EXPECT_EQ(names, (std::vector<std::string>{"Pal6", "Pal7", "Pal7"}));

  // Without a user name the player's name is "SomeUserName".
  std::vector<std::string> other;
  board[6] = "SomeUserName";
  UpdatePlayersNamesForBrawl(&board, other, "", draw);
  // With no user name given, "Me and I" is just another player and is taken, while index 6 is now
  // skipped as the player's own.
  EXPECT_EQ(other, (std::vector<std::string>{"Me and I", "Pal7", "Pal7"}));

  // More than four names already: nothing more.
  std::vector<std::string> full = {"a", "b", "c", "d", "e"};
  UpdatePlayersNamesForBrawl(&board, full, "Me and I", draw);
  EXPECT_EQ(full.size(), 5u);
}

// Leaderboard names are other players' text: a bot shows them only as
// plain text of a name's length, and the skip rules see the cleaned name.
TEST(BotNames, LeaderboardTextBecomesPlainNames) {
  // Twelve entries, because a board of ten yields no names at all.
  std::vector<std::string> board(12, "Filler");
  board[0] = "<color=red>Boss</color>";
  board[1] = "Al\x1b[31mice\n";
  board[2] = "An extremely long leaderboard name";
  board[3] = "\x01Warrior7";  // begins with the default name once cleaned
  board[4] = "<b>";               // nothing left
  board[5] = " Me and I ";        // the player, once trimmed
  RandomDistinct draw = [](int, int) { return std::vector<int>{0, 1, 2, 3, 4, 5}; };
  std::vector<std::string> names;
  UpdatePlayersNamesForBrawl(&board, names, "Me and I", draw);
  // Angle brackets, the square bracket and control characters go, but the letters of a tag stay.
  // Names are then cut to 15 characters, so "color=redBoss/color" ends at "/c". "Warrior7" and the
  // player's name are recognized only after cleaning, so the skip rules must run last.
  EXPECT_EQ(names, (std::vector<std::string>{"color=redBoss/c", "Al31mice", "An extremely lo"}));
}

TEST(CampaignConfig, IndexSafeGetters) {
  CampaignConfig cfg;
  Campaign c;
  CampaignChapter ch0, ch1;
  ch0.Locations.resize(2);
  ch0.Locations[1].SceneName = "Map2";
  ch1.Locations.resize(1);
  // One campaign with two chapters, of two locations and one.
  c.Chapters = {ch0, ch1};
  cfg.Campaigns = {c};

  ASSERT_NE(cfg.GetLocation(0, 0, 1), nullptr);
  EXPECT_EQ(cfg.GetLocation(0, 0, 1)->SceneName, "Map2");
  // Comparing pointers shows that both getters return the location inside the config and not a
  // copy.
  EXPECT_EQ(cfg.GetNextLocation(0, 0, 0), cfg.GetLocation(0, 0, 1));
  // The next location is looked for within the same chapter only; chapter 1 exists, but stepping
  // into it is up to the caller through GetNextChapter.
  EXPECT_EQ(cfg.GetNextLocation(0, 0, 1), nullptr);
  EXPECT_EQ(cfg.GetLocation(0, 2, 0), nullptr);  // chapter past the end
  EXPECT_EQ(cfg.GetLocation(1, 0, 0), nullptr);
  EXPECT_EQ(cfg.GetLocation(0, -1, 0), nullptr);
  EXPECT_NE(cfg.GetNextChapter(0, 0), nullptr);
  EXPECT_EQ(cfg.GetNextChapter(0, 1), nullptr);  // last chapter
  EXPECT_EQ(cfg.GetNextCampaign(0), nullptr);
  EXPECT_EQ(CampaignConfig().GetCampaign(0), nullptr);
}

TEST(AIConfig, BotSplitByDifficulty) {
  struct Case {
    std::optional<CubicCoefficients> hard, normal;
    int bots, level;
    std::array<int, 3> want;  // easy, normal, hard
  };
  const CubicCoefficients flat20{0, 0, 0, 20}, flat50{0, 0, 0, 50}, flat150{0, 0, 0, 150};
  const CubicCoefficients negativeAt1{0, 0, -10, 5};  // -5 at level 1
  const CubicCoefficients rising{1, 0, 0, 0};        // level^3 percent
  // Hard bots are counted first, normal ones from what is left, and easy ones fill the rest. Nine
  // bots at 20 % and 50 % give 1 hard and 4 normal, leaving 4 easy. At level 3 the rising curve
  // gives 27 % of 10, so 2 hard; normal wants all ten but gets the remaining 8. Fractions are
  // dropped, and the three counts add up to the number of bots.
  const Case cases[] = {
      {flat20, flat50, 9, 1, {4, 4, 1}},  // hard floor(1.8), normal floor(4.5)
      {flat150, flat50, 4, 1, {0, 0, 4}},  // hard capped at all bots
      {negativeAt1, flat50, 4, 1, {2, 2, 0}},
      {std::nullopt, std::nullopt, 5, 3, {5, 0, 0}},  // absent curves: 0 %
      {rising, flat150, 10, 3, {0, 8, 2}},  // 27 % hard; normal takes what is left
      {flat20, flat50, 0, 1, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    AIConfig cfg;
    cfg.HardCoeffs = c.hard;
    cfg.MediumCoeffs = c.normal;
    EXPECT_EQ(cfg.GetAIAmountByDifficulty(c.bots, c.level), c.want) << c.bots << " bots at " << c.level;
  }
  AIConfig cfg;
  cfg.HardCoeffs = negativeAt1;
  // The curve gives -5 at level 1, which is raised to 0; the medium curve is absent and counts as
  // 0.
  EXPECT_EQ(cfg.GetAIPercentByUserLevel(1), (std::array<float, 2>{0.0f, 0.0f}));
  // Coefficients run from the cubic term down to the constant: 1x8 + 2x4 + 3x2 + 4 = 26.
  EXPECT_FLOAT_EQ(CubicCoefficients({1, 2, 3, 4}).GetValue(2.0f), 26.0f);
}

TEST(AIConfig, DifficultyLookUp) {
  AIConfig cfg;
  cfg.AIDifficulties.resize(3);
  cfg.AIDifficulties[2].BerserkChance = 0.5f;
  EXPECT_EQ(cfg.Get(-1), nullptr);
  EXPECT_EQ(cfg.Get(3), nullptr);
  // The difficulty value serves as the index, so HARD has to match position 2 in the list.
  ASSERT_NE(cfg.Get(AIInfo::EDifficulty::HARD), nullptr);
  EXPECT_FLOAT_EQ(cfg.Get(AIInfo::EDifficulty::HARD)->BerserkChance, 0.5f);
  EXPECT_EQ(AIConfig().Get(0), nullptr);

  AIInfo copy = AIInfo::CopyOf(cfg.Get(2));
  // The copy has its own boost list, so the config's entry must stay empty.
  copy.Boosts.push_back("X");
  EXPECT_TRUE(cfg.Get(2)->Boosts.empty());
  EXPECT_FLOAT_EQ(AIInfo::CopyOf(nullptr).BerserkChance, 0.0f);
}
