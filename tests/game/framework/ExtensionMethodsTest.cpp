/*
 * Exercises static helpers for vectors, random picks, screen tests, reward texts and config
 * look-ups. The helpers reach screen size, random numbers, box names, damage factors and boosts
 * through function slots in ExtensionServices, which SetServices installs globally. A test that
 * needs a special source installs its own set, and TearDown puts an empty one back so that nothing
 * leaks into the next test. Where a slot is empty the helper falls back, for instance to the
 * engine's generator or to a damage factor of 1. Parsing and merging write into objects the caller
 * owns.
 */
#include "game/framework/ExtensionMethods.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/data/BoostConfig.h"
#include "game/data/BulletConfig.h"
#include "game/data/GunConfig.h"

namespace game {
namespace {

// The vector helpers are templates that need only fields named x and y, so the tests can pass
// these plain structs instead of engine types.
struct V2 {
  float x = 0, y = 0;
};
struct V3 {
  float x = 0, y = 0, z = 0;
};
// Projects world units straight to pixels.
struct FakeCamera {
  // Drops z, which is why a point at z = -50 still counts as on screen.
  V2 WorldToScreenPoint(V3 p, int, int) const { return {p.x, p.y}; }
};

class ExtensionMethodsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ExtensionServices s;
    // Sets the bounds for the edge tests: 800 wide and 600 high.
    s.ScreenSize = [] { return std::pair<int, int>{800, 600}; };
    ExtensionMethods::SetServices(s);
  }
  void TearDown() override { ExtensionMethods::SetServices({}); }
};

TEST_F(ExtensionMethodsTest, RotateAndAngle) {
  // Angles are in degrees and positive turns run counter-clockwise, so (1, 0) turned by 90 becomes
  // (0, 1).
  V2 r = ExtensionMethods::Rotate(V2{1, 0}, 90);
  EXPECT_NEAR(r.x, 0, 1e-6);
  EXPECT_NEAR(r.y, 1, 1e-6);
  // More than a full turn is accepted: -450 equals -90, which takes (2, 3) to (3, -2).
  V2 back = ExtensionMethods::Rotate(V2{2, 3}, -450);
  EXPECT_NEAR(back.x, 3, 1e-5);
  EXPECT_NEAR(back.y, -2, 1e-5);
  // Angle starts at the positive y axis and grows clockwise, the opposite sense to Rotate: (1, 0)
  // gives 90 and (-1, 0) gives 270.
  EXPECT_FLOAT_EQ(ExtensionMethods::Angle(V2{0, 1}), 0);
  EXPECT_FLOAT_EQ(ExtensionMethods::Angle(V2{1, 0}), 90);
  EXPECT_FLOAT_EQ(ExtensionMethods::Angle(V2{0, -1}), 180);
  EXPECT_FLOAT_EQ(ExtensionMethods::Angle(V2{-1, 0}), 270);
  // With a negative zero, atan2 answers -180 degrees instead of 180. The result must still fall in
  // the range from 0 up to, but not including, 360.
  float negZero = ExtensionMethods::Angle(V2{-0.0f, -1});
  EXPECT_GE(negZero, 0);
  EXPECT_LT(negZero, 360);
}

