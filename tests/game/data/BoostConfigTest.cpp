/*
 * Checks how BoostConfig chooses the skills to offer: which entries pass the level, active-count,
 * weapon and ownership filters, and how a weighted draw without replacement turns random numbers
 * into picks. Skill builds a record, AddEntry puts it in the table, and results are compared as
 * lists of UIDs, so their order counts too. ScriptedRandom takes the place of the random source,
 * which makes the picks predictable and shows the bound of each draw. The last test covers the
 * text form of a single boost.
 */
#include <gtest/gtest.h>

#include <deque>

#include "TableTestUtil.h"
#include "game/data/BoostConfig.h"

using namespace game;

namespace {

// The defaults give a type A skill open from level 0, held at most once and tied to no weapon, so
// a test names only what it varies.
BoostInfo Skill(std::string uid, int weight, BoostType type = BoostType::A, int unlock = 0, int maxAmount = 1,
                std::vector<GunType> weapons = {}) {
  BoostInfo b;
  b.UID = std::move(uid);
  b.Type = type;
  b.bSkill = true;
  b.Weight = weight;
  b.UnlockLevel = unlock;
  b.MaxAmount = maxAmount;
  b.WeaponType = std::move(weapons);
  return b;
}

std::vector<std::string> Ids(const std::vector<BoostConfig::EntryPtr>& v) {
  std::vector<std::string> out;
  for (const auto& b : v) out.push_back(b->UID);
  return out;
}

// Hands out the scripted draws in order and records the bound of each.
struct ScriptedRandom {
  // Needs at least as many values as the code under test draws, since front() on an empty deque is
  // undefined.
  std::deque<int> Draws;
  std::vector<int> Bounds;
  RandomBelow Fn() {
    // Captures this, so the ScriptedRandom must outlive the returned function; in return the test
    // can read Bounds after the call.
    return [this](int maxExclusive) {
      Bounds.push_back(maxExclusive);
      int r = Draws.front();
      Draws.pop_front();
      return r;
    };
  }
};

}  // namespace

TEST(BoostConfig, AvailableSkillsFilters) {
  BoostConfig cfg;
  BoostInfo passive = Skill("Passive", 5);
  passive.bSkill = false;
  AddEntry(cfg, passive);
  AddEntry(cfg, Skill("Early", 5));
  AddEntry(cfg, Skill("Late", 5, BoostType::A, 4));
  AddEntry(cfg, Skill("Active", 5, BoostType::D));
  AddEntry(cfg, Skill("Held", 5, BoostType::B, 0, 2));
  AddEntry(cfg, Skill("ShotgunOnly", 5, BoostType::C, 0, 1, {GunType::SHOTGUN}));
  AddEntry(cfg, Skill("Heavy", 0));  // weight 0 is available but never drawn

  OwnedSkills owned{{"Held", 2}};
  struct Case {
    int lvl, active;
    GunType gun;
    const OwnedSkills* owned;
    std::vector<std::string> want;
  };
  // Level 4 admits Late, whose unlock level is exactly 4. A rifle rules out ShotgunOnly, while
  // GunType::NONE filters no weapon. Passive is in no row because bSkill is false.
  const Case cases[] = {
      {1, 0, GunType::RIFFLE, nullptr, {"Early", "Active", "Held", "Heavy"}},
      {4, 0, GunType::SHOTGUN, nullptr, {"Early", "Late", "Active", "Held", "ShotgunOnly", "Heavy"}},
      {4, 3, GunType::NONE, nullptr, {"Early", "Late", "Held", "ShotgunOnly", "Heavy"}},  // no 4th active skill
      {1, 2, GunType::RIFFLE, &owned, {"Early", "Active", "Heavy"}},                      // Held twice of 2
  };
  for (const auto& c : cases)
    EXPECT_EQ(Ids(cfg.GetAvailableSkillsForLevel(c.lvl, c.active, c.gun, c.owned)), c.want)
        << "level " << c.lvl << " active " << c.active;

  // One held of two allowed is still below the limit, and a null map counts as nothing owned.
  OwnedSkills once{{"Held", 1}};
  EXPECT_FALSE(BoostConfig::IsLimitReached(Skill("Held", 1, BoostType::B, 0, 2), &once));
  EXPECT_FALSE(BoostConfig::IsLimitReached(Skill("Held", 1, BoostType::B, 0, 2), nullptr));
}

