// The match set-up generator: player-count bounds, the campaign location's
// and the free match's records, bots by difficulty and their levels, hats
// and names, the lists bots draw from, and the refusal of a player who
// cannot be set up.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "tests/game/battle/SetupFixture.h"

namespace game::test {
namespace {

using engine::LogLevel;
using EDiff = AIInfo::EDifficulty;

// Matches on the prefix alone and at any log level. This suits messages that end in changing
// detail, such as a user level or a hero and gun pair, where the whole text is not known
// beforehand.
int CountStartingWith(const engine::LogCapture& log, std::string_view prefix) {
  int n = 0;
  for (const engine::LogEntry& e : log.Entries()) n += e.Message.starts_with(prefix) ? 1 : 0;
  return n;
}

// The enum's number is the index, so the result reads easy, medium, hard, the same order as the
// campaign split it is compared with. Only the values 0 to 2 fit; a new difficulty needs a wider
// array here.
std::array<int, 3> CountByDifficulty(const std::vector<FBrawlHero>& bots) {
  std::array<int, 3> n = {0, 0, 0};
  for (const FBrawlHero& b : bots) ++n[static_cast<std::size_t>(b.AIDiff)];
  return n;
}

// The upper bound is exclusive, so a usable minimum lies below the maximum, and neither may drop
// under 3. Take (10, 5): the minimum comes down to 4, and 4 is the only count that can be drawn.
// With (4, 3) the same step would give 2, which is then raised to 3.
TEST_F(SetupTest, PlayerCountBoundsAreMadeUsable) {
  struct Case {
    int Min, Max, WantMin, WantMax;
  };
  // (4, 3) would leave a two-player range below the fewest players a match has.
  for (const Case& c : {Case{1, 2, 3, 3}, Case{10, 5, 4, 5}, Case{3, 100, 3, 100}, Case{4, 3, 3, 3}, Case{-7, -1, 3, 3}}) {
    SCOPED_TRACE(testing::Message() << c.Min << ", " << c.Max);
    Def.MinPlayers = c.Min;
    Def.MaxPlayers = c.Max;
    BrawlDataGenerator gen(Def);
    EXPECT_EQ(gen.MinPlayers(), c.WantMin);
    EXPECT_EQ(gen.MaxPlayers(), c.WantMax);
    // The count is drawn anew for each set-up, so one call would show only one value of a wide
    // range such as 3 to 100.
    for (int i = 0; i < 20; ++i) {
      auto data = gen.GetBrawlDataForCampaignLocation(nullptr, Input(), Rnd);
      ASSERT_TRUE(data);
      const int n = data->PlayersLimits.I1;
      EXPECT_GE(n, c.WantMin);
      // When both bounds end up at 3 the half-open range is empty, and 3 itself is still a valid
      // count. The limit tested is then max(3, 4) = 4, which lets 3 through and nothing above it.
      EXPECT_LT(n, std::max(c.WantMax, c.WantMin + 1));
      EXPECT_EQ(static_cast<int>(data->Players.size()), n);
    }
  }
}

TEST_F(SetupTest, CampaignLocationRecordAndItsBots) {
  BrawlDataGenerator gen(Def);
  // Six players are the user and five bots. Half of five is 2.5 and gives 3 easy bots, 30 percent
  // is 1.5 and gives 2 medium ones, and no hard bot is left over. One hero and one gun in the
  // lists make each bot's loadout predictable.
  const CampaignLocation loc = Location(6, {50, 30}, {"Scout"}, {"Bat"});
  auto data = gen.GetBrawlDataForCampaignLocation(&loc, Input(), Rnd);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->BrawlModeType, FBrawlData::EBrawlModeType::CAMPAIGN);
  EXPECT_EQ(data->BType, EBrawlType::DEATHMATCH);
  EXPECT_EQ(data->PlayersLimits, IntInt(6, 10));
  EXPECT_FLOAT_EQ(data->Duration, 150.0f);
  EXPECT_FLOAT_EQ(data->AILevelModifier, 0.75f);
  ASSERT_EQ(data->Players.size(), 6u);

