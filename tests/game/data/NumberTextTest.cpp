/*
 * Checks the conversions from float to int and to text, above all at the edges: values outside the
 * int range, exact halves and trailing zeros.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/data/NumberText.h"

using namespace game;

TEST(NumberText, TruncationSaturatesInsteadOfOverflowing) {
  struct Case {
    float in;
    std::int32_t want;
  };
  // 3e9 lies beyond 2,147,483,647. In C++ a plain cast of such a value, or of NaN, is undefined,
  // so the limits and 0 must be chosen explicitly.
  const Case cases[] = {
      {4.9f, 4},
      {-4.9f, -4},
      {0.0f, 0},
      {3e9f, std::numeric_limits<std::int32_t>::max()},
      {-3e9f, std::numeric_limits<std::int32_t>::min()},
      {INFINITY, std::numeric_limits<std::int32_t>::max()},
      {NAN, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TruncToInt(c.in), c.want) << c.in;
}

TEST(NumberText, RoundHalfAwayFromZero) {
  EXPECT_EQ(RoundHalfAwayToInt(2.5f), 3);
  EXPECT_EQ(RoundHalfAwayToInt(-2.5f), -3);
  EXPECT_EQ(RoundHalfAwayToInt(2.4999998f), 2);
  EXPECT_EQ(RoundHalfAwayToInt(0.5f), 1);
}

TEST(NumberText, FloatTexts) {
  EXPECT_EQ(FloatText(1.5f), "1.5");
  EXPECT_EQ(FloatText(100.0f), "100");
  EXPECT_EQ(FloatText(0.1f), "0.1");
  // Rounds to 100.00 first and then drops the zeros.
  EXPECT_EQ(FloatText0Hash2(99.999f), "100");
  EXPECT_EQ(FloatText0Hash2(1.10f), "1.1");
  EXPECT_EQ(FloatText0Hash2(0.005f), "0.01");
  EXPECT_EQ(FloatText0Hash2(123456.7f), "123456.7");
}
