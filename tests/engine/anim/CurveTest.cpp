/*
 * Checks keyframe curves against values worked out by hand: the cubic between keys, the wrapping
 * of times outside them, curves with too few or coinciding keys, and the JSON form. Keys are
 * written as time, value, incoming tangent, outgoing tangent, and a segment uses the left key's
 * outgoing and the right key's incoming one. The tests share no state and need no engine set-up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/anim/AnimationCurve.h"

using namespace engine;

TEST(AnimationCurve, HermiteSegmentsMatchHandComputedValues) {
  // dt = 2, s = 0.25: h00 = 0.84375, h10 = 0.140625, h01 = 0.15625, h11 = -0.046875
  // value = h10 * dt * 2 + h01 * 1 + h11 * dt * (-1) = 0.5625 + 0.15625 + 0.09375
  const AnimationCurve c({{0, 0, 0, 2}, {2, 1, -1, 0}});
  // s is the time within the segment over its length: 0.5 / 2 = 0.25.
  EXPECT_NEAR(c.Evaluate(0.5f), 0.8125f, 1e-6f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(2.0f), 1.0f);

  // Flat tangents: the smoothstep 3s^2 - 2s^3 from 1 to 3 over [1, 2].
  const AnimationCurve flat = AnimationCurve::EaseInOut(1, 1, 2, 3);
  // s = 0.25 gives 3 * 0.0625 - 2 * 0.015625 = 0.15625, scaled by the rise of 2 to 1.3125.
  EXPECT_NEAR(flat.Evaluate(1.25f), 1.0f + 2.0f * 0.15625f, 1e-6f);
  EXPECT_NEAR(flat.Evaluate(1.5f), 2.0f, 1e-6f);

  // Three keys, given out of order: each time falls in its own segment.
  const AnimationCurve three({{2, 0, 0, 0}, {0, 0, 1, 1}, {1, 1, 1, -1}});
  EXPECT_NEAR(three.Evaluate(0.5f), 0.5f, 1e-6f);                       // linear: tangents match the slope
  // Comes to 0.375, below the straight line's 0.5, because the middle key leaves with slope -1.
  EXPECT_NEAR(three.Evaluate(1.5f), 0.5f * 1 + 0.125f * (-1) + 0.5f * 0, 1e-6f);  // h00 1/2, h10 1/8
  // The key at time 0 was given second, so the constructor must have sorted them.
  EXPECT_FLOAT_EQ(three.Keys().front().Time, 0.0f);
}

// With a span of 2, Loop takes 3.5 back to 1.5, which gives 0.25, and 0.5 forward to 2.5, which
// gives 0.75. PingPong folds 3.5 to 2.5, and 6 to 2 after a full there-and-back of 4. In the mixed
// pairs the wrong side's mode would give 0.5, so they prove that PreWrap rules before the first
// key and PostWrap after the last.
TEST(AnimationCurve, WrapModesOutsideTheKeys) {
  struct Case {
    ECurveWrap Pre;
    ECurveWrap Post;
    float Time;
    float Expected;
  };
  // A unit ramp over [1, 3]: value = (t - 1) / 2.
  const Case cases[] = {
      {ECurveWrap::Clamp, ECurveWrap::Clamp, -4.0f, 0.0f},   {ECurveWrap::Clamp, ECurveWrap::Clamp, 9.0f, 1.0f},
      {ECurveWrap::Loop, ECurveWrap::Loop, 3.5f, 0.25f},     {ECurveWrap::Loop, ECurveWrap::Loop, 0.5f, 0.75f},
      {ECurveWrap::Loop, ECurveWrap::Loop, 7.0f, 0.0f},      {ECurveWrap::PingPong, ECurveWrap::PingPong, 3.5f, 0.75f},
      {ECurveWrap::PingPong, ECurveWrap::PingPong, 6.0f, 0.5f}, {ECurveWrap::PingPong, ECurveWrap::PingPong, 0.0f, 0.5f},
      {ECurveWrap::Clamp, ECurveWrap::Loop, 0.0f, 0.0f},     {ECurveWrap::Loop, ECurveWrap::Clamp, 4.0f, 1.0f},
  };
  for (const Case& c : cases) {
    AnimationCurve curve = AnimationCurve::Linear(1, 0, 3, 1);
    curve.PreWrap = c.Pre;
    curve.PostWrap = c.Post;
    EXPECT_NEAR(curve.Evaluate(c.Time), c.Expected, 1e-6f)
        << EnumFieldNames<ECurveWrap>::Name(c.Pre) << "/" << EnumFieldNames<ECurveWrap>::Name(c.Post) << " at "
        << c.Time;
  }
}

TEST(AnimationCurve, DegenerateCurvesAndSteps) {
  // No keys read as 0, and a single key gives its value at any time, since neither has a segment
  // to interpolate.
  EXPECT_EQ(AnimationCurve().Evaluate(1.0f), 0.0f);
  EXPECT_EQ(AnimationCurve({{5, 3, 0, 0}}).Evaluate(-1.0f), 3.0f);

  // Two keys at one time: a step there, whichever side it is read from.
  const AnimationCurve step({{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 5, 0, 0}, {2, 5, 0, 0}});
  EXPECT_NEAR(step.Evaluate(0.999f), 0.0f, 1e-6f);
  // At the shared time the later key wins, so the order of equal keys carries meaning and sorting
  // must not swap them.
  EXPECT_EQ(step.Evaluate(1.0f), 5.0f);
  EXPECT_EQ(step.Evaluate(1.5f), 5.0f);

  // An infinite tangent holds the left key until the right one.
  const float inf = std::numeric_limits<float>::infinity();
  const AnimationCurve hold({{0, 2, 0, inf}, {1, 7, 0, 0}});
  // Put through the cubic, an infinite tangent would not give a finite value, so such a segment
  // has to be handled as a hold.
  EXPECT_EQ(hold.Evaluate(0.99f), 2.0f);
  EXPECT_EQ(hold.Evaluate(1.0f), 7.0f);
  // NaN compares false with every key time, so a search by time cannot place it; the first key's
  // value is expected.
  EXPECT_EQ(hold.Evaluate(std::nanf("")), 2.0f);
}

TEST(AnimationCurve, ReadsAndWritesItsJsonForm) {
  std::string error;
  auto c = AnimationCurve::Parse(R"({"Keys": [{"Time": 0, "Value": 0, "OutTangent": 2},
                                              {"Time": 2, "Value": 1, "InTangent": -1}],
                                     "PostWrap": "PingPong"})",
                                 &error);
  ASSERT_TRUE(c) << error;
  // The same keys as in the first test, so the same 0.8125 shows that each tangent reached its own
  // side. Omitted tangents and the omitted PreWrap fall back to their defaults.
  EXPECT_NEAR(c->Evaluate(0.5f), 0.8125f, 1e-6f);
  EXPECT_EQ(c->PreWrap, ECurveWrap::Clamp);
  EXPECT_EQ(c->PostWrap, ECurveWrap::PingPong);
  auto again = AnimationCurve::FromJson(c->ToJson());
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *c);

  struct Bad {
    const char* Text;
    const char* Error;
  };
  // The first two fail before any field is read: valid JSON of the wrong kind, then text cut
  // short. The rest name the field at fault, nested ones included, and an unknown field is refused
  // rather than ignored.
  const Bad bad[] = {
      {"[1, 2]", "A curve must be a JSON object"},
      {"{\"Keys\": ", "A curve must be JSON"},
      {R"({"Keys": 3})", "Bad curve: Bad value for field 'Keys' of component 'record'"},
      {R"({"Keys": [{"Time": "soon", "Value": 1}]})", "Bad curve: Bad value for field 'Time' of component 'record'"},
      {R"({"Keys": [], "PostWrap": "Bounce"})", "Bad curve: Bad value for field 'PostWrap' of component 'record'"},
      {R"({"Keys": [], "Speed": 2})", "Bad curve: Unknown field 'Speed' of component 'record'"},
  };
  for (const Bad& b : bad) {
    // Fresh for each case, so a message left by the one before cannot pass for this one's.
    std::string message;
    EXPECT_FALSE(AnimationCurve::Parse(b.Text, &message)) << b.Text;
    EXPECT_EQ(message, b.Error) << b.Text;
  }
}