  const FBrawlHero& me = data->Players[0];
  EXPECT_EQ(me.Name, "Tester");
  EXPECT_EQ(me.PlayerID, 0);
  EXPECT_EQ(me.TeamID, 0);
  EXPECT_EQ(me.Hero, Heroes.Get("Rookie")) << "the table's own record";
  EXPECT_EQ(me.Gun, Guns.Get("Carbine"));
  EXPECT_EQ(me.Bullet, Bullets.Get("Rifle"));
  EXPECT_EQ(me.Hat, Hats.Get("Common1"));
  EXPECT_EQ((std::array{me.HeroLevel, me.GunLevel, me.HatLevel}), (std::array{3, 4, 2}));
  // The player's record carries EASY as well, so a count over all of Players would show one easy
  // bot too many. The splits below are therefore counted over Bots(*data).
  EXPECT_EQ(me.AIDiff, EDiff::EASY);

  // Bots follow the player in the list, and each is a team of its own: in this deathmatch the team
  // id equals the player id, with 0 taken by the user.
  int id = 1;
  for (const FBrawlHero& bot : Bots(*data)) {
    EXPECT_EQ(bot.PlayerID, id);
    EXPECT_EQ(bot.TeamID, id);
    ++id;
    EXPECT_EQ(bot.Hero, Heroes.Get("Scout")) << "only what the location allows";
    EXPECT_EQ(bot.Gun, Guns.Get("Bat"));
    EXPECT_EQ(bot.Bullet, Bullets.Get("Swing"));
  }
  EXPECT_EQ(CountByDifficulty(Bots(*data)), (std::array{3, 2, 0}));

  // Ids start again at 1 for the next set-up.
  auto again = gen.GetBrawlDataForCampaignLocation(&loc, Input(), Rnd);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Players[1].PlayerID, 1);
}

