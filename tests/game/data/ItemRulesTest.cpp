/*
 * Checks the rules that turn gun and boost records into numbers for the player: a damage
 * coefficient, the bullets of a shot, the damage label and the price of buying an item early. The
 * Items fixture fills both configs before each of its tests; guns name their boosts by identifier
 * and the rules resolve those names in the boost config. Bad or missing data must yield a neutral
 * result, which is 1 for the coefficient and 0 for bullets, while prices saturate at the int
 * limit.
 */
#include <gtest/gtest.h>

#include "TableTestUtil.h"
#include "game/data/ItemRules.h"

using namespace game;

namespace {

BoostInfo Boost(std::string uid, std::string impl, std::vector<float> fvals) {
  BoostInfo b;
  b.UID = std::move(uid);
  b.ImplUID = std::move(impl);
  b.FVals = std::move(fvals);
  return b;
}

// The type is left at its default because the rules tested here go by rarity and boosts.
GunInfo Gun(std::string uid, Rarity r, std::vector<std::string> boosts) {
  GunInfo g;
  g.UID = std::move(uid);
  g.Rarity = r;
  g.Boosts = std::move(boosts);
  return g;
}

// Each test gets a fresh pair of configs, so a test may change them without affecting the next.
struct Items : ::testing::Test {
  GunConfig Guns;
  BoostConfig Boosts;
  void SetUp() override {
    // The coefficient is FVals[1], here 1.5, so a boost needs at least two values to count.
    AddEntry(Boosts, Boost("GunRarity_L", "BDMG", {0, 1.5f}));
    AddEntry(Boosts, Boost("GunRarity_E", "BDMG", {0}));  // too few values
    AddEntry(Boosts, Boost("GunRarity_", "BDMG", {0, 3.0f}));
    // After one leading value come groups of three, and the first number of each group is a bullet
    // count. This boost has one group and gives 2; the next has two, 3 and 1.9, and the second is
    // truncated to 1.
    AddEntry(Boosts, Boost("Fire2", "GFire", {-1, 2, 10, 0.1f}));
    AddEntry(Boosts, Boost("Fire3x2", "GFire", {-1, 3, 30, 0.1f, 1.9f, 0, 0.5f}));  // 3 + 1
    AddEntry(Boosts, Boost("FireBad", "GFire", {-1, 3, 30}));                       // not 1 + 3k values
    // The values are as well formed as those of "Fire2", so only the different ImplUID keeps it
    // from being counted.
    AddEntry(Boosts, Boost("NotFire", "GFR", {-1, 2, 10, 0.1f}));
    AddEntry(Guns, Gun("Legend", Rarity::LEGENDARY, {"Fire2", "GunRarity_L"}));
    AddEntry(Guns, Gun("Epic", Rarity::EPIC, {"GunRarity_E"}));
    AddEntry(Guns, Gun("Common", Rarity::COMMON, {"GunRarity_L"}));
    AddEntry(Guns, Gun("Plain", Rarity::COMMON, {"GunRarity_"}));
  }
};

}  // namespace

TEST_F(Items, DamageCoefficientByRarityBoost) {
  EXPECT_FLOAT_EQ(GetDamageCoefForGun(&Guns, &Boosts, "Legend"), 1.5f);
  EXPECT_FLOAT_EQ(GetDamageCoefForGun(&Guns, &Boosts, "Epic"), 1.0f);    // boost without FVals[1]
  EXPECT_FLOAT_EQ(GetDamageCoefForGun(&Guns, &Boosts, "Common"), 1.0f);  // another rarity's boost
  EXPECT_FLOAT_EQ(GetDamageCoefForGun(&Guns, &Boosts, "Plain"), 3.0f);   // COMMON wants the bare prefix
  EXPECT_FLOAT_EQ(GetDamageCoefForGun(&Guns, &Boosts, "Nope"), 1.0f);
  EXPECT_FLOAT_EQ(GetDamageCoefForGun(nullptr, &Boosts, "Legend"), 1.0f);

  EXPECT_EQ(GunRarityBoostUID(Rarity::UNIQUE), "GunRarity_Q");
  EXPECT_EQ(GunRarityBoostUID(Rarity::UNCOMMON), "GunRarity_U");
  EXPECT_EQ(GunRarityBoostUID(Rarity::OTHER), "GunRarity_");
}

