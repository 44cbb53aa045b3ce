#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "EngineFixture.h"
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

using engine::Random;

TEST(RandomTest, SameSeedSameSequenceAndRangesHold) {
  Random a(42), b(42), c(43);
  bool bDiffers = false;
  bool bSawMin = false, bSawMaxMinusOne = false;
  float lo = 5.0f, hi = 2.0f;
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
    lo = std::min(lo, f);
    hi = std::max(hi, f);
  }
  EXPECT_TRUE(bDiffers);
  EXPECT_TRUE(bSawMin && bSawMaxMinusOne);
  // The floats cover the whole range, not a scaled part of it.
  EXPECT_LT(lo, 2.01f);
  EXPECT_GT(hi, 4.99f);
  EXPECT_EQ(a.Range(5, 5), 5);
  EXPECT_EQ(a.Range(1.0f, 1.0f), 1.0f);
}

TEST(RandomTest, SequencesArePinned) {
  // The generator and its mappings are our own so that a seed gives the same
  // match everywhere; these values must never change with a compiler or a
  // standard library.
  Random r(42);
  std::vector<int> ints;
  for (int i = 0; i < 5; ++i) ints.push_back(r.Range(0, 100));
  EXPECT_EQ(ints, (std::vector<int>{42, 2, 9, 93, 76}));
  std::vector<float> floats;
  for (int i = 0; i < 4; ++i) floats.push_back(r.Range(-1.0f, 1.0f));
  EXPECT_EQ(floats, (std::vector<float>{0.539479017f, 0.438517213f, 0.700016975f, 0.522748828f}));
  EXPECT_EQ(r.NextU64(), 10760895422300929085ull);
  // The widest span does not overflow; a span of one has one value.
  Random w(7);
  EXPECT_EQ(w.Range(INT_MIN, INT_MAX), -2108526254);
  EXPECT_EQ(w.Range(-5, -4), -5);
}

TEST(RandomTest, InstancesAreIndependent) {
  // A match's own source: draws elsewhere (the global one, another match)
  // never shift its sequence.
  Random match(9), ref(9), other(9);
  for (int i = 0; i < 10; ++i) {
    other.NextU64();
    Random::Global().Range(0, 10);
    EXPECT_EQ(match.Range(0, 1000), ref.Range(0, 1000));
  }
  const char* args[] = {"game", "--frames", "3", "--seed=12"};
  const uint64_t before = Random::Global().SeedValue();
  EXPECT_EQ(Random::SeedFromArgs(4, args), 12u);
  EXPECT_EQ(Random::Global().SeedValue(), before);  // reading the seed seeds nothing
  const char* none[] = {"game"};
  EXPECT_EQ(Random::SeedFromArgs(1, none), std::nullopt);
}

using RandomResetTest = EngineTest;

TEST_F(RandomResetTest, ResetEngineRepeatsIdsAndGlobalDraws) {
  // Two runs in one process make the same ids and the same draws.
  auto run = [] {
    std::vector<uint64_t> out;
    Random::Global().Seed(3);
    for (int i = 0; i < 3; ++i) out.push_back(engine::GameObject::Create("X")->InstanceId());
    out.push_back(Random::Global().NextU64());
    engine::ResetEngine();
    out.push_back(Random::Global().NextU64());  // reseeded with the default seed
    return out;
  };
  engine::ResetEngine();
  const std::vector<uint64_t> first = run();
  Random::Global().NextU64();
  engine::GameObject::Create("Stray");
  engine::ResetEngine();
  EXPECT_EQ(run(), first);
  EXPECT_EQ(first[0], 1u);
  EXPECT_EQ(first[4], Random(Random::kDefaultSeed).NextU64());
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
