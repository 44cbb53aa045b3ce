/*
 * Exercises the player record and the parts it is built from: inventory, statistics, tasks, the
 * JSON form and the starting user made from onboarding data. Many inventory tests change a
 * UserInventory and then read both its state and the lines an EventRecorder collected, so the
 * order of events counts as well as their content. UserStats depends on the same inventory events
 * and has to be subscribed before the changes it should count. FullUser supplies the filled record
 * that the two User JSON tests write out and compare.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/formats/Json.h"
#include "game/data/OnboardingConfig.h"
#include "game/data/ServerRecords.h"
#include "game/data/TaskConfig.h"
#include "game/data/User.h"
#include "game/data/UserOnboarding.h"
#include "game/framework/IntEncryptor.h"

using namespace game;

namespace {

// Writes type, amount and cap, as in "SOFT 50/-1". Entries with a cap of -1 grow without a limit
// in these tests, while RATING 10/10 counts as full.
std::string Text(const Resource& r) {
  return ToString(r.Type) + " " + std::to_string(r.Amount) + "/" + std::to_string(r.MaxAmount);
}

// Records every inventory event as one line, in the order raised.
struct EventRecorder {
  std::vector<std::string> Lines;
  // Declared after Lines, so the connections are destroyed first and the lines they write to are
  // still there. The tests also declare the recorder after its inventory, which therefore outlives
  // it.
  std::vector<engine::ScopedConnection> Subs;

  // Anything done to the inventory before this point leaves no line, which is why the tests fill
  // it first. The handlers capture this, so a recorder must stay where it was built: in a copy or
  // a moved one they would still write to the old object.
  explicit EventRecorder(UserInventory& inv) {
    Subs.push_back(inv.OnResChangeEvent.Add([this](const Resource& Now, const Resource& Delta) {
      Lines.push_back("Res now " + Text(Now) + " delta " + Text(Delta));
    }));
    Subs.push_back(inv.OnNewHeroEvent.Add([this](const std::string& id) { Lines.push_back("Hero " + id); }));
    Subs.push_back(inv.OnNewGunEvent.Add([this](const std::string& id) { Lines.push_back("Gun " + id); }));
    Subs.push_back(inv.OnNewHatEvent.Add([this](const std::string& id) { Lines.push_back("Hat " + id); }));
    // The number is the count of entries in the cost list, not an amount, so an entry of zero is
    // counted too.
    Subs.push_back(inv.OnMakeTransactionEvent.Add([this](const ResourceList* ress, const Reward* reward, bool save) {
      Lines.push_back(std::string("Transaction costs ") + (ress ? std::to_string(ress->Data.size()) : "none") +
                      " reward " + (reward ? "yes" : "none") + " save " + (save ? "true" : "false"));
    }));
  }
};

UserInventory& WithSoft(UserInventory& inv, int amount) {
  inv.Add(Resource(ResType::SOFT, amount, -1));
  return inv;
}

}  // namespace

// Follows one transaction from start to end: 150 SOFT less the cost of 100 gives 50, and the
// reward of 20 then makes 70. Costs are taken before the reward is given, and the transaction
// event comes last, when the inventory already holds the result.
TEST(UserInventory, TransactionRaisesEventsInOrder) {
  UserInventory inv;
  WithSoft(inv, 150);
  inv.Add(Resource(ResType::RATING, 10, 10));  // a capped resource that is already full
  inv.AddHat("Hat7", 1);
  EventRecorder rec(inv);

  Reward reward;
  // The RATING entry carries no cap, but that does not lift the owned cap of 10. The 3 is lost and
  // raises no event.
  reward.Ress = {Resource(ResType::HARD, 5, -1), Resource(ResType::RATING, 3, -1), Resource(ResType::SOFT, 20, -1)};
  reward.Heroes = {"Knight"};
  reward.Guns = {"Rifle1"};
  reward.Hats = {"Hat7", "Crown"};  // Hat7 already owned
  reward.Boxes = {1};
  const ResourceList costs(std::vector<Resource>{Resource(ResType::SOFT, 100, -1), Resource(ResType::HARD, 0, -1)});
  EXPECT_TRUE(inv.MakeTransaction(&reward, &costs, true));

  // A new hero brings a default hat, its own identifier plus "Hat01", announced right after the
  // hero and before the guns. The box in the reward raises no line of its own. The last line says
  // 2 costs because the HARD 0 entry is still in the list.
  const std::vector<std::string> want = {
      "Res now SOFT 50/-1 delta SOFT -100/-1",  // HARD 0 is not owned: nothing to take, no event
      "Res now HARD 5/-1 delta HARD 5/-1",
      "Res now SOFT 70/-1 delta SOFT 20/-1",     // RATING was full: nothing
      "Hero Knight",
      "Hat KnightHat01",
      "Gun Rifle1",
      "Hat Crown",
      "Transaction costs 2 reward yes save true",
  };
  EXPECT_EQ(rec.Lines, want);
  // The first item of a kind becomes active and later ones leave it alone. Hat7 was owned before
  // the transaction, so neither KnightHat01 nor Crown takes its place.
  EXPECT_EQ(inv.ActiveHeroUID, "Knight");
  EXPECT_EQ(inv.ActiveGunUID, "Rifle1");
  EXPECT_EQ(inv.ActiveHatUID, "Hat7");
}

TEST(UserInventory, SingleCostFormAndEmptyTransaction) {
  UserInventory inv;
  WithSoft(inv, 150);
  EventRecorder rec(inv);

  // The casts pick the overload, since a bare nullptr would fit both pointer types. With neither
  // cost nor reward no event is raised, even when a save is asked for.
  inv.MakeTransaction(nullptr, static_cast<const ResourceList*>(nullptr), true);
  inv.MakeTransaction(nullptr, static_cast<const Resource*>(nullptr));
  EXPECT_TRUE(rec.Lines.empty());

  Reward reward;
  reward.Heroes = {"H1"};
  const Resource cost(ResType::SOFT, 100, -1);
  inv.MakeTransaction(&reward, &cost);  // the single-cost form never asks for a server save
  EXPECT_EQ(rec.Lines, (std::vector<std::string>{"Res now SOFT 50/-1 delta SOFT -100/-1", "Hero H1", "Hat H1Hat01",
                                                 "Transaction costs 1 reward yes save false"}));
}

TEST(UserInventory, RemoveMoreThanOwnedChangesNothing) {
  UserInventory inv;
  EXPECT_FALSE(inv.RemoveRes(Resource(ResType::SOFT, 1, -1)));  // no Ress at all
  WithSoft(inv, 40);
  EventRecorder rec(inv);
  // Removal is all or nothing: asking for 100 of 40 leaves the 40 in place instead of taking it
  // down to zero.
  EXPECT_FALSE(inv.RemoveRes(Resource(ResType::SOFT, 100, -1)));
  EXPECT_EQ(inv.GetRes(ResType::SOFT)->Amount, 40);
  EXPECT_FALSE(inv.RemoveRes(Resource(ResType::HARD, 1, -1)));
  EXPECT_TRUE(rec.Lines.empty());
}

// A price that is not covered in full buys nothing: no cost taken, no
// reward given, no event (so no save either).
TEST(UserInventory, UncoveredTransactionIsRefusedWhole) {
  struct Case {
    const char* what;
    std::vector<Resource> costs;
  };
  // Costs must be summed by type before they are compared: each 60 fits into 100, but together
  // they make 120. In the last row three times INT32_MAX is 6442450941, so a 32-bit total would
  // already overflow at the second entry.
  const Case cases[] = {
      {"more than owned", {{ResType::SOFT, 101, -1}}},
      {"a type not owned", {{ResType::SOFT, 10, -1}, {ResType::HARD, 1, -1}}},
      {"entries of one type together exceed it", {{ResType::SOFT, 60, -1}, {ResType::SOFT, 60, -1}}},
      {"many entries whose sum passes the int range",
       std::vector<Resource>(3, Resource(ResType::SOFT, INT32_MAX, -1))},
  };
  // Each row gets a fresh inventory, recorder and log, so the warning count of one belongs to that
  // refusal alone.
  for (const auto& c : cases) {
    UserInventory inv;
    WithSoft(inv, 100);
    EventRecorder rec(inv);
    engine::LogCapture log;
    Reward reward;
    reward.Heroes = {"H1"};
    // The reward holds a resource as well as a hero. Had any part of it been given before the
    // check, the recorder would show a line.
    reward.Ress = {Resource(ResType::XP, 5, -1)};
    const ResourceList costs(c.costs);
    EXPECT_FALSE(inv.MakeTransaction(&reward, &costs, true)) << c.what;
    EXPECT_EQ(inv.GetRes(ResType::SOFT)->Amount, 100) << c.what;
    EXPECT_FALSE(inv.HasHero("H1")) << c.what;
    EXPECT_TRUE(rec.Lines.empty()) << c.what;
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1) << c.what;
  }
  UserInventory inv;
  WithSoft(inv, 100);
  const Resource cost(ResType::SOFT, 101, -1);
  EXPECT_FALSE(inv.MakeTransaction(nullptr, &cost));  // the single-cost form too
  EXPECT_EQ(inv.GetRes(ResType::SOFT)->Amount, 100);
}

TEST(UserInventory, AddItemRejectsBlankAndOwned) {
  UserInventory inv;
  ASSERT_TRUE(inv.AddHero("H1", 3));
  ASSERT_TRUE(inv.AddGun("G1", 1));
  EventRecorder rec(inv);
  struct Case {
    const char* what;
    // A pointer to member lets one table drive the hero, gun and hat methods, which share this
    // signature.
    bool (UserInventory::*add)(const std::string&, std::int32_t);
    std::string uid;
  };
  // H1Hat01 was not added by name: it came with hero H1, so adding it again is refused like any
  // other owned item.
  const Case cases[] = {
      {"owned hero", &UserInventory::AddHero, "H1"},   {"spaces", &UserInventory::AddHero, "   "},
      {"empty", &UserInventory::AddHero, ""},          {"tab", &UserInventory::AddGun, "\t"},
      {"owned gun", &UserInventory::AddGun, "G1"},     {"owned default hat", &UserInventory::AddHat, "H1Hat01"},
  };
  for (const auto& c : cases) EXPECT_FALSE((inv.*c.add)(c.uid, 1)) << c.what;
  EXPECT_TRUE(rec.Lines.empty());
  // The table tried to add H1 again with level 1, which must not overwrite the 3 it was first
  // added with.
  EXPECT_EQ(inv.GetHero("H1")->I, 3);   // an owned hero keeps its level
  EXPECT_EQ(inv.GetHero("h1"), nullptr);  // identifiers are case-sensitive
}

TEST(UserInventory, FirstItemsBecomeActive) {
  UserInventory inv;
  // A kind that was never added has no list at all, which is not the same as an empty list.
  // Callers must test the optional before they use it.
  EXPECT_FALSE(inv.HeroesUIDs().has_value());
  EXPECT_TRUE(inv.AddHero("H1", 1));
  EXPECT_TRUE(inv.AddHero("H2", 1));
  EXPECT_EQ(inv.ActiveHeroUID, "H1");
  EXPECT_EQ(inv.ActiveHatUID, "H1Hat01");
  EXPECT_EQ(*inv.HeroesUIDs(), (std::vector<std::string>{"H1", "H2"}));
  EXPECT_EQ(*inv.HatsUIDs(), (std::vector<std::string>{"H1Hat01", "H2Hat01"}));
  EXPECT_FALSE(inv.GunsUIDs().has_value());

  // Upgrades change the owned entry, raise nothing and miss unknown items.
  EventRecorder rec(inv);
  // The number is added to the level, not put in its place: H2 starts at 1 and 1 + 4 = 5. An
  // unknown item gives null, so the result has to be checked.
  ASSERT_NE(inv.UpgradeHero("H2", 4), nullptr);
  EXPECT_EQ(inv.GetHero("H2")->I, 5);
  EXPECT_EQ(inv.UpgradeGun("G?", 1), nullptr);
  EXPECT_TRUE(rec.Lines.empty());
}

TEST(UserInventory, HasAndGetRes) {
  UserInventory none;
  EXPECT_FALSE(none.GetRes(ResType::SOFT).has_value());
  UserInventory inv;
  WithSoft(inv, 10);
  struct Case {
    const UserInventory* inv;
    const Resource* cost;
    bool want;
  };
  const Resource hard0(ResType::HARD, 0, -1), hard5(ResType::HARD, 5, -1), soft10(ResType::SOFT, 10, -1),
      soft11(ResType::SOFT, 11, -1);
  // No cost is covered by any inventory, and so is an amount of zero, even where no resource was
  // ever added. An exact match is enough: 10 covers 10 but not 11.
  const Case cases[] = {
      {&none, nullptr, true}, {&none, &hard0, true}, {&none, &hard5, false},
      {&inv, &hard5, false},  {&inv, &soft10, true}, {&inv, &soft11, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.inv->Has(c.cost), c.want) << (c.cost ? c.cost->ToString() : "no cost");
  // Once a resource list exists, a type missing from it gives a NONE entry of 0/0. Only an
  // inventory without a list gives nullopt, so having a value does not prove that the type is
  // owned.
  EXPECT_EQ(*inv.GetRes(ResType::XP), Resource(ResType::NONE, 0, 0));
}

TEST(UserStats, CountsBattlesAdsAndSpending) {
  UserStats stats;
  UserInventory inv;
  // Spending is seen only through the inventory's events, so this must come before the first
  // change below.
  stats.SubscibeOnInventoryEvents(inv);
  stats.BattleEnd(BattleStats{BattleResult::DRAW, 3});
  stats.BattleEnd(BattleStats{BattleResult::WIN, 0});
  stats.BattleEnd(BattleStats{BattleResult::DEFEAT, 1});
  EXPECT_EQ(stats.Draws(), 1);
  EXPECT_EQ(stats.Wins(), 1);
  EXPECT_EQ(stats.Defeats(), 1);
  EXPECT_EQ(stats.Kills(), 4);
  EXPECT_EQ(stats.TotalBattles(), 3);

  inv.Add(Resource(ResType::HARD, 50, -1));  // gaining counts nothing
  inv.Add(Resource(ResType::SOFT, 500, -1));
  const Resource gems(ResType::HARD, 30, -1);
  // HARD goes into the gem count and SOFT into the gold count. One is spent here by a transaction
  // and the other by a plain RemoveRes, and both must be counted.
  inv.MakeTransaction(nullptr, &gems);
  inv.RemoveRes(Resource(ResType::SOFT, 120, -1));
  inv.RemoveRes(Resource(ResType::SOFT, 9999, -1));  // not covered: no event, not counted
  EXPECT_EQ(stats.SpentGems(), 30);
  EXPECT_EQ(stats.SpentGold(), 120);

  stats.IncrementWatchAds(false);
  stats.IncrementWatchAds(true);
  EXPECT_EQ(stats.WatchedAds(), 1);
}

TEST(Task, RewardScalesWithGoal) {
  struct Case {
    IntInt range;
    int goal;
    Resource possible;
    int want;
  };
  // The reward moves from Amount to MaxAmount as the goal moves through the range: goal 19 of
  // 10..20 gives 100 + 9 * 100 / 10 = 190. With 100 and 50 the middle goal gives 75, which the
  // clamp then lowers to 50. An exact proportion in the INT32_MAX - 1 row would give one less than
  // the expected value, so precision is limited at that size.
  const Case cases[] = {
      {{10, 20}, 15, {ResType::SOFT, 100, 200}, 150},
      {{10, 20}, 10, {ResType::SOFT, 100, 200}, 100},
      {{10, 20}, 19, {ResType::SOFT, 100, 200}, 190},
      {{10, 10}, 10, {ResType::HARD, 7, 50}, 7},     // one-value range: the low reward
      {{10, 20}, 15, {ResType::SOFT, 100, 50}, 50},  // MaxAmount below Amount wins the clamp
      {{0, 4}, 1, {ResType::SOFT, 0, 2}, 0},         // 0.5 rounds to the even neighbour
      {{0, 4}, 3, {ResType::SOFT, 0, 2}, 2},         // 1.5 rounds to the even neighbour
      // Far-apart values of a bad config: no overflow, the clamp still holds.
      {{INT32_MIN, INT32_MAX}, INT32_MAX - 1, {ResType::SOFT, INT32_MIN, INT32_MAX}, INT32_MAX},
      {{INT32_MIN, INT32_MAX}, INT32_MIN, {ResType::SOFT, -2'000'000'000, 2'000'000'000}, -2'000'000'000},
  };
  for (const auto& c : cases) {
    Task t;
    // The list has a single entry, so whatever the task draws, the choice of reward is fixed.
    const auto r = t.GenerateReward(c.goal, c.range, {c.possible});
    ASSERT_TRUE(r.has_value());
    // MaxAmount only serves as the upper end for the calculation; the finished reward has -1
    // there.
    EXPECT_EQ(*r, Resource(c.possible.Type, c.want, -1)) << c.range.I1 << ".." << c.range.I2 << " goal " << c.goal;
  }
  Task t;
  // With nothing to choose from there is no reward, and the optional stays empty.
  EXPECT_FALSE(t.GenerateReward(1, {0, 4}, {}).has_value());
}

TEST(Task, NewTaskDrawsGoalInRange) {
  TaskLevel level;
  level.Goal = IntInt(10, 20);
  level.PossibleReward = {Resource(ResType::SOFT, 100, 200)};
  // The upper end of the goal range is excluded, so goals run from 10 to 19. The reward must
  // follow the goal that was drawn: 13 gives 100 + 3 * 10 = 130.
  for (std::uint32_t seed = 0; seed < 50; ++seed) {
    Task t("T", level.Goal, level.PossibleReward, seed);
    ASSERT_TRUE(t.Progress.has_value());
    EXPECT_EQ(t.Progress->I1, 0);
    EXPECT_GE(t.Progress->I2, 10);
    EXPECT_LT(t.Progress->I2, 20);
    EXPECT_EQ(t.Reward->Amount, 100 + (t.Progress->I2 - 10) * 10);
    EXPECT_FALSE(t.Consumed);
    EXPECT_EQ(t.Level, 0);
    EXPECT_FALSE(t.AdditionalInfo.has_value());
  }
  // With both ends equal, excluding the upper one would leave no value to draw. The task must take
  // 10 as its goal and the low reward.
  level.Goal = IntInt(10, 10);
  Task single("T", level);
  EXPECT_EQ(single.UID, "T");
  EXPECT_EQ(single.Progress->I2, 10);
  EXPECT_EQ(single.Reward->Amount, 100);
}

TEST(Task, ProgressAndClaim) {
  Task t;
  EXPECT_FALSE(t.UpdateProgress(1, false));  // no progress at all
  t.Progress = IntInt(7, 10);
  t.Reward = Resource(ResType::SOFT, 40, -1);
  EXPECT_EQ(t.ClaimReward(), nullptr);
  // With true the number is the new progress itself, with false it is added. Progress never goes
  // back, so setting 5 over 7 is refused.
  EXPECT_FALSE(t.UpdateProgress(5, true));
  EXPECT_EQ(t.Progress->I1, 7);
  // Adding zero returns true, so the result means that the update was accepted, not that the
  // number changed.
  EXPECT_TRUE(t.UpdateProgress(0, false));
  EXPECT_TRUE(t.UpdateProgress(8, true));
  EXPECT_EQ(t.Progress->I1, 8);
  // 8 + 5 would be 13, which is cut to the goal of 10. From then on both forms of update are
  // refused.
  EXPECT_TRUE(t.UpdateProgress(5, false));
  EXPECT_EQ(t.Progress->I1, 10);  // capped at the goal
  EXPECT_TRUE(t.Done());
  EXPECT_FALSE(t.UpdateProgress(1, false));
  EXPECT_FALSE(t.UpdateProgress(20, true));
  Resource* claimed = t.ClaimReward();
  ASSERT_EQ(claimed, &*t.Reward);  // the task's own reward, not a copy
  EXPECT_TRUE(t.Consumed);
  EXPECT_EQ(t.ClaimReward(), nullptr);  // paid once: a second claim gives nothing
  EXPECT_EQ(t.Reward->Amount, 40);

  // A task read back already consumed gives nothing either.
  auto read = engine::Json::FromJson<Task>(engine::Json::ToJson(t));
  // Consumed has to travel in the JSON text: without it a reward could be claimed again after
  // loading.
  ASSERT_TRUE(read.has_value());
  EXPECT_TRUE(read->Done());
  EXPECT_EQ(read->ClaimReward(), nullptr);
}

// Task draws come from each task's own engine generator: a seed repeats a
// task, and making tasks never moves the engine's shared (match-seeding)
// stream.
TEST(Task, DrawsRepeatBySeedAndLeaveTheSharedStreamAlone) {
  const IntInt goal(1, 1000);
  const std::vector<Resource> rewards = {{ResType::SOFT, 1, 100}, {ResType::HARD, 1, 100}, {ResType::XP, 1, 100}};
  for (std::uint32_t seed : {0u, 7u, 123456u}) {
    // Both tasks get the same seed, so goal, reward type and amount must all agree.
    Task a("T", goal, rewards, seed), b("T", goal, rewards, seed);
    EXPECT_EQ(a.Progress->I2, b.Progress->I2);
    EXPECT_EQ(a.Reward, b.Reward);
  }
  // A copy of the shared generator, taken before the loop. If anything in the loop drew from the
  // shared one, the next numbers of the two would no longer match.
  engine::Random before = engine::Random::Global();
  for (int i = 0; i < 20; ++i) {
    Task unseeded("T", goal, rewards);
    Task fromJson;
    IntEncryptor masked(i);
    EXPECT_EQ(masked.Value(), i);
  }
  EXPECT_EQ(engine::Random::Global().NextU64(), before.NextU64());
}

TEST(User, NewUserShape) {
  User u;
  EXPECT_EQ(u.UID, 0);
  EXPECT_EQ(u.Level(), 0);
  // Statistics and campaign progress exist from the start, but the inventory and task progress are
  // null until someone creates them, as FullUser does.
  ASSERT_NE(u.Stats, nullptr);
  ASSERT_NE(u.CampaignProgress, nullptr);
  EXPECT_EQ(*u.CampaignProgress, CampaignProgress{});
  EXPECT_EQ(u.Inventory, nullptr);
  EXPECT_EQ(u.TaskProgress, nullptr);
  u.SetLevel(4);
  u.LevelUp();
  EXPECT_EQ(u.Level(), 5);
  // Searching backwards from position 0 can only match at the very start, so this compares the
  // beginning of the text and ignores the rest.
  EXPECT_EQ(u.ToString().rfind("USER: ID: 0 Name: \nINVENTORY:", 0), 0u);
}

namespace {

// Gives the fields values that differ from their neighbours, such as 1 to 7 through the
// statistics, so that two members swapped in the JSON code show up. A new field of the record
// should be filled here too, or the round trip will not notice its loss.
std::shared_ptr<User> FullUser() {
  auto u = std::make_shared<User>();
  u->UID = 123456789012345;
  u->Password = "pw";
  u->Name = "Warrior#7";
  u->GoogleGamerID = "g-1";
  u->SetLevel(7);
  u->Inventory = std::make_shared<UserInventory>();
  u->Inventory->AddHero("H1", 2);
  u->Inventory->AddGun("G1", 3);
  u->Inventory->Add(Resource(ResType::HARD, 12, -1));
  u->Inventory->Add(Resource(ResType::RATING, 4, 100));
  u->Stats->SetWins(1);
  u->Stats->SetDraws(2);
  u->Stats->SetDefeats(3);
  u->Stats->SetKills(4);
  u->Stats->SetSpentGold(5);
  u->Stats->SetSpentGems(6);
  u->Stats->SetWatchedAds(7);
  u->CampaignProgress->Campaign = 1;
  u->CampaignProgress->Chapter = 2;
  u->CampaignProgress->Location = 3;
  u->TaskProgress = std::make_shared<TaskProgress>();
  Task t;
  t.UID = "KILL";
  // Progress equal to the goal makes the task done, which the JSON tests rely on.
  t.Progress = IntInt(3, 3);
  t.Reward = Resource(ResType::SOFT, 50, -1);
  t.AdditionalInfo = std::vector<std::string>{"VIP"};
  t.Level = 2;
  u->TaskProgress->DailyTask.push_back(t);
  return u;
}

// Sorted, so the comparison depends on which members exist and not on their order in the text.
std::vector<std::string> Keys(const nlohmann::json& j) {
  std::vector<std::string> k;
  for (auto it = j.begin(); it != j.end(); ++it) k.push_back(it.key());
  std::sort(k.begin(), k.end());
  return k;
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

TEST(User, JsonMemberNamesAreTheFormat) {
  const auto u = FullUser();
  const auto j = nlohmann::json::parse(engine::Json::ToJson(*u));
  // The whole set of names is compared, so an added member fails the test just as a missing or
  // renamed one does.
  EXPECT_EQ(Keys(j), Sorted({"UID", "Password", "Name", "GoogleGamerID", "Inventory", "TaskProgress", "Stats",
                             "CampaignProgress", "Level"}));
  EXPECT_EQ(Keys(j["Inventory"]), Sorted({"Heroes", "Guns", "Hats", "Ress", "ActiveHeroUID", "ActiveGunUID",
                                          "ActiveHatUID", "HeroesUIDs", "GunsUIDs", "HatsUIDs"}));
  EXPECT_EQ(Keys(j["Stats"]), Sorted({"Wins", "Draws", "Defeats", "Kills", "SpentGold", "SpentGems", "WatchedAds",
                                      "TotalBattles"}));
  EXPECT_EQ(Keys(j["CampaignProgress"]), Sorted({"Campaign", "Chapter", "Location"}));
  EXPECT_EQ(Keys(j["TaskProgress"]), Sorted({"DailyTask", "DailyGeneratedTime"}));
  EXPECT_EQ(Keys(j["TaskProgress"]["DailyTask"][0]),
            Sorted({"UID", "Progress", "Reward", "Consumed", "AdditionalInfo", "Level", "Done"}));
  EXPECT_EQ(j["Level"], 7);
  EXPECT_EQ(j["UID"], 123456789012345);
  // Not a stored number but the sum of wins, draws and defeats: 1 + 2 + 3.
  EXPECT_EQ(j["Stats"]["TotalBattles"], 6);
  // HARD was added first, so it is entry 0. The number is part of the saved format: changing the
  // value of an enumerator would change what existing text means.
  EXPECT_EQ(j["Inventory"]["Ress"]["Data"][0]["Type"], 2);  // enumerations as numbers
  EXPECT_EQ(j["Inventory"]["Heroes"][0], (nlohmann::json{{"S", "H1"}, {"I", 2}}));
  EXPECT_EQ(j["Inventory"]["HatsUIDs"], (nlohmann::json{"H1Hat01"}));
  EXPECT_EQ(j["TaskProgress"]["DailyTask"][0]["Done"], true);
  // FullUser never sets this time, so the default value is what gets written.
  EXPECT_EQ(j["TaskProgress"]["DailyGeneratedTime"], "0001-01-01T00:00:00");

  // A fresh inventory keeps its absent lists absent.
  UserInventory empty;
  const auto e = nlohmann::json::parse(engine::Json::ToJson(empty));
  // The record is const here, so indexing cannot create a missing member: the absent lists have to
  // be written out as null.
  EXPECT_TRUE(e["Heroes"].is_null());
  EXPECT_TRUE(e["Ress"].is_null());
  EXPECT_TRUE(e["HeroesUIDs"].is_null());
}

TEST(User, JsonRoundTripKeepsEveryFieldAndIgnoresReadOnly) {
  const auto u = FullUser();
  auto j = nlohmann::json::parse(engine::Json::ToJson(*u));
  // Read-only members in the text must not leak into the record.
  j["Stats"]["TotalBattles"] = 999;
  // These edits contradict the stored data, which says 6 battles, the single hero H1 and a
  // finished task. After reading, the values must again come from that data.
  j["Inventory"]["HeroesUIDs"] = {"X", "Y"};
  j["TaskProgress"]["DailyTask"][0]["Done"] = false;

  std::string error;
  auto read = engine::Json::FromJson<User>(j.dump(), &error);
  // Stops the test here if reading failed, since the lines below use the value without a check.
  ASSERT_TRUE(read.has_value()) << error;
  const User& back = *read;
  EXPECT_EQ(back.UID, u->UID);
  EXPECT_EQ(back.Password, "pw");
  EXPECT_EQ(back.Name, "Warrior#7");
  EXPECT_EQ(back.GoogleGamerID, "g-1");
  EXPECT_EQ(back.Level(), 7);
  ASSERT_NE(back.Stats, nullptr);
  EXPECT_EQ(back.Stats->Wins(), 1);
  EXPECT_EQ(back.Stats->Draws(), 2);
  EXPECT_EQ(back.Stats->Defeats(), 3);
  EXPECT_EQ(back.Stats->Kills(), 4);
  EXPECT_EQ(back.Stats->SpentGold(), 5);
  EXPECT_EQ(back.Stats->SpentGems(), 6);
  EXPECT_EQ(back.Stats->WatchedAds(), 7);
  EXPECT_EQ(back.Stats->TotalBattles(), 6);
  EXPECT_EQ(*back.CampaignProgress, *u->CampaignProgress);
  ASSERT_NE(back.Inventory, nullptr);
  EXPECT_EQ(*back.Inventory->HeroesUIDs(), (std::vector<std::string>{"H1"}));
  EXPECT_EQ(back.Inventory->GetGun("G1")->I, 3);
  EXPECT_EQ(back.Inventory->Ress, u->Inventory->Ress);
  EXPECT_EQ(back.Inventory->ActiveHeroUID, "H1");
  EXPECT_EQ(back.Inventory->ActiveGunUID, "G1");
  EXPECT_EQ(back.Inventory->ActiveHatUID, "H1Hat01");
  // The postfix is not among the JSON members, so a record that was read must have it from its own
  // default.
  EXPECT_EQ(back.Inventory->HAT_DEFAULT_POSTFIX, "Hat01");
  ASSERT_NE(back.TaskProgress, nullptr);
  ASSERT_EQ(back.TaskProgress->DailyTask.size(), 1u);
  const Task& t = back.TaskProgress->DailyTask[0];
  EXPECT_EQ(t.UID, "KILL");
  EXPECT_EQ(t.Progress, IntInt(3, 3));
  EXPECT_TRUE(t.Done());
  EXPECT_EQ(t.Reward, Resource(ResType::SOFT, 50, -1));
  EXPECT_EQ(t.AdditionalInfo, std::vector<std::string>{"VIP"});
  EXPECT_EQ(t.Level, 2);
  // The text read back writes the same text again.
  EXPECT_EQ(nlohmann::json::parse(engine::Json::ToJson(back)), nlohmann::json::parse(engine::Json::ToJson(*u)));
}

TEST(ServerRecords, FieldOnlyShapes) {
  const auto auth = engine::JsonUtility::FromJson<AuthData>(R"({"ID":42,"Password":"s3"})");
  ASSERT_TRUE(auth.has_value());
  EXPECT_EQ(auth->ID, 42);
  EXPECT_EQ(auth->Password, "s3");
  // The text has no Hats member. Reading still succeeds and leaves that list empty.
  const auto hg = engine::JsonUtility::FromJson<HeroesAndGuns>(R"({"Heroes":[{"S":"H","I":4}],"Guns":[]})");
  ASSERT_TRUE(hg.has_value());
  ASSERT_EQ(hg->Heroes.size(), 1u);
  EXPECT_EQ(hg->Heroes[0], StrInt("H", 4));
  EXPECT_TRUE(hg->Hats.empty());
  const auto b = nlohmann::json::parse(engine::JsonUtility::ToJson(BattleStats{BattleResult::DEFEAT, 5}));
  EXPECT_EQ(b, (nlohmann::json{{"Result", 2}, {"Kills", 5}}));
  const auto up = engine::JsonUtility::FromJson<UpdateUserData>(R"({"HasCompletedAchievements":true})");
  ASSERT_TRUE(up.has_value());
  EXPECT_TRUE(up->HasCompletedAchievements);
  const auto row = nlohmann::json::parse(engine::Json::ToJson(LeaderboardEntry{3, "Ann", 1200}));
  EXPECT_EQ(row, (nlohmann::json{{"Position", 3}, {"UserName", "Ann"}, {"Value", 1200}}));
}

TEST(NewUser, StartsFromOnboarding) {
  OnboardingConfig onboarding;
  // The unknown hero stands between two known ones, to show that it is skipped and that H2 after
  // it is still added.
  onboarding.Heroes = {"H1", "Ghost", "H2"};
  onboarding.Guns = {"G1"};
  onboarding.Resources = {Resource(ResType::SOFT, 100, -1), Resource(ResType::SOFT, 50, -1)};
  const FHasItem hasHero = [](const std::string& id) { return id != "Ghost"; };
  const FHasItem hasGun = [](const std::string&) { return true; };

  engine::LogCapture log;
  const auto user = GenerateNewUser(&onboarding, hasHero, hasGun);
  ASSERT_NE(user, nullptr);
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Unable to set Hero UID! No such hero exists: Ghost"));
  // Just the one error for Ghost: the rest of the onboarding data must load without complaint.
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
  // A generated user starts with -1, unlike a default-constructed one, which has 0.
  EXPECT_EQ(user->UID, -1);
  EXPECT_EQ(user->Level(), 1);
  EXPECT_EQ(user->Name, "Warrior");
  const auto& inv = *user->Inventory;
  EXPECT_EQ(*inv.HeroesUIDs(), (std::vector<std::string>{"H1", "H2"}));
  EXPECT_EQ(inv.ActiveHeroUID, "H1");
  EXPECT_EQ(inv.ActiveHatUID, "H1Hat01");
  EXPECT_EQ(inv.ActiveGunUID, "G1");
  EXPECT_EQ(inv.GetRes(ResType::SOFT)->Amount, 150);  // repeated types merge
}

TEST(NewUser, MissingDataIsLogged) {
  {
    // The block ends this capture before the next one starts, so the messages of the two calls
    // stay apart.
    engine::LogCapture log;
    EXPECT_EQ(GenerateNewUser(nullptr, {}, {}), nullptr);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Unable to get Onboarding Inventory!"));
  }
  engine::LogCapture log;
  OnboardingConfig onboarding;
  onboarding.Heroes = {"H1"};
  // H1 is configured, but without a function to look it up it cannot be confirmed, so it is not
  // added. The call still returns an inventory, unlike the one without any onboarding data.
  const auto inv = GetOnboardingInventory(&onboarding, /*hero config not loaded*/ {}, {});
  ASSERT_NE(inv, nullptr);
  EXPECT_FALSE(inv->HeroesUIDs().has_value());
  EXPECT_FALSE(inv->Ress.has_value());
  // All three messages come from the same call: one missing part does not stop the others from
  // being checked.
  for (const char* m : {"Heroes data is missing", "Guns data is missing", "Resources data is missing"})
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, m)) << m;
}