TEST_F(Items, BulletsPerShotAndDamageLabel) {
  const GunInfo twoFires = Gun("Twin", Rarity::RARE, {"Fire2", "Fire2", "", "Unknown", "NotFire"});
  // "Fire2" counts once for each time it is listed, 2 + 2; the empty, unknown and non-GFire names
  // add nothing.
  EXPECT_EQ(GetBulletAmount(&twoFires, &Boosts), 4);
  const GunInfo mixed = Gun("Mixed", Rarity::RARE, {"Fire3x2", "FireBad"});
  // The 4 comes from "Fire3x2" alone, as three values do not fit the layout and "FireBad" adds 0.
  EXPECT_EQ(GetBulletAmount(&mixed, &Boosts), 4);
  EXPECT_EQ(GetBulletAmount(nullptr, &Boosts), 0);
  EXPECT_EQ(GetBulletAmount(&twoFires, nullptr), 0);

  BoostInfo single = Boost("S", "GFire", {-1});
  // A leading value with no group after it is well formed but holds no bullets.
  EXPECT_EQ(BulletsPerVolley(&single), 0);
  EXPECT_EQ(BulletsPerVolley(nullptr), 0);

  // The count is appended for 2 and 4 but left out for 0 and 1. The damage itself has at most two
  // decimals, without trailing zeros.
  EXPECT_EQ(FormatDamageLabel(25.0f, 4), "25 x4");
  EXPECT_EQ(FormatDamageLabel(12.5f, 1), "12.5");
  EXPECT_EQ(FormatDamageLabel(10.126f, 2), "10.13 x2");
  EXPECT_EQ(FormatDamageLabel(2.675f, 0), "2.68");  // seven digits first: 2.675000, then half away
  EXPECT_EQ(FormatDamageLabel(0.004f, 0), "0");
  EXPECT_EQ(FormatDamageLabel(-1.0f, 0), "-1");
}

TEST(LockedCost, PricesEarlyPurchasesInHardCurrency) {
  const Resource hard50(ResType::HARD, 50, -1), soft1000(ResType::SOFT, 1000, -1), soft999(ResType::SOFT, 999, -1);
  // A hard currency price is multiplied by the second argument, 50 x 2 = 100, and the rate plays
  // no part.
  EXPECT_EQ(GetLockedCost(&hard50, 2, 100.0f), Resource(ResType::HARD, 100, -1));
  // Soft currency is first divided by the rate: 1000 / 100 = 10, plus 25 gives 35.
  EXPECT_EQ(GetLockedCost(&soft1000, 1, 100.0f), Resource(ResType::HARD, 35, -1));
  EXPECT_EQ(GetLockedCost(&soft999, 1, 100.0f), Resource(ResType::HARD, 34, -1));  // 9.99 + 25, truncated
  EXPECT_EQ(GetLockedCost(nullptr, 3, 100.0f), Resource(ResType::HARD, 6174, -1));
  // A missing rate must not turn the price negative (an unpayable price instead).
  EXPECT_EQ(GetLockedCost(&soft1000, 1, 0.0f), Resource(ResType::HARD, 2147483647, -1));
  // Far-apart values of a bad config saturate instead of overflowing.
  const Resource hardMax(ResType::HARD, 2147483647, -1);
  // The first product just fits the int range, while 50 x 100,000,000 = 5,000,000,000 in the next
  // check does not and stops at the limit.
  EXPECT_EQ(GetLockedCost(&hardMax, 1, 100.0f), Resource(ResType::HARD, 2147483647, -1));
  EXPECT_EQ(GetLockedCost(&hard50, 100'000'000, 100.0f), Resource(ResType::HARD, 2147483647, -1));
  EXPECT_EQ(GetLockedCost(&soft1000, 100'000'000, 100.0f), Resource(ResType::HARD, 2147483647, -1));
}
