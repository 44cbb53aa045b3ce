/*
 * These tests drive an InputState by hand, feeding it key, mouse and finger events between
 * BeginFrame calls and checking what it reports. BeginFrame marks the frame boundary: it drops the
 * last frame's edges and ended touches but keeps held keys, live fingers and a raised quit
 * request. A separate test covers the process-wide Input::Current, which reads whichever state was
 * installed last. The last one checks ComputeUIScale as a plain function of output size and match
 * weight.
 */
#include <gtest/gtest.h>

#include "engine/platform/Input.h"
#include "engine/platform/Window.h"

namespace engine {
namespace {

TEST(InputState, KeyEdgesLastOneFrame) {
  InputState in;
  in.BeginFrame();
  in.SetKey(Key::W, true);
  EXPECT_TRUE(in.Pressed(Key::W));
  EXPECT_TRUE(in.Held(Key::W));
  EXPECT_FALSE(in.Released(Key::W));

  in.BeginFrame();
  in.SetKey(Key::W, true);  // key repeat
  EXPECT_FALSE(in.Pressed(Key::W)) << "a repeat is not a new press";
  EXPECT_TRUE(in.Held(Key::W));

  in.BeginFrame();
  in.SetKey(Key::W, false);
  EXPECT_TRUE(in.Released(Key::W));
  EXPECT_FALSE(in.Held(Key::W));

  in.BeginFrame();
  EXPECT_FALSE(in.Released(Key::W));

  // A tap inside one frame is both pressed and released, and not held.
  in.SetMouseButton(MouseButton::Left, true);
  in.SetMouseButton(MouseButton::Left, false);
  EXPECT_TRUE(in.Pressed(MouseButton::Left));
  EXPECT_TRUE(in.Released(MouseButton::Left));
  EXPECT_FALSE(in.Held(MouseButton::Left));
}

TEST(InputState, MoveAxesFromWasdAndArrows) {
  struct Case { std::vector<Key> Down; float X, Y; };
  const Case cases[] = {
      {{}, 0, 0},
      {{Key::W}, 0, 1},
      {{Key::A, Key::S}, -1, -1},
      {{Key::D, Key::Up}, 1, 1},
      {{Key::A, Key::D}, 0, 0},  // opposite keys cancel
      {{Key::Left, Key::A}, -1, 0},  // both keys of one direction count once
  };
  for (const Case& c : cases) {
    // A fresh state for each case keeps keys held by an earlier row from leaking into the next
    // sum.
    InputState in;
    for (Key k : c.Down) in.SetKey(k, true);
    EXPECT_EQ(in.MoveX(), c.X);
    EXPECT_EQ(in.MoveY(), c.Y);
  }
}

TEST(InputState, FingersKeepTheirIdsAndEndedOnesLeaveNextFrame) {
  InputState in;
  in.FingerDown(7, 10, 20);
  in.FingerDown(3, 50, 60);
  ASSERT_EQ(in.Touches().size(), 2u);
  EXPECT_EQ(in.Touches()[0].FingerId, 7);
  EXPECT_EQ(in.Touches()[0].Phase, TouchPhase::Began);

  in.BeginFrame();
  EXPECT_EQ(in.Touches()[0].Phase, TouchPhase::Stationary);
  in.FingerMove(7, 15, 25);
  in.FingerUp(3, 55, 65);
  in.FingerMove(99, 0, 0);  // unknown finger: ignored
  // The lifted finger still counts here, so game code gets one frame in which to see its Ended
  // phase and final position.
  ASSERT_EQ(in.Touches().size(), 2u);
  EXPECT_EQ(in.Touches()[0].Phase, TouchPhase::Moved);
  EXPECT_EQ(in.Touches()[0].X, 15);
  EXPECT_EQ(in.Touches()[1].Phase, TouchPhase::Ended);
  EXPECT_EQ(in.Touches()[1].X, 55);

  in.BeginFrame();
  ASSERT_EQ(in.Touches().size(), 1u);
  EXPECT_EQ(in.Touches()[0].FingerId, 7);
}

TEST(InputState, ReleaseAllAndQuit) {
  InputState in;
  in.SetKey(Key::D, true);
  in.SetMouseButton(MouseButton::Right, true);
  // Starting a new frame clears the press edges first, so the Released edge below can only come
  // from ReleaseAll.
  in.BeginFrame();
  in.ReleaseAll();
  EXPECT_TRUE(in.Released(Key::D));
  EXPECT_FALSE(in.Held(MouseButton::Right));
  EXPECT_FALSE(in.QuitRequested());
  in.RequestQuit();
  in.BeginFrame();
  EXPECT_TRUE(in.QuitRequested()) << "quit stays raised until cleared";
}

TEST(Input, CurrentReadsTheInstalledState) {
  InputState in;
  in.SetKey(Key::Space, true);
  EXPECT_FALSE(Input::Current().Held(Key::Space));
  Input::Install(&in);
  EXPECT_TRUE(Input::Current().Held(Key::Space));
  // The installed state is a local, so it has to be uninstalled before the test returns and the
  // pointer dangles.
  Input::Install(nullptr);
  EXPECT_FALSE(Input::Current().Held(Key::Space));
}

TEST(UIScale, FromTheReferenceResolution) {
  struct Case { int W, H; float Match, Scale; };
  const Case cases[] = {
      {1920, 1080, 0.5f, 1.0f},
      {960, 540, 0.5f, 0.5f},
      {3840, 2160, 0.5f, 2.0f},
      {1920, 540, 0.0f, 1.0f},   // width only
      {1920, 540, 1.0f, 0.5f},   // height only
      {3840, 1080, 0.5f, 1.41421f},  // halfway in log space
      {0, 1080, 0.5f, 1.0f},     // degenerate size
  };
  // For 3840x1080 the width ratio is 2 and the height ratio 1, so a match of 0.5 gives 2^0.5 *
  // 1^0.5 = 1.41421, where a plain average would give 1.5.
  for (const Case& c : cases) EXPECT_NEAR(ComputeUIScale(c.W, c.H, c.Match), c.Scale, 1e-4) << c.W << "x" << c.H;
}

}  // namespace
}  // namespace engine