TEST_F(SetupTest, CampaignSplitByDifficulty) {
  struct Case {
    std::vector<std::int32_t> Percents;
    int Bots;
    // Split is what the static calculation returns, Made is what ends up in the match. They differ
    // only in the over-booked case.
    std::array<int, 3> Split, Made;
    bool bOverBooked = false;
  };
  // The first share is for easy bots, the second for medium ones, and hard bots get the remainder.
  // With no share all are easy; with one share the rest are medium. A share cannot take more than
  // is left: {100, 50} gives 5 easy bots and none for the 50. In the negative case -2.5 becomes
  // -2, so hard gets 5 - 0 + 2 = 7, two more than the match has room for.
  const Case cases[] = {
      {{50, 30}, 5, {3, 2, 0}, {3, 2, 0}},
      {{20}, 5, {1, 4, 0}, {1, 4, 0}},
      {{0, 0}, 5, {0, 0, 5}, {0, 0, 5}},
      {{}, 5, {5, 0, 0}, {5, 0, 0}},
      {{50, 30, 99}, 5, {3, 2, 0}, {3, 2, 0}},  // a third share is not read
      {{100, 50}, 5, {5, 0, 0}, {5, 0, 0}},
      {{40, 40}, 5, {2, 2, 1}, {2, 2, 1}},
      {{33, 33}, 3, {1, 1, 1}, {1, 1, 1}},  // 0.99 of a bot rounds up
      {{50}, 0, {0, 0, 0}, {0, 0, 0}},
      // A negative share over-books the hard bots: the bots made stop at the count.
      {{0, -50}, 5, {0, -2, 7}, {0, 0, 5}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bots " << c.Bots << ", shares " << c.Percents.size());
    EXPECT_EQ(BrawlDataGenerator::GetEasyMediumHardAIAmountForCampaign(c.Percents, c.Bots), c.Split);

    BrawlDataGenerator gen(Def);
    // The location's size includes the player, hence one more than the bots wanted.
    const CampaignLocation loc = Location(c.Bots + 1, c.Percents);
    engine::LogCapture log;
    auto data = gen.GetBrawlDataForCampaignLocation(&loc, Input(), Rnd);
    ASSERT_TRUE(data);
    EXPECT_EQ(CountByDifficulty(Bots(*data)), c.Made);
    EXPECT_EQ(log.Has(LogLevel::Error, BrawlDataGenerator::kTooManyBots), c.bOverBooked);
  }
}

TEST_F(SetupTest, AtMostThirtyBotsOfOneDifficultyTheRestRandom) {
  // No curves: the free match's split puts every bot on easy.
  Def.MinPlayers = 46;
  // With an exclusive upper bound, 46 and 47 leave exactly one possible size: 46 players, which is
  // the user and 45 bots. That is 15 more than the limit of 30 for one difficulty.
  Def.MaxPlayers = 47;
  // Zero deltas pin the bots made by difficulty to the player's own level, so a level other than
  // 50 can only come from a random bot.
  for (AIInfo& d : AI.AIDifficulties) d = MakeDifficulty({0, 0}, {0, 0});
  // Level 50 keeps the random bots' range of 40 to 59 clear of the clamping at 1 and 999, so both
  // of its limits can be checked as they are.
  Player.Inventory->GetHero("Rookie")->I = 50;
  BrawlDataGenerator gen(Def);
  engine::LogCapture log;
  auto data = gen.GetBrawlDataForCampaignLocation(nullptr, Input(), Rnd);
  ASSERT_TRUE(data);
  const std::vector<FBrawlHero> bots = Bots(*data);
  ASSERT_EQ(bots.size(), 45u);
  for (std::size_t i = 0; i < bots.size(); ++i) {
    EXPECT_EQ(bots[i].PlayerID, static_cast<int>(i) + 1);
    if (i < 30) {
      EXPECT_EQ(bots[i].AIDiff, EDiff::EASY) << i;
      EXPECT_EQ(bots[i].HeroLevel, 50) << "by difficulty: no delta";
    }
  }
  // The 15 random bots: levels near the player's, any difficulty.
  std::set<int> levels;
  std::set<EDiff> diffs;
  for (std::size_t i = 30; i < bots.size(); ++i) {
    levels.insert(bots[i].HeroLevel);
    diffs.insert(bots[i].AIDiff);
    EXPECT_GE(bots[i].HeroLevel, 40);
    EXPECT_LT(bots[i].HeroLevel, 60);
  }
  EXPECT_GT(levels.size(), 1u);
  EXPECT_GT(diffs.size(), 1u);
  // Going over the limit of 30 is a normal path: the remaining places are filled at random and the
  // over-booking error stays out of the log.
  EXPECT_FALSE(log.Has(LogLevel::Error, BrawlDataGenerator::kTooManyBots));
}

TEST_F(SetupTest, BotLevelsAroundThePlayersAreClamped) {
  struct Case {
    int HeroLevel, GunLevel;
    IntInt HeroDelta, GunDelta;
    int HeroLo, HeroHi, GunLo, GunHi;
  };
  // Each level is the player's plus a delta drawn from the pair, then held within 1 to 999. In the
  // first row hero level 1 with -2 to 3 gives -1 to 4, clamped to 1 to 4. In the second, 998 with
  // 0 to 5 would reach 1003 and stops at 999, while gun level 5 with -10 to -8 is below 1
  // throughout. The last row shows that a player's level outside the range is clamped too.
  const Case cases[] = {
      {1, 1, {-2, 3}, {0, 0}, 1, 4, 1, 1},
      {998, 5, {0, 5}, {-10, -8}, 998, 999, 1, 1},
      {2, 20, {-5, -3}, {-1, 1}, 1, 1, 19, 21},
      {-3, 2000, {0, 0}, {0, 0}, 1, 1, 999, 999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "hero " << c.HeroLevel << ", gun " << c.GunLevel);
    Player.Inventory->GetHero("Rookie")->I = c.HeroLevel;
    Player.Inventory->GetGun("Carbine")->I = c.GunLevel;
    AI.AIDifficulties[0] = MakeDifficulty(c.HeroDelta, c.GunDelta);
    BrawlDataGenerator gen(Def);
    // Twenty-nine stays under the limit of 30 for one difficulty, so no random bot with its wider
    // level range gets in. It is also enough draws for both ends of a six-value delta to turn up;
    // a wider delta in the table would make that less likely.
    const CampaignLocation loc = Location(30, {100});  // 29 easy bots
    auto data = gen.GetBrawlDataForCampaignLocation(&loc, Input(), Rnd);
    ASSERT_TRUE(data);
    const std::vector<FBrawlHero> bots = Bots(*data);
    ASSERT_EQ(bots.size(), 29u);
    auto [hLo, hHi] = std::minmax_element(bots.begin(), bots.end(),
                                          [](const auto& a, const auto& b) { return a.HeroLevel < b.HeroLevel; });
    auto [gLo, gHi] = std::minmax_element(bots.begin(), bots.end(),
                                          [](const auto& a, const auto& b) { return a.GunLevel < b.GunLevel; });
    // Both ends are reached: the range includes its upper end.
    EXPECT_EQ(hLo->HeroLevel, c.HeroLo);
    EXPECT_EQ(hHi->HeroLevel, c.HeroHi);
    EXPECT_EQ(gLo->GunLevel, c.GunLo);
    EXPECT_EQ(gHi->GunLevel, c.GunHi);
  }
}

TEST_F(SetupTest, RandomBotsWithoutDifficultiesStayNearThePlayersLevel) {
  Player.Inventory->GetHero("Rookie")->I = 1;
  BrawlDataGenerator gen(Def);
  const CampaignLocation loc = Location(30, {100});
  engine::LogCapture log;
  // The null takes the place of the AI settings. Each of the 29 easy bots then fails with an error
  // of its own and is made again as a random one, which needs no difficulty record. Around hero
  // level 1 the random range would start at -9, so its lower part is clamped to 1 and the highest
  // level is 10.
  auto data = gen.GetBrawlDataForCampaignLocation(&loc, FBrawlSetupInput{&Player, nullptr, 0.0f}, Rnd);
  ASSERT_TRUE(data);
  ASSERT_EQ(data->Players.size(), 30u) << "every bot replaced by a random one";
  for (const FBrawlHero& bot : Bots(*data)) {
    EXPECT_GE(bot.HeroLevel, 1);
    EXPECT_LT(bot.HeroLevel, 11);
  }
  EXPECT_EQ(log.Count(LogLevel::Error, BrawlDataGenerator::kSomethingWrong), 29);
}

TEST_F(SetupTest, BotHatsOfThePlayersRarityOrTheNext) {
  struct Case {
    const char* Name;
    std::vector<std::pair<std::string, Rarity>> Table;
    std::string PlayerHat;  // owned at level 2
    std::set<std::string> BotHats;  // "" for none
    // Bots wear their hat at the level of the player's hat, here 2. The fallback hat comes at
    // level 99 instead, and a bot without a hat has level 0.
    int BotHatLevel;
    bool bFallback = false;
  };
  const std::vector<std::pair<std::string, Rarity>> all = {
      {"Common1", Rarity::COMMON}, {"Uncommon1", Rarity::UNCOMMON}, {"Epic1", Rarity::EPIC},
      {"Legend1", Rarity::LEGENDARY}, {"Unique1", Rarity::UNIQUE}};
  // The full table also holds Unique1, yet a legendary hat leads to no other rarity. In the last
  // two rows the player's hat counts as legendary while the table has no legendary hat at all, so
  // the bots get the fallback hat, or none if the table lacks that as well.
  const Case cases[] = {
      {"common", all, "Common1", {"Common1", "Uncommon1"}, 2},
      {"epic", all, "Epic1", {"Epic1", "Legend1"}, 2},
      {"legendary has no next", all, "Legend1", {"Legend1"}, 2},
      {"unique", all, "Unique1", {"Unique1"}, 2},
      // An owned hat the catalogue lacks counts as legendary.
      {"no such rarity, fallback hat",
       {{"Common1", Rarity::COMMON}, {"OtherHat01", Rarity::OTHER}},
       "GoneHat",
       {"OtherHat01"},
       99,
       true},
      {"no such rarity, no fallback hat", {{"Common1", Rarity::COMMON}}, "GoneHat", {""}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetHats(c.Table);
    Player.Inventory->AddHat(c.PlayerHat, 2);
    Player.Inventory->ActiveHatUID = c.PlayerHat;
    BrawlDataGenerator gen(Def);
    const CampaignLocation loc = Location(20, {50, 50});
    engine::LogCapture log;
    auto data = gen.GetBrawlDataForCampaignLocation(&loc, Input(), Rnd);
    ASSERT_TRUE(data);
    std::set<std::string> seen;
    for (const FBrawlHero& bot : Bots(*data)) {
      seen.insert(bot.Hat ? bot.Hat->UID : "");
      EXPECT_EQ(bot.HatLevel, c.BotHatLevel);
      if (bot.Hat) {
        EXPECT_EQ(bot.Hat, Hats.Get(bot.Hat->UID));
      }
    }
    // The sets must be equal, so where two hats are possible both have to appear among the 19
    // bots, and a hat of any other rarity fails the case.
    EXPECT_EQ(seen, c.BotHats);
    const bool bKnownHat = Hats.Get(c.PlayerHat) != nullptr;
    EXPECT_EQ(data->Players[0].Hat != nullptr, bKnownHat) << "the player plays on, without the unknown hat";
    EXPECT_EQ(log.Has(LogLevel::Error, BrawlDataGenerator::kNoHatRarity), !bKnownHat);
    // The missing rarity is a fault of the player's hat, but the search for a hat runs per bot, so
    // this error is logged 19 times.
    EXPECT_EQ(log.Count(LogLevel::Error, BrawlDataGenerator::kNoHat), c.bFallback ? 19 : 0);
  }
}

TEST_F(SetupTest, BotNames) {
  // The made-up names carry a five-digit number without a leading zero, 10000 to 99999.
  const std::regex numbered("Player#[1-9][0-9]{4}");
  struct Case {
    const char* Name;
    std::vector<std::string> Leaderboard, BotNames;
    int Bots;
    std::vector<std::set<std::string>> Expected;  // per bot: the names it may get; {} for numbered
    std::size_t BotNamesLeft;
  };
  const std::set<std::string> board = {"Ace", "Duke"};
  const std::set<std::string> bots = {"B1", "B2", "B3"};
  // In the second case two bots empty the leaderboard and two more take bot names, leaving one of
  // three. In the third, three bots use up the list, it is refilled to three, and the last two
  // bots again leave one.
  const Case cases[] = {
      {"both lists empty", {}, {}, 3, {{}, {}, {}}, 0},
      {"leaderboard first", {"Ace", "Duke"}, {"B1", "B2", "B3"}, 4, {board, board, bots, bots}, 1},
      // All three are used once, then the list comes back whole.
      {"bot names come back", {}, {"B1", "B2", "B3"}, 5, {bots, bots, bots, bots, bots}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Def.BotNames = c.BotNames;
    BrawlDataGenerator gen(Def);
    // The leaderboard names are put straight into the generator, after its construction. They are
    // used before the bot names and, unlike those, do not come back once taken, so this list is
    // empty at the end of each case.
    gen.AvailableUserNames() = c.Leaderboard;
    const CampaignLocation loc = Location(c.Bots + 1, {100});
    engine::LogCapture log;
    auto data = gen.GetBrawlDataForCampaignLocation(&loc, Input(), Rnd);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->Players.size(), static_cast<std::size_t>(c.Bots + 1));
    std::set<std::string> used;
    int numbered_count = 0;
    for (int i = 0; i < c.Bots; ++i) {
      const std::string& name = data->Players[static_cast<std::size_t>(i + 1)].Name;
      if (c.Expected[static_cast<std::size_t>(i)].empty()) {
        EXPECT_TRUE(std::regex_match(name, numbered)) << name;
        ++numbered_count;
      } else {
        EXPECT_TRUE(c.Expected[static_cast<std::size_t>(i)].contains(name)) << name;
        // No name twice before every name of both lists was used once.
        if (i < static_cast<int>(c.Leaderboard.size() + c.BotNames.size()))
          EXPECT_TRUE(used.insert(name).second) << "a used name is removed: " << name;
      }
    }
    EXPECT_TRUE(gen.AvailableUserNames().empty());
    EXPECT_EQ(gen.AvailableBotNames().size(), c.BotNamesLeft);
    EXPECT_EQ(log.Count(LogLevel::Error, BrawlDataGenerator::kNoNames), numbered_count);
  }
}

TEST_F(SetupTest, FreeMatchUsesTheListsOfTheUserLevel) {
  Player.SetLevel(3);
  AI.HardCoeffs = CubicCoefficients{0, 0, 0, 50};  // half the bots hard, the rest easy
  BrawlDataGenerator gen(Def);
  engine::LogCapture log;
  auto data = gen.GetBrawlDataForCampaignLocation(nullptr, Input(), Rnd);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->BrawlModeType, FBrawlData::EBrawlModeType::BRAWL);
  EXPECT_EQ(data->BType, EBrawlType::DEATHMATCH);
  // A free match has no respawn reserve: the players on the field and the players in all are the
  // same number, where the campaign location above had 6 and 10.
  EXPECT_EQ(data->PlayersLimits.I1, data->PlayersLimits.I2);
  EXPECT_FLOAT_EQ(data->Duration, 90.0f);
  EXPECT_FLOAT_EQ(data->AILevelModifier, 1.0f);
  const int bots = data->PlayersLimits.I1 - 1;
  // Without a location there are no shares to read, so the split comes from the AI settings for
  // this number of bots and the user's level.
  EXPECT_EQ(CountByDifficulty(Bots(*data)), (AI.GetAIAmountByDifficulty(bots, 3)));
  EXPECT_EQ(gen.CurrentUserLevel(), 3);
  // Brute unlocks at 5; Dud is never available by level.
  EXPECT_EQ(gen.AvailableHeroesForBrawl().size(), 2u);
  EXPECT_EQ(gen.AvailableGunsForBrawl().size(), 2u);
  for (const FBrawlHero& bot : Bots(*data)) EXPECT_NE(bot.Hero, Heroes.Get("Brute"));
  EXPECT_FALSE(log.Has(LogLevel::Error, std::string(BrawlDataGenerator::kNoLevelLists) + "3"));

  // The same level again, once straight after and once after a campaign
  // location replaced the lists: the free match plays the level's lists
  // each time, and an unchanged level is no fault.
  ASSERT_TRUE(gen.GetBrawlDataForCampaignLocation(nullptr, Input(), Rnd));
  const CampaignLocation loc = Location(3, {100}, {"Scout"}, {"Bat"});
  ASSERT_TRUE(gen.GetBrawlDataForCampaignLocation(&loc, Input(), Rnd));
  // The campaign match must really have narrowed the list to Scout; otherwise the two heroes
  // expected after the next free match would prove nothing.
  ASSERT_EQ(gen.AvailableHeroesForBrawl().size(), 1u);
  ASSERT_TRUE(gen.GetBrawlDataForCampaignLocation(nullptr, Input(), Rnd));
  EXPECT_EQ(gen.AvailableHeroesForBrawl().size(), 2u);
  EXPECT_EQ(gen.AvailableGunsForBrawl().size(), 2u);
  EXPECT_EQ(CountStartingWith(log, BrawlDataGenerator::kNoLevelLists), 0);
}

// Many crowded free matches in one run: the bot names are used up again
// and again, and no bot ever goes without one.
TEST_F(SetupTest, BotNamesNeverRunOutOverManyMatches) {
  Def.BotNames = {"B1", "B2", "B3"};
  // One generator serves all four matches, so what is left of the names carries over from one to
  // the next. Eight bots in four matches take 32 names from a list of three, and refills fall in
  // the middle of a match.
  BrawlDataGenerator gen(Def);
  engine::LogCapture log;
  for (int match = 0; match < 4; ++match) {
    FBrawlSetupInput in = Input();
    // A count given in the input fixes the size of the match: the user and eight bots.
    in.Players = 9;
    auto data = gen.GetBrawlDataForCampaignLocation(nullptr, in, Rnd);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->Players.size(), 9u);
    for (const FBrawlHero& bot : Bots(*data)) EXPECT_TRUE(bot.Name == "B1" || bot.Name == "B2" || bot.Name == "B3") << bot.Name;
  }
  for (const engine::LogEntry& e : log.Entries()) EXPECT_NE(e.Level, LogLevel::Error) << e.Message;
}

