/*
 * Both runners are tested here as owners of the frame loop: they supply the time step, pump input,
 * run the step and return the number of frames stepped. The headless runner uses a fixed dt and
 * scripted input, so its results can be compared exactly, while the windowed one runs on real time
 * and SDL events. Run either steps the engine's Loop, observed through hooks, or calls a step
 * function passed to it. Hooks capture locals by reference and are removed before those locals go
 * away.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "engine/loop/Loop.h"
#include "engine/loop/Time.h"
#include "engine/platform/Runner.h"
#include "engine/render/NullRenderer.h"

namespace engine {
namespace {

TEST(HeadlessRunner, StepsTheFrameLoopWithAFixedDtOnItsClock) {
  ResetEngine();
  auto clock = std::make_shared<ManualClock>();
  // A start away from zero shows that the runner advances the clock it was given: 100 + 5 * 0.02 =
  // 100.1.
  clock->Advance(100.0);
  HeadlessRunner runner({.FixedDt = 0.02f, .MaxFrames = 5}, nullptr, clock);
  std::vector<float> dts;
  const HookId hook = Loop::AddHook(Phase::Render, [&] { dts.push_back(Time::UnscaledDeltaTime()); });
  EXPECT_EQ(runner.Run(), 5);
  Loop::RemoveHook(hook);
  EXPECT_EQ(dts, std::vector<float>(5, 0.02f));
  EXPECT_NEAR(clock->Now(), 100.1, 1e-6);
  EXPECT_EQ(Time::FrameCount(), 5u);
  EXPECT_EQ(runner.Render().FrameCount(), 5u);
  ResetEngine();
}

// Headless, the fixed step is the frame's dt: a 1/60 s frame under the
// default 0.02 s step would skip physics every sixth frame.
TEST(HeadlessRunner, EveryFrameRunsExactlyOneFixedStep) {
  ResetEngine();
  const float gameStep = Time::FixedDeltaTime();
  HeadlessRunner runner({.FixedDt = 1.0f / 60.0f, .MaxFrames = 60});
  int steps = 0;
  std::vector<int> perFrame;
  const HookId physics = Loop::AddHook(Phase::Physics, [&] { ++steps; });
  // EndOfFrame comes after Physics in a frame, so the counter then holds that frame's fixed steps
  // and can be reset for the next.
  const HookId frame = Loop::AddHook(Phase::EndOfFrame, [&] {
    perFrame.push_back(steps);
    steps = 0;
  });
  runner.OnFrameStart = [](long) { EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 1.0f / 60.0f); };
  EXPECT_EQ(runner.Run(), 60);
  Loop::RemoveHook(physics);
  Loop::RemoveHook(frame);
  EXPECT_EQ(perFrame, std::vector<int>(60, 1));
  EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), gameStep) << "the game's fixed step is back after the run";
  ResetEngine();
}

TEST(HeadlessRunner, StopsWhenToldOrOnQuit) {
  HeadlessRunner runner;
  long steps = 0;
  EXPECT_EQ(runner.Run([&](float) {
    // Stop lets the current step finish and count, so stopping in the third step returns 3.
    if (++steps == 3) runner.Stop();
  }), 3);

  HeadlessRunner quitting;
  // Frames count from zero, so frames 0 to 3 are stepped and the quit on frame 4 ends the run with
  // 4.
  quitting.Script(4, [](InputState& in) { in.RequestQuit(); });
  EXPECT_EQ(quitting.Run([](float) {}), 4) << "the quit frame is not stepped";
}

TEST(HeadlessRunner, ScriptedInputArrivesAtItsFrame) {
  HeadlessRunner runner({.MaxFrames = 6});
  // The release is scripted before the press on purpose: events are applied by frame number, not
  // by the order of the Script calls.
  runner.Script(3, [](InputState& in) { in.SetKey(Key::D, false); });
  runner.Script(1, [](InputState& in) { in.SetKey(Key::D, true); });
  std::vector<int> pressed, held;
  runner.Run([&](float) {
    // Game code reads the installed state.
    pressed.push_back(Input::Current().Pressed(Key::D));
    held.push_back(Input::Current().Held(Key::D));
  });
  EXPECT_EQ(pressed, (std::vector<int>{0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(held, (std::vector<int>{0, 1, 1, 0, 0, 0}));
  EXPECT_FALSE(Input::Current().Held(Key::D)) << "the runner's state is installed only while it runs";
}

TEST(HeadlessRunner, StepDrawsIntoTheActiveRenderer) {
  NullRenderer null(640, 480);
  HeadlessRunner runner({.MaxFrames = 2}, &null);
  // Each of the two frames submits one rectangle, but Drawn holds just the last finished frame,
  // hence 1 below.
  runner.Run([](float) { ActiveRenderer()->Submit(Draw::Rect(0, 0, 1, 1, PixelColor{})); });
  EXPECT_EQ(null.Drawn().size(), 1u);
  EXPECT_EQ(null.Camera().ViewportWidth, 640);
}

// The windowed runner with SDL's dummy video driver: no display needed.
TEST(WindowedRunner, OpensRunsAndClosesOnQuit) {
  // SDL picks its video driver when video starts up, so this must be set before Open.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  // MaxFrames is a backstop: if the quit event went unnoticed, the run would end at 50 and fail
  // the count instead of hanging.
  WindowedRunner runner({.Window = {.Width = 320, .Height = 200}, .MaxFrames = 50});
  ASSERT_TRUE(runner.Open());
  std::vector<float> dts;
  const float gameStep = Time::FixedDeltaTime();
  long frames = runner.Run([&](float dt) {
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), gameStep) << "windowed, the loop pays the game's fixed step from the time owed";
    dts.push_back(dt);
    if (dts.size() == 3) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
  });
  EXPECT_EQ(frames, 3);
  for (float dt : dts) {
    EXPECT_GE(dt, 0.0f);
    EXPECT_LE(dt, 0.1f);
  }
  int w = 0, h = 0;
  runner.Render().OutputSize(w, h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 200);

  // Opening again replaces the window and renderer; drawing still works.
  ASSERT_TRUE(runner.Open());
  // A quit request stays raised until cleared, so the one from the first run is lowered before
  // running again.
  runner.Input().ClearQuit();
  long more = 0;
  runner.Run([&](float) {
    ActiveRenderer()->Submit(Draw::Text("again", 10, 10, 12, PixelColor{}));
    if (++more == 2) runner.Stop();
  });
  EXPECT_EQ(more, 2);
}

}  // namespace
}  // namespace engine
