// The draw queue, camera and sprite look-up, through the null backend.
#include <unistd.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/render/NullRenderer.h"

namespace engine {
namespace {

TEST(NullRenderer, DrawsByLayerThenOrderThenSubmission) {
  NullRenderer r;
  struct Item { int Layer, Order; const char* Name; };
  // The names give the expected result. Layer is compared before order, so "first" leads with
  // layer -1 despite its order of 9, and "d" comes last with layer 1 despite its order of 0. The
  // items "c" and "c2" tie on both and keep their submission order, which needs a stable sort.
  const Item items[] = {{1, 0, "d"}, {0, 5, "c"}, {0, -2, "a"}, {0, 5, "c2"}, {-1, 9, "first"}, {0, 0, "b"}};
  r.BeginFrame();
  for (const Item& i : items) {
    DrawCommand c = Draw::Text(i.Name, 0, 0, 1, PixelColor{}, TextAlign::Left, i.Layer, i.Order);
    r.Submit(c);
  }
  EXPECT_TRUE(r.Drawn().empty()) << "nothing is drawn before the frame ends";
  r.EndFrame();
  std::vector<std::string> names;
  for (const DrawCommand& c : r.Drawn()) names.push_back(c.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"first", "a", "b", "c", "c2", "d"}));

  // The next frame starts empty; the last finished frame stays readable.
  r.BeginFrame();
  r.Submit(Draw::Rect(0, 0, 1, 1, PixelColor{}));
  // Submitting fills the new frame's queue and leaves the six finished draws alone until EndFrame
  // replaces them.
  EXPECT_EQ(r.Drawn().size(), 6u);
  r.EndFrame();
  EXPECT_EQ(r.Drawn().size(), 1u);
  EXPECT_EQ(r.FrameCount(), 2u);
}

TEST(NullRenderer, AnUnwatchedRunDrawsOnlyItsScreenshotFrames) {
  NullRenderer r;
  r.SetDrawOnlyScreenshots(true);
  for (const char* name : {"one", "two"}) {
    r.BeginFrame();
    r.Submit(Draw::Text(name, 0, 0, 1, PixelColor{}, TextAlign::Left));
    // The request is made before EndFrame, because that is where the frame is either drawn or
    // skipped.
    if (std::string(name) == "two") r.RequestScreenshot("/nonexistent/shot.png");
    r.EndFrame();
    EXPECT_EQ(r.Drawn().size(), std::string(name) == "two" ? 1u : 0u) << name;
  }
  // Frames skipped for drawing still count.
  EXPECT_EQ(r.FrameCount(), 2u);
  EXPECT_FALSE(r.LastScreenshotOk()) << "a backend without pixels reports the shot as failed";
}

TEST(NullRenderer, CameraFollowsOutputSize) {
  NullRenderer r(800, 600);
  r.BeginFrame();
  EXPECT_EQ(r.Camera().ViewportWidth, 800);
  // A size set in the middle of a frame must show in the camera by the next BeginFrame.
  r.SetOutputSize(1024, 768);
  r.EndFrame();
  r.BeginFrame();
  EXPECT_EQ(r.Camera().ViewportHeight, 768);
}

TEST(Camera2D, MapsWorldToPixelsAndBack) {
  Camera2D cam;
  cam.ViewportWidth = 1920;
  cam.ViewportHeight = 1080;
  // Half the viewport over the half height gives the scale: 540 / 5.4 = 100.
  cam.HalfHeight = 5.4f;  // 100 px per unit
  struct Case { float CamX, CamY, Zoom, Wx, Wy, Sx, Sy; };
  const Case cases[] = {
      {0, 0, 1, 0, 0, 960, 540},     // centre
      {0, 0, 1, 1, 1, 1060, 440},    // y up in the world is up on screen
      {2, -1, 1, 2, -1, 960, 540},   // the camera's position is the centre
      {0, 0, 2, 1, 0, 1160, 540},    // zoom 2 doubles the scale
      {0, 0, 1, -9.6f, 5.4f, 0, 0},  // top-left corner
  };
  for (const Case& c : cases) {
    cam.X = c.CamX, cam.Y = c.CamY, cam.Zoom = c.Zoom;
    float sx, sy, wx, wy;
    // For the world point (1, 1) at zoom 1, x is 960 + 1 * 100 = 1060 and y is 540 - 1 * 100 =
    // 440.
    cam.WorldToScreen(c.Wx, c.Wy, sx, sy);
    EXPECT_NEAR(sx, c.Sx, 1e-3) << c.Wx << "," << c.Wy;
    EXPECT_NEAR(sy, c.Sy, 1e-3) << c.Wx << "," << c.Wy;
    // Feeding the screen result back in checks that the two mappings are inverses under the same
    // position and zoom.
    cam.ScreenToWorld(sx, sy, wx, wy);
    EXPECT_NEAR(wx, c.Wx, 1e-4);
    EXPECT_NEAR(wy, c.Wy, 1e-4);
  }
  cam.X = cam.Y = 0, cam.Zoom = 1;
  EXPECT_TRUE(cam.IsOnScreen(0, 0));
  // World x -9.6 falls exactly on pixel 0, so the bounds test has to be strict.
  EXPECT_FALSE(cam.IsOnScreen(-9.6f, 0)) << "the edge itself is off screen";
  EXPECT_FALSE(cam.IsOnScreen(20, 0));
}

class SpriteFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name together give each test its own folder, so TearDown can
    // delete it without touching another test's files.
    Dir = std::filesystem::temp_directory_path() /
          ("render_sprites_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(Dir);
    // The sprite is later asked for as "dot", without the extension, so the look-up has to add it.
    std::ofstream(Dir / "dot.svg") << "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'/>";
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  std::filesystem::path Dir;
};

TEST_F(SpriteFolder, MissingSpriteIsPlaceholderAndLoggedOnce) {
  NullRenderer r;
  r.SetSpriteFolder(Dir.string());
  // The capture must exist before the first frame, because a missing sprite is reported the first
  // time it's looked up and not again.
  LogCapture log;
  for (int frame = 0; frame < 3; ++frame) {
    r.BeginFrame();
    r.Submit(Draw::Sprite("dot", 0, 0, 1, 1));
    r.Submit(Draw::Sprite("T_Missing", 0, 0, 1, 1));
    r.Submit(Draw::Sprite("../dot", 0, 0, 1, 1));  // never leaves the sprite folder
    r.EndFrame();
    ASSERT_EQ(r.Drawn().size(), 3u);
    EXPECT_FALSE(r.Drawn()[0].bPlaceholder);
    EXPECT_TRUE(r.Drawn()[1].bPlaceholder);
    EXPECT_TRUE(r.Drawn()[2].bPlaceholder);
  }
  EXPECT_EQ(log.Count(LogLevel::Warning, "Sprite not found: T_Missing"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "Sprite not found: ../dot"), 1);
  // The total of 2 over three frames also shows that the sprite that was found logged no warning.
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 2);
}

TEST(PixelColor, FromFloatsClamps) {
  // 0.5 * 255 is 127.5, which rounds up to 128 where truncation would give 127.
  EXPECT_EQ(ToPixelColor(0, 0.5f, 1, 1), (PixelColor{0, 128, 255, 255}));
  // Values outside 0 to 1 are pulled to the nearest end, and NaN, which fails every ordered
  // comparison, must come out as 0.
  EXPECT_EQ(ToPixelColor(-1, 2, NAN, 0), (PixelColor{0, 255, 0, 0}));
}

}  // namespace
}  // namespace engine