TEST_F(SetupTest, LocationListsFallBackToTheUserLevel) {
  struct Case {
    const char* Name;
    std::vector<std::string> Heroes, Guns;
    std::size_t WantHeroes, WantGuns;
    int Faults;
  };
  // An unknown id is dropped without a fault as long as another one in its list is known. If no
  // hero is known, both lists fall back to those of the user's level, although Bat exists, and
  // each logs a fault. If only the guns are missing, the location's hero stays and one fault is
  // logged.
  const Case cases[] = {
      {"from the location", {"Scout", "Nobody"}, {"Bat"}, 1, 1, 0},
      {"no known hero", {"Nobody"}, {"Bat"}, 2, 2, 2},  // the guns follow the heroes
      {"no known gun", {"Scout"}, {}, 1, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    BrawlDataGenerator gen(Def);
    const CampaignLocation loc = Location(3, {100}, c.Heroes, c.Guns);
    engine::LogCapture log;
    ASSERT_TRUE(gen.GetBrawlDataForCampaignLocation(&loc, Input(), Rnd));
    EXPECT_EQ(gen.AvailableHeroesForBrawl().size(), c.WantHeroes);
    EXPECT_EQ(gen.AvailableGunsForBrawl().size(), c.WantGuns);
    EXPECT_EQ(log.Count(LogLevel::Error, BrawlDataGenerator::kSomethingWrong), c.Faults);
    EXPECT_EQ(log.Has(LogLevel::Error, std::string(BrawlDataGenerator::kNoLocationLists) +
                                           "CampaignLocation: Index: 2, SceneName: Map_Test"),
              c.Faults > 0);
  }
}

TEST_F(SetupTest, BotsThatCannotBeMadeAreLeftOutAndIdsStayConsecutive) {
  Def.BotNames.clear();
  // Thirty names for at most 20 bots mean the list is not refilled during the match, so the number
  // missing from it at the end is the number of names taken.
  for (int i = 0; i < 30; ++i) Def.BotNames.push_back("Bot" + std::to_string(i));
  BrawlDataGenerator gen(Def);
  // Two draws in three give the gun without a bullet; a failed bot is drawn
  // again at random, and only what fails again is left out.
  const CampaignLocation loc = Location(21, {100}, {"Rookie"}, {"Dud", "Bat", "Dud"});
  engine::LogCapture log;
  auto data = gen.GetBrawlDataForCampaignLocation(&loc, Input(), Rnd);
  ASSERT_TRUE(data);
  const std::vector<FBrawlHero> bots = Bots(*data);
  ASSERT_GT(bots.size(), 0u);
  ASSERT_LT(bots.size(), 20u);
  for (std::size_t i = 0; i < bots.size(); ++i) {
    EXPECT_EQ(bots[i].PlayerID, static_cast<int>(i) + 1);
    EXPECT_EQ(bots[i].Gun, Guns.Get("Bat"));
  }
  EXPECT_GT(CountStartingWith(log, std::string(BrawlDataGenerator::kNoBrawlHero) + "[Rookie, "), 0);
  EXPECT_EQ(gen.AvailableBotNames().size(), 30u - bots.size()) << "a bot that is not made takes no name";
}

TEST_F(SetupTest, APlayerWhoCannotBeSetUpGetsNoMatch) {
  struct Case {
    const char* Name;
    // A plain function pointer is enough, as the lambdas in the table capture nothing and get the
    // user as their argument.
    void (*Break)(User&);
    std::string Detail;
  };
  const Case cases[] = {
      {"hero not owned", [](User& u) { u.Inventory->ActiveHeroUID = "Scout"; }, " Hero: Scout, Gun: Carbine, Hat: Common1"},
      {"gun not owned", [](User& u) { u.Inventory->ActiveGunUID = "Bat"; }, " Hero: Rookie, Gun: Bat, Hat: Common1"},
      {"hat not owned", [](User& u) { u.Inventory->ActiveHatUID = "Epic1"; }, " Hero: Rookie, Gun: Carbine, Hat: Epic1"},
      {"no active hat", [](User& u) { u.Inventory->ActiveHatUID.clear(); }, " Hero: Rookie, Gun: Carbine, Hat: "},
      {"hero not in the configs",
       [](User& u) {
         u.Inventory->AddHero("Ghost", 1);
         u.Inventory->ActiveHeroUID = "Ghost";
       },
       " Hero: Ghost, Gun: Carbine, Hat: Common1"},
      {"gun without its bullet",
       [](User& u) {
         u.Inventory->AddGun("Dud", 1);
         u.Inventory->ActiveGunUID = "Dud";
       },
       " Hero: Rookie, Gun: Dud, Hat: Common1"},
      {"no inventory", [](User& u) { u.Inventory.reset(); }, " No inventory."},
  };
  for (bool bCampaign : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.Name << (bCampaign ? ", campaign" : ", free match"));
      // Each case damages the player, and one removes the inventory altogether. The fixture is set
      // up again so that the next case starts from a complete user and fails for its own reason
      // only.
      SetUp();
      c.Break(Player);
      BrawlDataGenerator gen(Def);
      const CampaignLocation loc = Location(5, {100});
      // A copy of the random generator's state from before the call. If the refused set-up had
      // drawn anything, the next number from Rnd would differ from the next one from this copy.
      const engine::Random before = Rnd;
      engine::LogCapture log;
      EXPECT_EQ(gen.GetBrawlDataForCampaignLocation(bCampaign ? &loc : nullptr, Input(), Rnd), nullptr);
      EXPECT_TRUE(log.Has(LogLevel::Error, std::string(BrawlDataGenerator::kNoPlayer) + c.Detail));
      EXPECT_TRUE(gen.AvailableHeroesForBrawl().empty()) << "refused before anything changed";
      // The level is still at its initial -1, so a later set-up with the same generator does not
      // take the lists for already loaded.
      EXPECT_EQ(gen.CurrentUserLevel(), -1);
      EXPECT_EQ(gen.AvailableBotNames().size(), Def.BotNames.size());
      EXPECT_EQ(engine::Random(before).NextU64(), Rnd.NextU64()) << "nothing drawn";
    }
  }
  EXPECT_EQ(BrawlDataGenerator(Def).GetBrawlDataForCampaignLocation(nullptr, FBrawlSetupInput{}, Rnd), nullptr)
      << "no user at all";
}

