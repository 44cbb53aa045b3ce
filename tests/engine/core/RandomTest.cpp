#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

using engine::Random;

TEST(RandomTest, SameSeedSameSequenceAndRangesHold) {
  Random a(42), b(42), c(43);
  bool bDiffers = false;
  bool bSawMin = false, bSawMaxMinusOne = false;
  for (int i = 0; i < 2000; ++i) {
    int x = a.Range(-3, 4);
    EXPECT_EQ(x, b.Range(-3, 4));
    if (x != c.Range(-3, 4)) bDiffers = true;
    EXPECT_GE(x, -3);
    EXPECT_LT(x, 4);
    bSawMin |= x == -3;
    bSawMaxMinusOne |= x == 3;
    float f = a.Range(2.0f, 5.0f);
    EXPECT_EQ(f, b.Range(2.0f, 5.0f));
    c.Range(2.0f, 5.0f);
    EXPECT_GE(f, 2.0f);
    EXPECT_LE(f, 5.0f);
  }
  EXPECT_TRUE(bDiffers);
  EXPECT_TRUE(bSawMin && bSawMaxMinusOne);
  EXPECT_EQ(a.Range(5, 5), 5);
  EXPECT_EQ(a.Range(1.0f, 1.0f), 1.0f);
}

TEST(RandomTest, GlobalSeedFromArgs) {
  const char* args[] = {"game", "--seed", "77"};
  ASSERT_TRUE(Random::SeedGlobalFromArgs(3, args));
  Random ref(77);
  EXPECT_EQ(Random::Global().NextU64(), ref.NextU64());
  const char* eq[] = {"game", "--seed=5"};
  ASSERT_TRUE(Random::SeedGlobalFromArgs(2, eq));
  EXPECT_EQ(Random::Global().SeedValue(), 5u);
  engine::LogCapture log;
  const char* bad[] = {"game", "--seed", "x1"};
  EXPECT_FALSE(Random::SeedGlobalFromArgs(3, bad));
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Bad --seed value 'x1'"));
  EXPECT_EQ(Random::Global().SeedValue(), 5u);
}
