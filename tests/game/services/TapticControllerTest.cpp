/*
 * Checks the static haptic calls against a fake service that records what was played, and pins two
 * rules: each call asks for its own pattern, and one frame lets only its first call through. The
 * fixture resets the engine, installs the fake and steps one frame, so a test body starts in a
 * frame no haptic has used. The last frame served lives in a static of the controller, which is
 * why SetUp has to put it back. A test that wants a second haptic must step the loop first.
 */
#include "game/services/TapticController.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/World.h"
#include "engine/loop/Clock.h"
#include "engine/loop/Loop.h"
#include "engine/platform/HapticsFake.h"

namespace game {
namespace {

using engine::EHapticPattern;

class TapticControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngine();
    engine::Loop::SetClock(std::make_shared<engine::ManualClock>());
    Fake = std::make_shared<engine::FakeHaptics>();
    engine::SetHaptics(Fake);
    // Static, so it outlasts a test; a frame count left by an earlier one could match the current
    // frame and swallow the first haptic.
    TapticController::LastFrameCount = -1;
    engine::Loop::Step(0.02f);
  }
  void TearDown() override {
    engine::SetHaptics(nullptr);
    engine::ResetEngine();
  }
  std::shared_ptr<engine::FakeHaptics> Fake;
};

TEST_F(TapticControllerTest, EachPatternAsksTheServiceForItsOwnKind) {
  struct Row {
    void (*Call)();
    EHapticPattern Pattern;
  };
  const Row rows[] = {
      {&TapticController::Vibrate, EHapticPattern::Vibrate}, {&TapticController::Warning, EHapticPattern::Warning},
      {&TapticController::Failure, EHapticPattern::Failure}, {&TapticController::Success, EHapticPattern::Success},
      {&TapticController::Light, EHapticPattern::Light},     {&TapticController::Medium, EHapticPattern::Medium},
      {&TapticController::Heavy, EHapticPattern::Heavy},     {&TapticController::Default, EHapticPattern::Default},
      {&TapticController::Selection, EHapticPattern::Selection},
  };
  for (const Row& row : rows) {
    // A new frame for each row, or the one-per-frame rule would drop the second call and Back()
    // would still hold the first row's pattern.
    engine::Loop::Step(0.02f);
    row.Call();
    ASSERT_FALSE(Fake->Played.empty()) << engine::ToString(row.Pattern);
    EXPECT_EQ(Fake->Played.back(), row.Pattern) << engine::ToString(row.Pattern);
  }
  // Nine rows, nine entries: no call was dropped and none played twice.
  EXPECT_EQ(Fake->Played.size(), std::size(rows));
}

TEST_F(TapticControllerTest, OnlyTheFirstHapticOfAFramePasses) {
  TapticController::Light();
  TapticController::Success();
  TapticController::Heavy();
  EXPECT_EQ(Fake->Played, std::vector<EHapticPattern>{EHapticPattern::Light});
  engine::Loop::Step(0.02f);
  TapticController::Success();
  EXPECT_EQ(Fake->Played, (std::vector<EHapticPattern>{EHapticPattern::Light, EHapticPattern::Success}));
}

TEST_F(TapticControllerTest, WhileOffNothingPlaysYetTheCallTakesTheFrame) {
  TapticController::SetTapticOn(false);
  EXPECT_FALSE(TapticController::TapticOn());
  EXPECT_FALSE(engine::Haptics().IsOn());
  // Silent, yet it uses up the frame, so Heavy() below stays silent although haptics are on again
  // by then.
  TapticController::Light();
  TapticController::SetTapticOn(true);
  TapticController::Heavy();  // same frame as the call made while off
  EXPECT_TRUE(Fake->Played.empty());
  engine::Loop::Step(0.02f);
  TapticController::Heavy();
  EXPECT_EQ(Fake->Played, std::vector<EHapticPattern>{EHapticPattern::Heavy});
}

}  // namespace
}  // namespace game