TEST_F(ExtensionMethodsTest, RandomPicksAndNumbers) {
  // An empty list gives the element type's default, 0 for int and null for a pointer, instead of
  // an out-of-range read.
  EXPECT_EQ(ExtensionMethods::Random(std::vector<int>{}), 0);
  EXPECT_EQ(ExtensionMethods::Random(std::vector<std::shared_ptr<int>>{}), nullptr);
  std::set<int> seen;
  // With 200 draws from three items, the chance of missing one is negligible.
  for (int i = 0; i < 200; ++i) seen.insert(ExtensionMethods::Random(std::vector<int>{4, 5, 6}));
  EXPECT_EQ(seen, (std::set<int>{4, 5, 6}));

  // Asking for as many numbers as the range holds returns the whole range in order.
  EXPECT_EQ(ExtensionMethods::RndNums(0, 10, 10), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_TRUE(ExtensionMethods::RndNums(5, 5, 0).empty());
  // More numbers than the range holds, 5 out of 3, gives an empty result and not a shorter one.
  EXPECT_TRUE(ExtensionMethods::RndNums(0, 3, 5).empty());
  EXPECT_TRUE(ExtensionMethods::RndNums(0, 30, 0).empty());
  EXPECT_TRUE(ExtensionMethods::RndNums(0, 30, -2).empty());
  for (int i = 0; i < 20; ++i) {
    auto nums = ExtensionMethods::RndNums(0, 30, 10);
    // An upper bound only, because the draw limit can end the search before 10 different numbers
    // are found.
    EXPECT_LE(nums.size(), 10u);
    // A set drops repeats, so equal sizes prove that the numbers are distinct.
    EXPECT_EQ(std::set<int>(nums.begin(), nums.end()).size(), nums.size());
    for (int n : nums) EXPECT_TRUE(n >= 0 && n < 30);
  }
  // Without a source of its own it draws from the engine's seeded generator.
  engine::Random::Global().Seed(99);
  const auto first = ExtensionMethods::RndNums(0, 1000, 5);
  engine::Random::Global().Seed(99);
  EXPECT_EQ(ExtensionMethods::RndNums(0, 1000, 5), first);

  // At most 100 draws: a generator that repeats itself gives fewer numbers.
  ExtensionServices stuck;
  int draws = 0;
  // The lambda refers to a local of this test, so it must not be called after the test body ends.
  stuck.RandomRange = [&](int min, int) { ++draws; return min; };
  ExtensionMethods::SetServices(stuck);
  // The first draw yields 0 and the other 99 repeat it, so one number comes back.
  EXPECT_EQ(ExtensionMethods::RndNums(0, 30, 10), std::vector<int>{0});
  EXPECT_EQ(draws, 100);

  // RandomNear passes its range to the generator.
  std::vector<std::pair<int, int>> asked;
  stuck.RandomRange = [&](int min, int max) { asked.emplace_back(min, max); return min; };
  ExtensionMethods::SetServices(stuck);
  ExtensionMethods::RandomNear(1, 5);
  ExtensionMethods::RandomNear(10, 3);
  // The lower bound is centre minus range but at least 1, and the upper one is exclusive: 1 - 5 is
  // lifted to 1 with 1 + 5 = 6 above it, while 10 and 3 give 7 and 13.
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{1, 6}, {7, 13}}));
  // Centre plus range is 0 here, below the lower bound of 1, so the upper bound is raised to 2 to
  // keep the range non-empty.
  EXPECT_EQ(ExtensionMethods::RandomNear(0, 0), 1);  // [1, 2)
}

TEST_F(ExtensionMethodsTest, OnScreenExcludesTheEdges) {
  FakeCamera cam;
  EXPECT_TRUE(ExtensionMethods::IsOnScreen(&cam, V3{1, 1, -50}));
  EXPECT_TRUE(ExtensionMethods::IsOnScreen(&cam, V3{799.5f, 599.5f, 0}));
  for (V3 p : {V3{0, 10}, V3{10, 0}, V3{800, 10}, V3{10, 600}, V3{-1, 10}, V3{10, 900}})
    EXPECT_FALSE(ExtensionMethods::IsOnScreen(&cam, p)) << p.x << "," << p.y;
  // The cast supplies the camera type, which the template cannot deduce from a bare nullptr.
  EXPECT_FALSE(ExtensionMethods::IsOnScreen(static_cast<const FakeCamera*>(nullptr), V3{1, 1}));
}

