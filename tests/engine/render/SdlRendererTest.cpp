// The SDL backend drawing into a memory surface: no display needed.
#include <unistd.h>
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/render/SdlRenderer.h"

namespace engine {
namespace {

constexpr PixelColor Black{0, 0, 0, 255};
constexpr PixelColor Red{255, 0, 0, 255};
constexpr PixelColor Green{0, 255, 0, 255};
constexpr PixelColor Blue{0, 0, 255, 255};
constexpr PixelColor White{255, 255, 255, 255};

class Offscreen : public ::testing::Test {
 protected:
  void SetUp() override {
    R = SdlRenderer::CreateOffscreen(200, 100);
    ASSERT_NE(R, nullptr);
    // 10 pixels per world unit; the world origin is the surface's centre.
    R->Camera().HalfHeight = 5.0f;
    Dir = std::filesystem::temp_directory_path() /
          ("render_sdl_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(Dir);
    R->SetSpriteFolder(Dir.string());
  }
  void TearDown() override {
    R.reset();
    std::filesystem::remove_all(Dir);
  }
  PixelColor At(int x, int y) {
    if (Pixels.empty()) {
      EXPECT_TRUE(R->ReadPixels(Pixels, W, H));
    }
    return Pixels[static_cast<size_t>(y) * W + x];
  }
  void Expect(int x, int y, PixelColor want, int tolerance = 2) {
    const PixelColor got = At(x, y);
    EXPECT_NEAR(got.R, want.R, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(got.G, want.G, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(got.B, want.B, tolerance) << "at " << x << "," << y;
  }
  std::unique_ptr<SdlRenderer> R;
  std::filesystem::path Dir;
  std::vector<PixelColor> Pixels;
  int W = 0, H = 0;
};

TEST_F(Offscreen, ShapesLandWhereTheCameraPutsThem) {
  R->BeginFrame(Black);
  // World rect 4x2 units centred at (-5, 0): pixels x 30..70, y 40..60.
  R->Submit(Draw::Rect(-5, 0, 4, 2, Red));
  // Circle of diameter 4 at (5, 0): pixels centre (150, 50), radius 20.
  R->Submit(Draw::Circle(5, 0, 4, Green));
  // Screen-space outline box at the top-right corner, 2 px thick.
  DrawCommand box = Draw::Rect(185, 15, 20, 20, White);
  box.bScreenSpace = true;
  box.Outline = 2;
  R->Submit(box);
  R->EndFrame();

  Expect(50, 50, Red);
  Expect(31, 41, Red);
  Expect(28, 50, Black);   // just left of the rect
  Expect(50, 38, Black);   // above it
  Expect(150, 50, Green);
  Expect(150, 33, Green);  // inside the top of the circle
  Expect(134, 34, Black);  // outside, near the bounding box corner
  Expect(176, 15, White);  // left edge of the outline
  Expect(185, 15, Black);  // the outline's inside stays clear
}

TEST_F(Offscreen, LaterLayersCoverEarlierOnesWhateverTheSubmitOrder) {
  R->BeginFrame(Black);
  R->Submit(Draw::Rect(0, 0, 6, 6, Blue, /*layer*/ 2));
  R->Submit(Draw::Rect(0, 0, 10, 10, Red, /*layer*/ 1));
  R->Submit(Draw::Rect(0, 0, 2, 2, Green, /*layer*/ 2, /*order*/ 1));
  R->EndFrame();
  Expect(100, 50, Green);
  Expect(100 + 20, 50, Blue);
  Expect(100 + 40, 50, Red);
}

TEST_F(Offscreen, PolygonBlendsVertexColours) {
  // A screen-wide quad, red on the left and blue on the right.
  R->BeginFrame(Black);
  DrawCommand quad = Draw::Polygon(0, 0, {{0, 0, Red}, {200, 0, Blue}, {200, 100, Blue}, {0, 100, Red}});
  quad.bScreenSpace = true;
  R->Submit(quad);
  R->EndFrame();
  const PixelColor left = At(5, 50), mid = At(100, 50), right = At(195, 50);
  EXPECT_GT(left.R, 240);
  EXPECT_LT(left.B, 15);
  EXPECT_NEAR(mid.R, 128, 6);
  EXPECT_NEAR(mid.B, 128, 6);
  EXPECT_GT(right.B, 240);
}

TEST_F(Offscreen, ConcavePolygonLeavesItsNotchEmpty) {
  // An L in screen pixels: the notch (top right) must stay background,
  // which a fan from the first point would have filled.
  R->BeginFrame(Black);
  // Listed from the arm's end, so a fan from the first point would cross the notch.
  DrawCommand l = Draw::Polygon(0, 0, {{90, 30, White}, {30, 30, White}, {30, 90, White}, {10, 90, White},
                                       {10, 10, White}, {90, 10, White}});
  l.bScreenSpace = true;
  l.Tint = Green;
  R->Submit(l);
  R->EndFrame();
  Expect(20, 80, Green);
  Expect(80, 20, Green);
  Expect(45, 45, Black);
  Expect(60, 60, Black);
}

TEST_F(Offscreen, SvgSpriteIsTintedAndMissingOneIsMagenta) {
  std::ofstream(Dir / "square.svg") << "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                                       "<rect width='16' height='16' fill='#ffffff'/></svg>";
  LogCapture log;
  for (int frame = 0; frame < 2; ++frame) {
    Pixels.clear();
    R->BeginFrame(Black);
    DrawCommand s = Draw::Sprite("square", -5, 0, 4, 4);
    s.Tint = Green;
    R->Submit(s);
    R->Submit(Draw::Sprite("nothing_here", 5, 0, 4, 4));
    R->EndFrame();
    Expect(50, 50, Green);
    Expect(150, 50, PlaceholderColor);
    Expect(100, 50, Black);
  }
  EXPECT_EQ(log.Count(LogLevel::Warning, "Sprite not found: nothing_here"), 1);
  EXPECT_EQ(R->CachedTextures(), 1u);
}

// Left half red, right half green: shows which way a sprite turned.
constexpr const char* HalvesSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
    "<rect width='8' height='16' fill='#ff0000'/><rect x='8' width='8' height='16' fill='#00ff00'/></svg>";

TEST_F(Offscreen, TurnedScaledAndFlippedSpritesLandAsCommanded) {
  std::ofstream(Dir / "halves.svg") << HalvesSvg;
  struct Case {
    float Rotation;
    bool bFlipX;
    int Ax, Ay;  // where red shows
    int Bx, By;  // where green shows
  };
  // A 40-pixel sprite at the centre (100, 50); y down on screen.
  const Case cases[] = {
      {0.0f, false, 88, 50, 112, 50},
      {90.0f, false, 100, 62, 100, 38},   // counter-clockwise: the right half goes up
      {-90.0f, false, 100, 38, 100, 62},
      {180.0f, false, 112, 50, 88, 50},
      {0.0f, true, 112, 50, 88, 50},
      {90.0f, true, 100, 38, 100, 62},    // flipped first, then turned
  };
  for (const Case& c : cases) {
    for (int frame = 0; frame < 2; ++frame) {  // drawn, then drawn from what was prepared
      Pixels.clear();
      R->BeginFrame(Black);
      DrawCommand s = Draw::Sprite("halves", 0, 0, 4, 4);
      s.Rotation = c.Rotation;
      s.bFlipX = c.bFlipX;
      R->Submit(s);
      R->EndFrame();
      SCOPED_TRACE(::testing::Message() << "rotation " << c.Rotation << " flip " << c.bFlipX << " frame " << frame);
      Expect(c.Ax, c.Ay, Red, 8);
      Expect(c.Bx, c.By, Green, 8);
      Expect(100, 5, Black);
    }
  }
  if (R->IsSoftware()) {
    EXPECT_GE(R->Prepared().Count(), 4u);
  }
}

TEST_F(Offscreen, SpriteFarLargerThanTheScreenDrawsWhatShows) {
  // Opaque green on the left, half-transparent blue on the right top, empty
  // bottom right: drawn 600 pixels wide, far past any prepared image.
  std::ofstream(Dir / "big.svg") << "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                                    "<rect width='8' height='16' fill='#00ff00'/>"
                                    "<rect x='8' width='8' height='8' fill='#0000ff' fill-opacity='0.5'/></svg>";
  R->BeginFrame(White);
  R->Submit(Draw::Sprite("big", 0, 0, 60, 60));
  DrawCommand tinted = Draw::Sprite("big", 0, 0, 60, 60);
  R->EndFrame();
  Expect(50, 50, Green);
  Expect(150, 20, PixelColor{127, 127, 255, 255}, 4);
  Expect(150, 80, White);
  // A tint multiplies, as on a small sprite: green through red is black,
  // here at half strength over white.
  Pixels.clear();
  R->BeginFrame(White);
  tinted.Tint = PixelColor{255, 0, 0, 128};
  R->Submit(tinted);
  R->EndFrame();
  Expect(50, 50, PixelColor{127, 127, 127, 255}, 4);
  Expect(150, 80, White);
}

TEST_F(Offscreen, ReplacedMemorySpriteDrawsItsNewPicture) {
  const std::string red = "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'><rect width='16' height='16' fill='#ff0000'/></svg>";
  const std::string green = "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'><rect width='16' height='16' fill='#00ff00'/></svg>";
  for (const std::string* bytes : {&red, &green}) {
    SpriteLibrary::AddFromMemory("swapped", ".svg", std::make_shared<const std::string>(*bytes));
    Pixels.clear();
    R->BeginFrame(Black);
    DrawCommand s = Draw::Sprite("swapped", 0, 0, 3, 3);
    s.Rotation = 30.0f;  // through a prepared image
    R->Submit(s);
    R->EndFrame();
    Expect(100, 50, bytes == &red ? Red : Green);
  }
  SpriteLibrary::RemoveFromMemory("swapped");
}

TEST_F(Offscreen, BrokenSpriteFileIsPlaceholderAndLoggedOnce) {
  std::ofstream(Dir / "broken.png") << "not a picture";
  LogCapture log;
  for (int frame = 0; frame < 2; ++frame) {
    R->BeginFrame(Black);
    R->Submit(Draw::Sprite("broken", 0, 0, 4, 4));
    R->EndFrame();
  }
  Expect(100, 50, PlaceholderColor);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
}

TEST_F(Offscreen, TextDrawsTintedGlyphsAtItsAnchor) {
  if (!std::filesystem::exists(DefaultFontFile)) GTEST_SKIP() << "DejaVu Sans is not installed";
  R->BeginFrame(Black);
  DrawCommand t = Draw::Text("HHHH", 100, 50, 30, Red, TextAlign::Center);
  t.bScreenSpace = true;
  R->Submit(t);
  R->EndFrame();
  int red = 0, leftOfAnchor = 0, rightOfAnchor = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      const PixelColor p = At(x, y);
      EXPECT_EQ(p.G, 0);
      if (p.R > 200) {
        ++red;
        (x < 100 ? leftOfAnchor : rightOfAnchor)++;
      }
    }
  EXPECT_GT(red, 100);
  // Centred: about as much ink on each side of the anchor.
  EXPECT_NEAR(leftOfAnchor, rightOfAnchor, red / 5);
  EXPECT_EQ(R->CachedTexts(), 1u);
}

TEST_F(Offscreen, ScreenshotSavesTheDrawnPicture) {
  R->BeginFrame(Blue);
  R->Submit(Draw::Rect(0, 0, 4, 4, Red));
  const std::string path = (Dir / "shot.png").string();
  R->RequestScreenshot(path);
  R->EndFrame();
  ASSERT_TRUE(R->LastScreenshotOk());
  SDL_Surface* s = IMG_Load(path.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 200);
  EXPECT_EQ(s->h, 100);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  const auto* px = static_cast<const uint8_t*>(rgba->pixels);
  const uint8_t* centre = px + 50 * rgba->pitch + 100 * 4;
  const uint8_t* corner = px + 2 * rgba->pitch + 2 * 4;
  EXPECT_EQ((std::vector<int>{centre[0], centre[1], centre[2]}), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ((std::vector<int>{corner[0], corner[1], corner[2]}), (std::vector<int>{0, 0, 255}));
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(s);
}

}  // namespace
}  // namespace engine