TEST_F(SetupTest, OneSeedGivesOneSetUp) {
  // Each call builds its own generator, because used names and loaded lists would otherwise carry
  // over and make two runs of one seed differ. Both matches draw from the same sequence, so an
  // extra draw in the campaign set-up would also change the free match.
  auto make = [this](uint64_t seed) {
    BrawlDataGenerator gen(Def);
    engine::Random rnd(seed);
    const CampaignLocation loc = Location(8, {40, 40});
    auto campaign = gen.GetBrawlDataForCampaignLocation(&loc, Input(), rnd);
    auto free = gen.GetBrawlDataForCampaignLocation(nullptr, Input(), rnd);
    std::string text;
    for (const auto* d : {campaign.get(), free.get()})
      for (const FBrawlHero& h : d->Players)
        text += h.Name + "/" + h.Hero->UID + "/" + h.Gun->UID + "/" + (h.Hat ? h.Hat->UID : "-") + "/" +
                std::to_string(h.HeroLevel) + "/" + std::to_string(h.GunLevel) + "/" +
                std::to_string(static_cast<int>(h.AIDiff)) + ";";
    return text;
  };
  EXPECT_EQ(make(7), make(7));
  // The text joins names, loadouts, levels and difficulties of two whole matches, which makes an
  // accidental match between two seeds very unlikely.
  EXPECT_NE(make(7), make(8));
}

}  // namespace
}  // namespace game::test