TEST_F(ExtensionMethodsTest, ParseResFromString) {
  struct Case {
    const char* Text;
    Resource Expected;
  };
  // The cap of 7 is kept throughout and does not limit the parsed amount, as 100 shows. Amounts
  // below 1 become 1, the type may be a name or a number, spaces are trimmed and a third part is
  // ignored. A bad type or amount, including one too large for int, leaves the target at NONE 9/7.
  const Case cases[] = {
      {"SOFT,100", {ResType::SOFT, 100, 7}},
      {"SOFT,0", {ResType::SOFT, 1, 7}},
      {"HARD,-5", {ResType::HARD, 1, 7}},
      {"2,3", {ResType::HARD, 3, 7}},
      {"XP,4,extra", {ResType::XP, 4, 7}},
      {" REVIVE , 2", {ResType::REVIVE, 2, 7}},
      {"SOFT", {ResType::NONE, 9, 7}},
      {"GOLD,5", {ResType::NONE, 9, 7}},
      {"soft,5", {ResType::NONE, 9, 7}},
      {"SOFT,1.5", {ResType::NONE, 9, 7}},
      {"SOFT,", {ResType::NONE, 9, 7}},
      {"SOFT,99999999999", {ResType::NONE, 9, 7}},
      {"", {ResType::NONE, 9, 7}},
  };
  for (const auto& c : cases) {
    Resource r(ResType::NONE, 9, 7);
    // The target pointer itself comes back on success and on failure alike, so the return value
    // does not tell whether the text was valid.
    EXPECT_EQ(ExtensionMethods::ParseResFromString(&r, c.Text), &r);
    EXPECT_EQ(r, c.Expected) << c.Text;
  }
  EXPECT_EQ(ExtensionMethods::ParseResFromString(nullptr, "SOFT,1"), nullptr);
}

// The prefix picks the list to fill, and the rest of the text becomes its single entry. Text
// without a known prefix is tried as a resource, which gets a cap of -1. Lists belonging to other
// prefixes stay untouched, so r gathers a value in each as the test goes on.
TEST_F(ExtensionMethodsTest, TryParseRewardTexts) {
  Reward r;
  r.Heroes = {"Old"};
  ASSERT_TRUE(ExtensionMethods::TryParse(&r, "HERO_Knight"));
  EXPECT_EQ(r.Heroes, std::vector<std::string>{"Knight"});  // replaced, not appended
  ASSERT_TRUE(ExtensionMethods::TryParse(&r, "GUN_Ak"));
  EXPECT_EQ(r.Guns, std::vector<std::string>{"Ak"});
  ASSERT_TRUE(ExtensionMethods::TryParse(&r, "HAT_Cap"));
  EXPECT_EQ(r.Hats, std::vector<std::string>{"Cap"});
  ASSERT_TRUE(ExtensionMethods::TryParse(&r, "BOX_D"));
  EXPECT_EQ(r.Boxes, std::vector<std::int32_t>{3});
  ASSERT_TRUE(ExtensionMethods::TryParse(&r, "HARD,5"));  // "HA" is no HAT
  EXPECT_EQ(r.Ress, std::vector<Resource>{Resource(ResType::HARD, 5, -1)});

  // Text that reads as nothing grants nothing (never a stray resource).
  Reward before = r;
  for (const char* text : {"nonsense", "hero_x" /* prefixes are case-sensitive */, "NONE,5", "SOFT", "SOFT,x",
                           "XP,99999999999"})
    EXPECT_FALSE(ExtensionMethods::TryParse(&r, text)) << text;
  EXPECT_EQ(r, before);

  engine::LogCapture log;
  EXPECT_FALSE(ExtensionMethods::TryParse(&r, "BOX_Z"));
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Unable to parse Box type! BOX_Z"));
  EXPECT_FALSE(ExtensionMethods::TryParse(&r, ""));
  EXPECT_FALSE(ExtensionMethods::TryParse(&r, "HERO"));
  // A prefix with nothing after it is refused, so no empty name enters the reward.
  EXPECT_FALSE(ExtensionMethods::TryParse(&r, "GUN_"));
  EXPECT_FALSE(ExtensionMethods::TryParse(nullptr, "HERO_x"));
  EXPECT_EQ(r, before);

  // The gacha may install its own chest-kind parser.
  ExtensionServices s;
  // The parser receives only the part after BOX_, here Gold, and reports success through its
  // return value.
  s.BoxTypeParser = [](std::string_view t, std::int32_t& out) {
    if (t != "Gold") return false;
    out = 2;
    return true;
  };
  ExtensionMethods::SetServices(s);
  ASSERT_TRUE(ExtensionMethods::TryParse(&r, "BOX_Gold"));
  EXPECT_EQ(r.Boxes, std::vector<std::int32_t>{2});
}

