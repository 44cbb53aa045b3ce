// The prepared-image cache's rules (keys, the byte bound, dropping a
// source) and the software raster helpers, without SDL.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/PreparedCache.h"
#include "engine/render/SoftRaster.h"

namespace engine {
namespace {

TEST(PreparedKey, SnapsSizeAndTurnAndRefusesWhatItCannotHold) {
  struct Case {
    float W, H, Degrees;
    bool bKeyed;
    int KeyW, KeyH;
    bool bTurned;
  };
  const Case cases[] = {
      {20.4f, 19.6f, 0.0f, true, 20, 20, false},
      {20.0f, 20.0f, 360.0f, true, 20, 20, false},  // a whole turn is none
      {20.0f, 20.0f, 0.01f, true, 20, 20, false},   // within half a step of none
      {20.0f, 20.0f, 90.0f, true, 20, 20, true},
      {0.2f, 20.0f, 0.0f, false, 0, 0, false},      // too thin to see
      {-5.0f, 20.0f, 0.0f, false, 0, 0, false},
      {400.0f, 20.0f, 0.0f, false, 0, 0, false},    // larger than a prepared image
      {20.0f, 20.0f, NAN, false, 0, 0, false},
  };
  for (const Case& c : cases) {
    const auto key = MakePreparedKey(7, c.W, c.H, c.Degrees, false, false);
    ASSERT_EQ(key.has_value(), c.bKeyed) << c.W << "x" << c.H << " at " << c.Degrees;
    if (!key) continue;
    EXPECT_EQ(key->W, c.KeyW);
    EXPECT_EQ(key->H, c.KeyH);
    EXPECT_EQ(key->Steps != 0, c.bTurned) << c.Degrees;
    EXPECT_EQ(key->Source, 7u);
  }
  // Turns that differ by whole turns, or by less than half a step, share a key.
  EXPECT_EQ(MakePreparedKey(1, 30, 10, -90.0f, false, false), MakePreparedKey(1, 30, 10, 270.0f, false, false));
  EXPECT_EQ(MakePreparedKey(1, 30, 10, 45.0f, false, false), MakePreparedKey(1, 30, 10, 45.1f, false, false));
  EXPECT_NE(MakePreparedKey(1, 30, 10, 45.0f, false, false), MakePreparedKey(1, 30, 10, 47.0f, false, false));
  // Flips and sources tell images apart.
  EXPECT_NE(MakePreparedKey(1, 30, 10, 0, true, false), MakePreparedKey(1, 30, 10, 0, false, false));
  EXPECT_NE(MakePreparedKey(1, 30, 10, 0, true, false), MakePreparedKey(1, 30, 10, 0, false, true));
  EXPECT_NE(MakePreparedKey(1, 30, 10, 0, false, false), MakePreparedKey(2, 30, 10, 0, false, false));
  // The snapped turn is within half a step of the asked one.
  const auto k = MakePreparedKey(1, 64, 64, 123.4f, false, false);
  ASSERT_TRUE(k);
  EXPECT_NEAR(k->Degrees(), 123.4f, 180.0f / k->Steps + 1e-4f);
}

TEST(PreparedKey, StepsKeepEveryCornerWithinHalfAPixel) {
  for (float side : {4.0f, 16.0f, 48.0f, 100.0f, 250.0f, 384.0f}) {
    const int steps = AngleSteps(side, side);
    EXPECT_GE(steps, 64);
    EXPECT_EQ(steps & (steps - 1), 0) << "a power of two";
    const float corner = 0.5f * std::sqrt(2.0f) * side;
    EXPECT_LE(2.0f * 3.14159265f * corner / static_cast<float>(steps), 0.5f) << side;
  }
}

class CacheTest : public ::testing::Test {
 protected:
  // 100 bytes per image; the deleter records what was freed (declared
  // first, so it outlives the cache's last frees).
  std::vector<int> Freed;
  PreparedCache Cache{250, [this](void* image) { Freed.push_back(static_cast<int>(reinterpret_cast<intptr_t>(image))); }};
  static PreparedKey Key(uint32_t source, uint16_t w) {
    PreparedKey k;
    k.Source = source;
    k.W = w;
    k.H = 1;
    return k;
  }
  void Add(uint32_t source, uint16_t w, int id, unsigned long frame) {
    Cache.Add(Key(source, w), {reinterpret_cast<void*>(static_cast<intptr_t>(id)), w, 1, 100, 0}, frame);
  }
};

TEST_F(CacheTest, StaysWithinItsBytesDroppingTheLeastRecentlyUsed) {
  Add(1, 1, 1, 1);
  Add(1, 2, 2, 2);
  ASSERT_NE(Cache.Find(Key(1, 1), 3), nullptr);  // 1 is now more recent than 2
  Add(1, 3, 3, 4);
  EXPECT_EQ(Cache.Bytes(), 200u);
  EXPECT_EQ(Freed, std::vector<int>{2});
  EXPECT_EQ(Cache.Find(Key(1, 2), 4), nullptr);
  EXPECT_NE(Cache.Find(Key(1, 1), 4), nullptr);
  EXPECT_NE(Cache.Find(Key(1, 3), 4), nullptr);
}

TEST_F(CacheTest, NeverDropsWhatTheFrameHasUsed) {
  // A frame that needs more than the bound overshoots instead of rebuilding
  // its own images; the next frame trims back.
  for (int i = 1; i <= 4; ++i) Add(1, static_cast<uint16_t>(i), i, 9);
  EXPECT_EQ(Cache.Count(), 4u);
  EXPECT_TRUE(Freed.empty());
  Add(1, 5, 5, 10);
  EXPECT_LE(Cache.Bytes(), Cache.MaxBytes());
  EXPECT_EQ(Freed, (std::vector<int>{1, 2, 3}));
}

TEST_F(CacheTest, ReplacingAKeyFreesTheOldImage) {
  Add(1, 1, 1, 1);
  Add(1, 1, 2, 1);
  EXPECT_EQ(Cache.Count(), 1u);
  EXPECT_EQ(Cache.Bytes(), 100u);
  EXPECT_EQ(Freed, std::vector<int>{1});
}

TEST_F(CacheTest, DroppingASourceForgetsOnlyItsImages) {
  Add(1, 1, 1, 1);
  Add(2, 1, 2, 1);
  Cache.DropSource(1);
  EXPECT_EQ(Freed, std::vector<int>{1});
  EXPECT_EQ(Cache.Find(Key(1, 1), 2), nullptr);
  EXPECT_NE(Cache.Find(Key(2, 1), 2), nullptr);
  Cache.Clear();
  EXPECT_EQ(Freed, (std::vector<int>{1, 2}));
  EXPECT_EQ(Cache.Bytes(), 0u);
}

TEST(CircleSpans, CoverExactlyThePixelsWhoseCentresLieInside) {
  struct Case {
    float Cx, Cy, R, Inner;
  };
  const Case cases[] = {{5.0f, 5.0f, 2.0f, 0.0f}, {10.3f, 7.8f, 6.4f, 0.0f}, {12.5f, 12.5f, 9.0f, 6.5f},
                        {8.0f, 8.0f, 0.4f, 0.0f}, {3.0f, 4.0f, 5.0f, 4.99f}};
  std::vector<PixelSpan> spans;
  for (const Case& c : cases) {
    CircleSpans(c.Cx, c.Cy, c.R, c.Inner, -100, 100, spans);
    std::vector<int> covered(40 * 40, 0);
    for (const PixelSpan& s : spans)
      for (int x = s.X; x < s.X + s.W; ++x) ++covered[(s.Y + 10) * 40 + x + 10];
    for (int y = -10; y < 30; ++y)
      for (int x = -10; x < 30; ++x) {
        const float dx = x + 0.5f - c.Cx, dy = y + 0.5f - c.Cy, d2 = dx * dx + dy * dy;
        const int want = d2 < c.R * c.R && !(c.Inner > 0.0f && d2 < c.Inner * c.Inner) ? 1 : 0;
        ASSERT_EQ(covered[(y + 10) * 40 + x + 10], want) << "pixel " << x << "," << y << " of circle " << c.Cx << ","
                                                         << c.Cy << " r " << c.R << " inner " << c.Inner;
      }
  }
  // Rows outside the asked range are left out.
  CircleSpans(5, 5, 4, 0, 4, 6, spans);
  for (const PixelSpan& s : spans) EXPECT_TRUE(s.Y == 4 || s.Y == 5);
}

TEST(BlendTriangles, TrianglesSharingAnEdgeBlendEachPixelOnce) {
  // A quad cut along a slanted diagonal, half transparent white over black:
  // a pixel on the cut blended twice (or missed) shows as a different grey.
  std::vector<uint32_t> px(32 * 32, 0xff000000u);
  const RasterVertex v[4] = {{3.3f, 2.7f, {255, 255, 255, 128}},
                             {28.6f, 4.1f, {255, 255, 255, 128}},
                             {26.2f, 29.4f, {255, 255, 255, 128}},
                             {2.1f, 27.9f, {255, 255, 255, 128}}};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  BlendTriangles(px.data(), 32, 0, 0, 32, 32, v, idx, 6);
  int blended = 0;
  for (uint32_t p : px) {
    const uint32_t g = (p >> 8) & 0xffu;
    ASSERT_TRUE(g == 0 || (g >= 126 && g <= 130)) << "grey " << g;
    blended += g != 0;
  }
  // About the quad's area (shoelace: 626 pixels).
  EXPECT_NEAR(blended, 626, 25);
  // The clip holds.
  std::vector<uint32_t> clipped(32 * 32, 0xff000000u);
  BlendTriangles(clipped.data(), 32, 0, 0, 10, 32, v, idx, 6);
  for (int y = 0; y < 32; ++y)
    for (int x = 10; x < 32; ++x) ASSERT_EQ(clipped[y * 32 + x], 0xff000000u);
}

TEST(TileMap, TellsEmptyFlatAndMixedTilesApart) {
  PixelImage img;
  img.W = 16;
  img.H = 8;
  img.Pixels.assign(16 * 8, 0u);                             // left tile: empty
  for (int y = 0; y < 8; ++y)
    for (int x = 8; x < 16; ++x) img.Pixels[y * 16 + x] = 0x80ff0000u;  // right tile: one colour
  TileMap map = MapTiles(img, 8);
  ASSERT_EQ(map.Cols, 2);
  ASSERT_EQ(map.Rows, 1);
  EXPECT_EQ(map.KindAt(0, 0), TileMap::EKind::Empty);
  EXPECT_EQ(map.KindAt(1, 0), TileMap::EKind::Flat);
  EXPECT_EQ(map.ColorAt(1, 0), 0x80ff0000u);
  img.Pixels[5 * 16 + 12] = 0xffff0000u;
  EXPECT_EQ(MapTiles(img, 8).KindAt(1, 0), TileMap::EKind::Mixed);
}

}  // namespace
}  // namespace engine