TEST(BoostConfig, FewAvailableSkillsAreOfferedWithoutDraw) {
  BoostConfig cfg;
  AddEntry(cfg, Skill("A1", 3));
  AddEntry(cfg, Skill("Zero", 0));
  AddEntry(cfg, Skill("B1", 1));
  ScriptedRandom rnd;
  // Three are wanted but only two have a weight above 0, so both come back in table order.
  auto got = cfg.GetRandomSkillsByWeight(rnd.Fn(), 3, 1, 0, GunType::NONE, nullptr);
  EXPECT_EQ(Ids(got), (std::vector<std::string>{"A1", "B1"}));
  EXPECT_TRUE(rnd.Bounds.empty());
}

TEST(BoostConfig, WeightedDrawWithoutReplacement) {
  BoostConfig cfg;
  AddEntry(cfg, Skill("W1", 1));
  AddEntry(cfg, Skill("W2", 2));
  AddEntry(cfg, Skill("W0", 0));
  AddEntry(cfg, Skill("W3", 3));
  AddEntry(cfg, Skill("W4", 4));
  // Cumulative sums 1, 3, 6, 10: r = 3 picks W3 (first sum above 3).
  // Then W1, W2, W4: sums 1, 3, 7; r = 0 picks W1. Then W2, W4: sums 2, 6; r = 5 picks W4.
  ScriptedRandom rnd;
  rnd.Draws = {3, 0, 5};
  auto got = cfg.GetRandomSkillsByWeight(rnd.Fn(), 3, 1, 0, GunType::NONE, nullptr);
  EXPECT_EQ(Ids(got), (std::vector<std::string>{"W3", "W1", "W4"}));
  // Each bound is the weight still in play: 10, then 10 - 3 = 7 without W3, then 7 - 1 = 6 without
  // W1.
  EXPECT_EQ(rnd.Bounds, (std::vector<int>{10, 7, 6}));

  // The top of the range picks the last remaining skill.
  ScriptedRandom top;
  top.Draws = {9};
  EXPECT_EQ(Ids(cfg.GetRandomSkillsByWeight(top.Fn(), 1, 1, 0, GunType::NONE, nullptr)),
            (std::vector<std::string>{"W4"}));
}

TEST(BoostConfig, HugeWeightsDoNotWrapTheTotal) {
  BoostConfig cfg;
  // This is the largest 32-bit int, so adding 5 and 5 would overflow. The first bound is expected
  // to stop at that maximum; once Big is taken, the total is 10 and r = 4 falls below Small's 5.
  AddEntry(cfg, Skill("Big", 0x7fffffff));
  AddEntry(cfg, Skill("Small", 5));
  AddEntry(cfg, Skill("Other", 5));
  ScriptedRandom rnd;
  rnd.Draws = {0x7ffffffe, 4};
  auto got = cfg.GetRandomSkillsByWeight(rnd.Fn(), 2, 1, 0, GunType::NONE, nullptr);
  EXPECT_EQ(Ids(got), (std::vector<std::string>{"Big", "Small"}));
  EXPECT_EQ(rnd.Bounds, (std::vector<int>{0x7fffffff, 10}));
}

TEST(BoostInfo, ToStringListsOnlyNonEmptySections) {
  BoostInfo b = Skill("Dash", 1);
  b.ImplUID = "HSpeed";
  b.UnlockLevel = 2;
  EXPECT_EQ(b.ToString(), "BoostInfo: [ UID: Dash Implementation: HSpeed UnlockLevel: 2\n  ]");
  b.FVals = {5, 1.5f};
  b.WeaponType = {GunType::RIFFLE};
  EXPECT_EQ(b.ToString(),
            "BoostInfo: [ UID: Dash Implementation: HSpeed UnlockLevel: 2\n FVals: [ 5,1.5, ] \n"
            "WeaponType: [ RIFFLE, ] \n ]");
}
