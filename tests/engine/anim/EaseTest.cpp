#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Ease.h"

using namespace engine;

namespace {
struct EaseCase {
  EEase Ease;
  float T;
  float Expected;
};

// Hand-computed from the closed forms (back: s = 1.70158; bounce: 7.5625 and
// 2.75 segments; expo: (2^10t - 1) / 1023; elastic: period 0.3, envelope
// (2^-10t - 2^-10) / (1 - 2^-10)).
const EaseCase kCases[] = {
    {EEase::Linear, 0.25f, 0.25f},         {EEase::InQuad, 0.5f, 0.25f},
    {EEase::OutQuad, 0.5f, 0.75f},         {EEase::InOutQuad, 0.25f, 0.125f},
    {EEase::InOutQuad, 0.75f, 0.875f},     {EEase::InCubic, 0.5f, 0.125f},
    {EEase::OutCubic, 0.5f, 0.875f},       {EEase::InOutCubic, 0.25f, 0.0625f},
    {EEase::InQuart, 0.5f, 0.0625f},       {EEase::OutQuart, 0.5f, 0.9375f},
    {EEase::InOutQuart, 0.75f, 0.96875f},  {EEase::InQuint, 0.5f, 0.03125f},
    {EEase::OutQuint, 0.5f, 0.96875f},     {EEase::InOutQuint, 0.25f, 0.015625f},
    {EEase::InSine, 0.5f, 0.2928932f},     {EEase::OutSine, 0.5f, 0.7071068f},
    {EEase::InOutSine, 0.25f, 0.1464466f}, {EEase::InExpo, 0.5f, 0.0303030f},
    {EEase::OutExpo, 0.5f, 0.9696970f},    {EEase::InOutExpo, 0.25f, 0.0151515f},
    {EEase::InCirc, 0.5f, 0.1339746f},     {EEase::OutCirc, 0.5f, 0.8660254f},
    {EEase::InOutCirc, 0.25f, 0.0669873f}, {EEase::InBack, 0.5f, -0.0876975f},
    {EEase::OutBack, 0.5f, 1.0876975f},    {EEase::InOutBack, 0.5f, 0.5f},
    {EEase::OutBounce, 0.5f, 0.765625f},   {EEase::InBounce, 0.5f, 0.234375f},
    {EEase::OutBounce, 0.2f, 0.3025f},     {EEase::OutElastic, 0.1f, 1.2497556f},
    {EEase::InElastic, 0.9f, -0.2497556f}, {EEase::InOutElastic, 0.5f, 0.5f},
};
}  // namespace

TEST(Ease, ValuesAtGivenTimes) {
  for (const EaseCase& c : kCases)
    EXPECT_NEAR(Ease(c.Ease, c.T), c.Expected, 2e-5f)
        << EnumFieldNames<EEase>::Name(c.Ease) << " at " << c.T;
}

// Every ease lands exactly on both ends, clamps outside them, keeps no jump
// near its end, and reads back from its scene-file name.
TEST(Ease, EveryEaseMeetsItsEndsAndNamesRoundTrip) {
  for (int i = 0; i <= static_cast<int>(EEase::InOutBounce); ++i) {
    const auto e = static_cast<EEase>(i);
    const std::string_view name = EnumFieldNames<EEase>::Name(e);
    EXPECT_EQ(Ease(e, 0.0f), 0.0f) << name;
    EXPECT_EQ(Ease(e, 1.0f), 1.0f) << name;
    EXPECT_EQ(Ease(e, -3.0f), 0.0f) << name;
    EXPECT_EQ(Ease(e, 7.0f), 1.0f) << name;
    EXPECT_EQ(Ease(e, std::nanf("")), 0.0f) << name;
    EXPECT_NEAR(Ease(e, 0.999999f), 1.0f, 1e-2f) << name;
    EXPECT_NEAR(Ease(e, 0.000001f), 0.0f, 1e-2f) << name;
    EXPECT_EQ(EnumFieldNames<EEase>::Parse(name), e);
  }
  EXPECT_FALSE(EnumFieldNames<EEase>::Parse("OutQuadratic"));
}

TEST(Ease, PunchWaveAtGivenTimes) {
  struct Case {
    float T;
    int Vibrato;
    float Elasticity;
    float Expected;
  };
  const Case cases[] = {
      {0.5f, 1, 0.0f, 1.0f},             // one swing out, no swing back
      {0.25f, 1, 0.0f, 0.7071068f},
      {0.25f, 1, 1.0f, 1.0f},            // out over the first half...
      {0.75f, 1, 1.0f, -0.5f},           // ...back past rest at half the height
      {1.0f / 12, 3, 1.0f, 1.0f},        // six equal swings, shrinking by 1/6
      {3.0f / 12, 3, 1.0f, -5.0f / 6},
      {5.0f / 12, 3, 1.0f, 4.0f / 6},
      {0.75f, 2, 0.0f, 0.5f},            // no elasticity: two bounces out
      {1.0f / 3, 1, 0.5f, 1.0f},         // half elasticity: the back swing is half as long...
      {5.0f / 6, 1, 0.5f, -0.25f},       // ...and half as high
      {0.0f, 3, 1.0f, 0.0f},
      {1.0f, 3, 1.0f, 0.0f},
      {0.5f, 0, 0.0f, 1.0f},             // vibrato below 1 reads as 1
  };
  for (const Case& c : cases)
    EXPECT_NEAR(PunchWave(c.T, c.Vibrato, c.Elasticity), c.Expected, 1e-5f)
        << "t " << c.T << " vibrato " << c.Vibrato << " elasticity " << c.Elasticity;
}