TEST_F(ExtensionMethodsTest, AddMergesRewards) {
  Reward r1;
  r1.Ress = {Resource(ResType::SOFT, 10, -1)};
  r1.Heroes = {"A"};
  r1.Guns = {"G"};
  Reward r2;
  r2.Ress = {Resource(ResType::SOFT, 5, -1), Resource(ResType::HARD, 1, -1)};
  r2.Heroes = {"A", "B", "B"};
  r2.Guns = {"G"};
  r2.Hats = {"H"};
  r2.Boxes = {1};

  Reward dup = r1;
  // With the flags true, names are appended even when already held. Resources are appended as
  // separate entries too, so 10 and 5 SOFT stay apart.
  ExtensionMethods::Add(&dup, &r2, true, true, true);
  EXPECT_EQ(dup.Ress.size(), 3u);  // not summed
  EXPECT_EQ(dup.Heroes, (std::vector<std::string>{"A", "A", "B", "B"}));
  EXPECT_EQ(dup.Guns, (std::vector<std::string>{"G", "G"}));
  EXPECT_EQ(dup.Hats, std::vector<std::string>{"H"});
  EXPECT_TRUE(dup.Boxes.empty());  // boxes are not carried over

  Reward once = r1;
  ExtensionMethods::Add(&once, &r2, false, false, false);
  // With the flags false, a name already held is skipped, and so is a repeat within the source: A,
  // B, B adds one B.
  EXPECT_EQ(once.Heroes, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(once.Guns, std::vector<std::string>{"G"});

  Reward self = r1;
  // Source and target are the same object, so the lists grow while they are being read. The merge
  // must append the original contents once and then stop.
  ExtensionMethods::Add(&self, &self, true, true, true);
  EXPECT_EQ(self.Heroes, (std::vector<std::string>{"A", "A"}));
  EXPECT_EQ(self.Ress.size(), 2u);
  ExtensionMethods::Add(nullptr, &r2, true, true, true);
  ExtensionMethods::Add(&once, nullptr, true, true, true);
}

TEST_F(ExtensionMethodsTest, DamageAndBoostLookUpThroughTheirSeams) {
  GunInfo gun;
  gun.UID = "Ak";
  BulletInfo bullet;
  bullet.Damage = 5;
  // A missing gun or bullet gives -1, which keeps it apart from a real damage of 0.
  EXPECT_EQ(ExtensionMethods::GetDamage(&gun, nullptr), -1);
  EXPECT_EQ(ExtensionMethods::GetDamage(nullptr, &bullet), -1);
  EXPECT_EQ(ExtensionMethods::GetDamage(&gun, &bullet), 5);  // coefficient 1 until the config hub is there

  ExtensionServices s;
  std::string askedGun;
  s.DamageCoefForGun = [&](std::string_view uid) {
    // Copied into a string because a view may not stay valid after the call.
    askedGun = uid;
    return 0.5f;
  };
  auto dash = std::make_shared<BoostInfo>();
  dash->UID = "Dash";
  s.BoostByUID = [&](std::string_view uid) { return uid == "Dash" ? dash : nullptr; };
  ExtensionMethods::SetServices(s);
  // Damage times factor is rounded to the nearest integer and exact halves go to the even one: 5 *
  // 0.5 = 2.5 gives 2, while 7 * 0.5 = 3.5 gives 4.
  EXPECT_EQ(ExtensionMethods::GetDamage(&gun, &bullet), 2);  // 2.5 to the even neighbour
  EXPECT_EQ(askedGun, "Ak");
  bullet.Damage = 7;
  EXPECT_EQ(ExtensionMethods::GetDamage(&gun, &bullet), 4);  // 3.5 -> 4
  bullet.Damage = 7.2f;
  EXPECT_EQ(ExtensionMethods::GetDamage(&gun, &bullet), 4);  // 3.6 -> 4

  EXPECT_EQ(ExtensionMethods::GetBoostInfo("Dash"), dash);
  EXPECT_EQ(ExtensionMethods::GetBoostInfo("Other"), nullptr);
  EXPECT_EQ(ExtensionMethods::GetBoostInfo(""), nullptr);
  // Clearing the slots removes the look-up, so the UID found a moment ago now gives null.
  ExtensionMethods::SetServices({});
  EXPECT_EQ(ExtensionMethods::GetBoostInfo("Dash"), nullptr);  // no root, no config hub
}

}  // namespace
}  // namespace game
