/*
 * Pins down the arithmetic, ordering and text forms of the small value types that carry game
 * currency: single resources, lists of them, rewards, requirements and the enum names they print
 * with. Most resource tests run a table of rows through one call, then check both the returned
 * value and the state left behind, because the two can differ in meaning. The list tests build on
 * the single-resource rules for caps and saturation, reached through merging. Tests share no
 * objects, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/data/Enums.h"
#include "game/data/Requirements.h"
#include "game/data/Resource.h"
#include "game/data/Reward.h"

using namespace game;

// A cap applies only when MaxAmount is above zero. In these rows a true result goes with a changed
// amount: 90/100 plus 50 stores 100 and returns true although only 10 fitted, while 100/100 plus 5
// returns false.
TEST(Resource, AddRespectsCapUnlessOverflowOrUncapped) {
  struct Case {
    Resource start;
    int add;
    bool overflow;
    int wantAmount;
    bool wantResult;
  };
  const Case cases[] = {
      {{ResType::SOFT, 90, 100}, 50, false, 100, true},   // clamped to the cap
      {{ResType::SOFT, 100, 100}, 5, false, 100, false},  // already full
      {{ResType::SOFT, 100, 100}, 5, true, 105, true},    // overflow ignores the cap
      {{ResType::SOFT, 90, 0}, 50, false, 140, true},     // 0: no cap
      {{ResType::SOFT, 90, -1}, 50, false, 140, true},    // -1: no cap
      {{ResType::SOFT, 120, 100}, -30, false, 120, false},  // above the cap counts as full
  };
  for (const auto& c : cases) {
    // Add changes its object, so each row works on a copy and keeps the start value for the
    // failure text and the cap check.
    Resource r = c.start;
    EXPECT_EQ(r.Add(c.add, c.overflow), c.wantResult) << r.ToString();
    EXPECT_EQ(r.Amount, c.wantAmount) << c.start.ToString() << " + " << c.add;
    // The cap itself must stay as it was, even when overflow lifts Amount to 105 of 100.
    EXPECT_EQ(r.MaxAmount, c.start.MaxAmount);
  }
}

// State carries over between the calls here: 90 plus 50 is clamped to 100, the next 5 are refused
// because the entry is full, and the same 5 go through with overflow, ending at 105.
TEST(Resource, AddTwiceAgainstCap) {
  Resource r(ResType::SOFT, 90, 100);
  EXPECT_TRUE(r.Add(50, false));
  EXPECT_FALSE(r.Add(5, false));
  EXPECT_EQ(r.Amount, 100);
  EXPECT_TRUE(r.Add(5, true));
  EXPECT_EQ(r.Amount, 105);
}

// Remove takes what is there and returns that figure, so left plus taken equals start in each row:
// taking 5 from 3 leaves 0 and reports 3. Callers must use the result, not the amount they asked
// for.
TEST(Resource, RemoveNeverGoesBelowZeroAndReportsTaken) {
  struct Case {
    int start, remove, left, taken;
  };
  const Case cases[] = {{3, 5, 0, 3}, {10, 4, 6, 4}, {0, 1, 0, 0}, {7, 7, 0, 7}};
  for (const auto& c : cases) {
    Resource r(ResType::HARD, c.start, -1);
    EXPECT_EQ(r.Remove(c.remove), c.taken);
    EXPECT_EQ(r.Amount, c.left);
  }
}

// The text has the form type, amount, slash, cap. A default-constructed resource is NONE with 0/0,
// which other tests rely on as the empty value.
TEST(Resource, ToStringUsesMemberName) {
  EXPECT_EQ(Resource(ResType::ADS_FREE, 1, -1).ToString(), "Resource [ADS_FREE 1/-1]");
  EXPECT_EQ(Resource().ToString(), "Resource [NONE 0/0]");
}

// CopyOf takes a pointer but returns a value, so a null source yields the default resource and
// callers need no null check.
TEST(Resource, CopyOfAbsentIsEmpty) {
  EXPECT_EQ(Resource::CopyOf(nullptr), Resource(ResType::NONE, 0, 0));
  Resource src(ResType::XP, 4, 9);
  EXPECT_EQ(Resource::CopyOf(&src), src);
}

TEST(Resource, CompareToOrdersByTypeThenAmount) {
  Resource soft20(ResType::SOFT, 20, -1), soft100(ResType::SOFT, 100, -1), hard5(ResType::HARD, 5, -1);
  // Any resource ranks after an absent one.
  EXPECT_EQ(soft20.CompareTo(nullptr), 1);
  EXPECT_EQ(soft20.CompareTo(soft100), -1);
  EXPECT_EQ(soft100.CompareTo(soft20), 1);
  // The cap plays no part in the order: 20/-1 and 20/7 compare as equal.
  EXPECT_EQ(soft20.CompareTo(Resource(ResType::SOFT, 20, 7)), 0);
  EXPECT_EQ(hard5.CompareTo(soft100), 1);  // type wins over amount

  std::vector<Resource> v{hard5, soft100, soft20};
  // std::sort needs a strict ordering, so only a negative result counts as less; accepting 0 as
  // well would break its contract for equal elements.
  std::sort(v.begin(), v.end(), [](const Resource& a, const Resource& b) { return a.CompareTo(b) < 0; });
  EXPECT_EQ(v, (std::vector<Resource>{soft20, soft100, hard5}));
}

// Get hands out a pointer into Data, not a copy, so a write through it changes the list. With two
// SOFT entries the earlier one is found, and a type that is not held gives null.
TEST(ResourceList, GetReturnsTheEntryItself) {
  ResourceList list;
  list.Data = {{ResType::SOFT, 1, -1}, {ResType::HARD, 2, -1}, {ResType::SOFT, 3, -1}};
  // Stops the test here on null, since the next line dereferences the same result.
  ASSERT_NE(list.Get(ResType::SOFT), nullptr);
  EXPECT_EQ(list.Get(ResType::SOFT)->Amount, 1);  // the first of its type
  EXPECT_EQ(list.Get(ResType::XP), nullptr);
  list.Get(ResType::HARD)->Amount = 50;
  EXPECT_EQ(list.Data[1].Amount, 50);
}

// Unlike Resource::Remove, which takes what it can, the list version takes all or nothing: 50 from
// 30 returns false and leaves 30, while 30 from 30 returns true and leaves 0.
TEST(ResourceList, RemoveReportsWhetherEnoughWasHeld) {
  struct Case {
    Resource remove;
    bool want;
    int left;
  };
  const Case cases[] = {
      {{ResType::SOFT, 50, -1}, false, 30},  // more than held: nothing taken, no currency lost
      {{ResType::SOFT, 30, -1}, true, 0},
      {{ResType::SOFT, 10, -1}, true, 20},
      {{ResType::HARD, 1, -1}, false, 30},  // no such entry: unchanged
  };
  for (const auto& c : cases) {
    // A new list for each row keeps one removal from lowering the balance the next row starts
    // with.
    ResourceList list(Resource(ResType::SOFT, 30, -1));
    EXPECT_EQ(list.Remove(c.remove), c.want) << c.remove.ToString();
    EXPECT_EQ(list.Get(ResType::SOFT)->Amount, c.left) << c.remove.ToString();
    // An entry drained to 0 stays in the list, so Get still finds it afterwards.
    EXPECT_EQ(list.Data.size(), 1u);
  }
  ResourceList list(Resource(ResType::SOFT, 30, -1));
  EXPECT_FALSE(list.Remove(nullptr));
  EXPECT_EQ(list.Data[0].Amount, 30);
}

// Sums stop at the ends of the int range: a balance never wraps negative.
TEST(Resource, SumsSaturateAtTheIntRange) {
  constexpr int kMax = INT32_MAX, kMin = INT32_MIN;
  struct Case {
    const char* what;
    Resource start;
    int add;
    int want;
  };
  // Signed overflow is undefined in C++, so the limit must be found without computing the plain
  // int sum. In the first row kMax - 5 plus 10 would pass the top by 5 and stops at kMax; in the
  // last, kMin + 1 minus 10 stops at kMin.
  const Case cases[] = {
      {"uncapped add past the top", {ResType::SOFT, kMax - 5, -1}, 10, kMax},
      {"overflowing add ignores the cap but still stops", {ResType::XP, kMax - 1, 100}, 5, kMax},
      {"capped add stops at the cap", {ResType::SOFT, 10, kMax}, kMax, kMax},
      {"negative add past the bottom", {ResType::SOFT, kMin + 1, -1}, -10, kMin},
  };
  for (const auto& c : cases) {
    Resource r = c.start;
    // The row's type doubles as the overflow flag: only the XP row adds with overflow on.
    r.Add(c.add, c.start.Type == ResType::XP);
    EXPECT_EQ(r.Amount, c.want) << c.what;
  }

  // Merging into a list entry must saturate as well: kMax - 1 plus kMax ends at kMax and still
  // counts as added.
  ResourceList list(Resource(ResType::HARD, kMax - 1, -1));
  EXPECT_TRUE(list.Add(Resource(ResType::HARD, kMax, -1)));
  EXPECT_EQ(list.Data[0].Amount, kMax);
}

// When the type is already held, only the amount of the added resource matters. 30/40 plus 20 is
// clamped to 40 and returns true; one more is refused because the entry is full, and no second
// entry appears.
TEST(ResourceList, AddMergesIntoExistingEntryUnderItsCap) {
  ResourceList list(Resource(ResType::SOFT, 30, 40));
  EXPECT_TRUE(list.Add(Resource(ResType::SOFT, 20, -1)));
  EXPECT_EQ(list.Data[0].Amount, 40);
  EXPECT_EQ(list.Data[0].MaxAmount, 40);  // the existing cap stays
  EXPECT_FALSE(list.Add(Resource(ResType::SOFT, 1, -1)));
  EXPECT_EQ(list.Data.size(), 1u);

  ResourceList uncapped(Resource(ResType::SOFT, 30, -1));
  EXPECT_TRUE(uncapped.Add(Resource(ResType::SOFT, 5, 10)));  // the added cap is ignored
  EXPECT_EQ(uncapped.Data[0].Amount, 35);
  EXPECT_EQ(uncapped.Data[0].MaxAmount, -1);
}

TEST(ResourceList, AddAppendsCopyOfNewTypeAndRefusesAbsent) {
  ResourceList list(Resource(ResType::SOFT, 30, -1));
  EXPECT_FALSE(list.Add(nullptr));
  Resource hard(ResType::HARD, 3, 9);
  EXPECT_TRUE(list.Add(hard));
  // Changing the source after the call shows that the list holds its own copy, which still reads
  // 3/9 below.
  hard.Amount = 1000;
  ASSERT_EQ(list.Data.size(), 2u);
  EXPECT_EQ(list.Data[1], Resource(ResType::HARD, 3, 9));
}

// A reward is empty when it has neither a resource with a positive amount nor another counted item
// such as a hero. Boxes do not count, so a caller that grants boxes must ask HasBoxes too and not
// rely on IsEmpty alone.
TEST(Reward, EmptinessIgnoresBoxesAndZeroAmounts) {
  Reward boxesOnly;
  boxesOnly.Boxes = {1};
  EXPECT_TRUE(boxesOnly.HasBoxes());
  EXPECT_TRUE(boxesOnly.IsEmpty());

  Reward zero(Resource(ResType::SOFT, 0, -1));
  EXPECT_FALSE(zero.HasRess());
  EXPECT_TRUE(zero.IsEmpty());

  Reward hero;
  hero.Heroes = {"Knight"};
  EXPECT_FALSE(hero.IsEmpty());

  // One positive amount is enough: the zero SOFT entry does not hide the 2 HARD.
  Reward mixed(std::vector<Resource>{{ResType::SOFT, 0, -1}, {ResType::HARD, 2, -1}});
  EXPECT_TRUE(mixed.HasRess());
  EXPECT_FALSE(mixed.IsEmpty());

  EXPECT_TRUE(Reward().IsEmpty());
}

// An unlock level of -1 means not available at any level, even 100. From 0 upwards the level must
// reach the unlock level, with equality enough: 3 opens at 3 but not at 2.
TEST(Requirements, AvailableForLevel) {
  struct Case {
    int unlock, level;
    bool want;
  };
  const Case cases[] = {{-1, 0, false}, {-1, 100, false}, {0, 0, true}, {0, 5, true}, {3, 2, false}, {3, 3, true}};
  for (const auto& c : cases) {
    Requirements r;
    r.UnlockLevel = c.unlock;
    EXPECT_EQ(r.IsAvailableForLevel(c.level), c.want) << c.unlock << " at " << c.level;
  }
}

// CopyOf fills an absent Cost with a default resource and carries the other fields over, so code
// that works on the copy can read Cost without testing it first.
TEST(Requirements, CopyOfAlwaysHasACost) {
  Requirements none;
  none.UnlockLevel = 4;
  none.Additional = {"VIP"};
  Requirements copy = Requirements::CopyOf(none);
  ASSERT_TRUE(copy.Cost.has_value());
  EXPECT_EQ(*copy.Cost, Resource());
  EXPECT_EQ(copy.UnlockLevel, 4);
  EXPECT_EQ(copy.Additional, std::vector<std::string>{"VIP"});
  EXPECT_FALSE(none.Cost.has_value());  // the source keeps its absence
}

TEST(EnumText, NamesRoundTripAndNumbersParse) {
  // The text is the member's exact spelling in code, RIFFLE and ROAYLE included, because parsing
  // matches names exactly.
  EXPECT_EQ(ToString(GunType::RIFFLE), "RIFFLE");
  EXPECT_EQ(ToString(EBrawlType::ROAYLE), "ROAYLE");
  EXPECT_EQ(ToString(Rarity::LEGENDARY), "LEGENDARY");
  EXPECT_EQ(ToString(ResType::ADS_FREE), "ADS_FREE");
  // A value without a named member prints as its number instead of failing.
  EXPECT_EQ(ToString(static_cast<ResType>(42)), "42");

  // Walking the member table covers new members without a change to this test.
  for (const auto& m : EnumMembers<ResType>::Items) {
    ResType back = ResType::NONE;
    ASSERT_TRUE(EnumFromName(ToString(m.Value), back));
    EXPECT_EQ(back, m.Value);
  }

  ResType r = ResType::NONE;
  EXPECT_TRUE(EnumTryParse("2", r));
  EXPECT_EQ(r, ResType::HARD);
  EXPECT_TRUE(EnumTryParse("SOFT", r));
  EXPECT_EQ(r, ResType::SOFT);
  EXPECT_FALSE(EnumTryParse("soft", r));  // names are case-sensitive
  EXPECT_FALSE(EnumTryParse("", r));
  EXPECT_FALSE(EnumTryParse("2x", r));
  EXPECT_FALSE(EnumFromName("2", r));  // by name only
  // The failed parses above must leave the output argument alone, so r still holds SOFT from the
  // last success.
  EXPECT_EQ(r, ResType::SOFT);
}
