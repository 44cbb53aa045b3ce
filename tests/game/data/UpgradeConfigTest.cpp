#include <gtest/gtest.h>

#include "game/data/UpgradeConfig.h"

using namespace game;

namespace {

RarityCoefs Row(Rarity r, ResType cur, float a, float b, float c, float mf = 0.0f) {
  RarityCoefs row;
  row.R = r;
  row.CurrencyType = cur;
  row.A = a;
  row.B = b;
  row.C = c;
  row.MFCoef = mf;
  return row;
}

}  // namespace

TEST(RarityCoefs, CalcCutsToStepsAndNeverBelowOne) {
  struct Case {
    ResType cur;
    float a, b, c;
    int level;
    int want;
  };
  const Case cases[] = {
      {ResType::SOFT, 10, 0, 0, 3, 75},     // 90 cut to steps of 25
      {ResType::SOFT, 10, 0, 0, 1, 25},     // 10 raised to one step
      {ResType::HARD, 10, 0, 0, 1, 10},
      {ResType::HARD, 0, 0, 7, 1, 5},       // 7 cut to 5
      {ResType::SOFT, 10, 0, 0, 0, 25},     // level below 1 counts as 1
      {ResType::SOFT, 10, 0, 0, -4, 25},
      {ResType::HARD, 0, 0, -40, 2, 5},     // negative raw amount: one step
  };
  for (const auto& c : cases) {
    Resource r = Row(Rarity::RARE, c.cur, c.a, c.b, c.c).Calc(c.level);
    EXPECT_EQ(r.Type, c.cur);
    EXPECT_EQ(r.Amount, c.want) << "A " << c.a << " C " << c.c << " level " << c.level;
    EXPECT_EQ(r.MaxAmount, -1);
  }
  // C + (B*L + A*L*L) with L = 10: 100 + (25 + 150) = 275, a whole number of 25s.
  EXPECT_EQ(Row(Rarity::RARE, ResType::SOFT, 1.5f, 2.5f, 100).Calc(10).Amount, 275);
  // The raw amount is truncated before the cut: 0.1*L*L at 7 is 4.9000001 -> 4 -> one step of 5.
  EXPECT_EQ(Row(Rarity::RARE, ResType::HARD, 0.1f, 0, 0).Calc(7).Amount, 5);
}

TEST(UpgradeConfig, MissingRowOrKindFallsBackToStandByCost) {
  UpgradeConfig cfg;
  cfg.HeroUpgrades.CostCoef = {Row(Rarity::COMMON, ResType::SOFT, 0, 0, 100)};
  cfg.WeaponUpgrades.CostCoef = {Row(Rarity::COMMON, ResType::HARD, 0, 0, 20)};
  cfg.HatUpgrades.CostCoef = {Row(Rarity::COMMON, ResType::SOFT, 0, 0, 50)};

  EXPECT_EQ(cfg.GetUpgradeCost(HGH::HERO, Rarity::COMMON, 2), Resource(ResType::SOFT, 100, -1));
  EXPECT_EQ(cfg.GetUpgradeCost(HGH::GUN, Rarity::COMMON, 2), Resource(ResType::HARD, 20, -1));
  EXPECT_EQ(cfg.GetUpgradeCost(HGH::HAT, Rarity::COMMON, 2), Resource(ResType::SOFT, 50, -1));
  // A kind outside the three named values uses the hat rows.
  EXPECT_EQ(cfg.GetUpgradeCost(static_cast<HGH>(9), Rarity::COMMON, 2), Resource(ResType::SOFT, 50, -1));
  // Unknown rarity: the stand-by cost.
  EXPECT_EQ(cfg.GetUpgradeCost(HGH::HERO, Rarity::EPIC, 2), Resource(ResType::HARD, 6174, -1));
  EXPECT_EQ(UpgradeConfig::GetUpCost(nullptr, Rarity::COMMON, 2), Resource(ResType::HARD, 6174, -1));
}

TEST(UpgradeConfig, StatBonusRounding) {
  UpgradeConfig cfg;
  cfg.HeroUpgrades.CostCoef = {Row(Rarity::RARE, ResType::SOFT, 0, 0, 0, 0.25f)};
  cfg.WeaponUpgrades.CostCoef = {Row(Rarity::RARE, ResType::SOFT, 0, 0, 0, 0.1f)};
  cfg.HatUpgrades.CostCoef = {Row(Rarity::RARE, ResType::SOFT, 0, 0, 0, 0.25f)};

  struct Case {
    float base;
    int level;
    int wantHero;
  };
  const Case cases[] = {
      {10, 1, 0},    // level 1: no bonus
      {10, 2, 3},    // 2.5 -> 3, halves away from zero
      {-10, 2, -3},  // -2.5 -> -3
      {6, 2, 2},     // 1.5 -> 2
      {5, 2, 1},     // 1.25 -> 1
      {10, 3, 5},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cfg.GetHeroStatForLevel(c.base, Rarity::RARE, c.level), c.wantHero) << c.base << " at " << c.level;

  for (float base : {0.0f, 1.0f, 77.7f, 1000.0f}) EXPECT_EQ(cfg.GetGunStatForLevel(base, Rarity::RARE, 1), 0);
  // Single precision: 0.1f * 2 * 25 = 5.0000001 rounds to 5.
  EXPECT_EQ(cfg.GetGunStatForLevel(25.0f, Rarity::RARE, 3), 5);
  EXPECT_FLOAT_EQ(cfg.GetHatStatForLevel(10.0f, Rarity::RARE, 2), 2.5f);  // hats are not rounded
  EXPECT_EQ(cfg.GetHeroStatForLevel(10.0f, Rarity::EPIC, 5), 0);         // no row: no bonus
  EXPECT_FLOAT_EQ(cfg.CumulativeHeroStatMF(Rarity::RARE, 5), 1.0f);
  EXPECT_FLOAT_EQ(cfg.CumulativeWeaponStatMF(Rarity::UNIQUE, 5), 0.0f);
  EXPECT_FLOAT_EQ(UpgradeConfig::CumulativeStatMF(nullptr, Rarity::RARE, 5), 0.0f);
}
