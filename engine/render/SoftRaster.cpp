#include "engine/render/SoftRaster.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float DegToRad = 3.14159265358979f / 180.0f;

inline uint32_t Channel(uint32_t p, int shift) { return (p >> shift) & 0xffu; }

// Sums of alpha-weighted colour, so transparent texels add no colour.
struct Accum {
  float C0 = 0.0f, C1 = 0.0f, C2 = 0.0f, A = 0.0f;
  void Add(uint32_t p, float weight) {
    const float a = static_cast<float>(p >> 24) * weight;
    C0 += static_cast<float>(Channel(p, 0)) * a;
    C1 += static_cast<float>(Channel(p, 8)) * a;
    C2 += static_cast<float>(Channel(p, 16)) * a;
    A += a;
  }
  // The pixel of weights that sum to `total`.
  uint32_t Pixel(float total) const {
    const float alpha = A / total;
    if (alpha < 0.5f) return 0;
    auto q = [](float v) { return static_cast<uint32_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
    return q(alpha) << 24 | q(C2 / A) << 16 | q(C1 / A) << 8 | q(C0 / A);
  }
};
}  // namespace

PixelImage HalveImage(const PixelImage& src) {
  PixelImage out;
  out.W = std::max(1, (src.W + 1) / 2);
  out.H = std::max(1, (src.H + 1) / 2);
  out.Pixels.resize(static_cast<size_t>(out.W) * out.H);
  for (int y = 0; y < out.H; ++y)
    for (int x = 0; x < out.W; ++x) {
      Accum acc;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const int sx = std::min(src.W - 1, 2 * x + dx), sy = std::min(src.H - 1, 2 * y + dy);
          acc.Add(src.Pixels[static_cast<size_t>(sy) * src.W + sx], 1.0f);
        }
      out.Pixels[static_cast<size_t>(y) * out.W + x] = acc.Pixel(4.0f);
    }
  return out;
}

PixelImage TurnAndScale(const PixelImage& src, int w, int h, float degrees, bool bFlipX, bool bFlipY) {
  PixelImage out;
  if (src.W <= 0 || src.H <= 0 || w <= 0 || h <= 0) return out;
  const float rad = degrees * DegToRad;
  const float cs = std::cos(rad), sn = std::sin(rad);
  if (degrees == 0.0f) {
    out.W = w, out.H = h;
  } else {
    out.W = static_cast<int>(std::ceil(std::fabs(w * cs) + std::fabs(h * sn))) + 2;
    out.H = static_cast<int>(std::ceil(std::fabs(w * sn) + std::fabs(h * cs))) + 2;
  }
  out.Pixels.assign(static_cast<size_t>(out.W) * out.H, 0u);
  // From an output pixel's centre (dx, dy from the image's centre, y down)
  // back into the unturned sprite (u, v in its pixels), then into texels.
  const float sx = static_cast<float>(src.W) / static_cast<float>(w);
  const float sy = static_cast<float>(src.H) / static_cast<float>(h);
  const float fx = bFlipX ? -1.0f : 1.0f, fy = bFlipY ? -1.0f : 1.0f;
  const float halfW = 0.5f * static_cast<float>(out.W), halfH = 0.5f * static_cast<float>(out.H);
  auto texel = [&](int x, int y) -> uint32_t {
    if (x < 0 || y < 0 || x >= src.W || y >= src.H) return 0u;
    return src.Pixels[static_cast<size_t>(y) * src.W + x];
  };
  for (int y = 0; y < out.H; ++y) {
    const float dy = static_cast<float>(y) + 0.5f - halfH;
    for (int x = 0; x < out.W; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - halfW;
      const float u = fx * (dx * cs - dy * sn), v = fy * (dx * sn + dy * cs);
      const float tx = (u + 0.5f * static_cast<float>(w)) * sx - 0.5f;
      const float ty = (v + 0.5f * static_cast<float>(h)) * sy - 0.5f;
      const float x0f = std::floor(tx), y0f = std::floor(ty);
      const int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
      if (x0 < -1 || y0 < -1 || x0 >= src.W || y0 >= src.H) continue;
      const float ax = tx - x0f, ay = ty - y0f;
      Accum acc;
      acc.Add(texel(x0, y0), (1.0f - ax) * (1.0f - ay));
      acc.Add(texel(x0 + 1, y0), ax * (1.0f - ay));
      acc.Add(texel(x0, y0 + 1), (1.0f - ax) * ay);
      acc.Add(texel(x0 + 1, y0 + 1), ax * ay);
      out.Pixels[static_cast<size_t>(y) * out.W + x] = acc.Pixel(1.0f);
    }
  }
  return out;
}

void CircleSpans(float cx, float cy, float r, float inner, int rowMin, int rowMax, std::vector<PixelSpan>& out) {
  out.clear();
  if (!(r > 0.0f)) return;
  // Pixels x0 .. x1-1 of a row whose centres lie within `half` of cx.
  auto cover = [cx](float half, int& x0, int& x1) {
    x0 = static_cast<int>(std::ceil(cx - half - 0.5f));
    x1 = static_cast<int>(std::floor(cx + half - 0.5f)) + 1;
  };
  const int top = std::max(rowMin, static_cast<int>(std::floor(cy - r)));
  const int bottom = std::min(rowMax, static_cast<int>(std::ceil(cy + r)) + 1);
  for (int y = top; y < bottom; ++y) {
    const float dy = static_cast<float>(y) + 0.5f - cy;
    if (dy * dy >= r * r) continue;
    int a0, a1;
    cover(std::sqrt(r * r - dy * dy), a0, a1);
    if (a1 <= a0) continue;
    if (inner > 0.0f && dy * dy < inner * inner) {
      int b0, b1;
      cover(std::sqrt(inner * inner - dy * dy), b0, b1);
      if (b1 > b0) {
        if (b0 > a0) out.push_back({a0, y, b0 - a0});
        if (a1 > b1) out.push_back({b1, y, a1 - b1});
        continue;
      }
    }
    out.push_back({a0, y, a1 - a0});
  }
}

TileMap MapTiles(const PixelImage& src, int tileSize) {
  TileMap map;
  map.Size = std::max(1, tileSize);
  map.Cols = (src.W + map.Size - 1) / map.Size;
  map.Rows = (src.H + map.Size - 1) / map.Size;
  map.Kinds.assign(static_cast<size_t>(map.Cols) * map.Rows, TileMap::EKind::Mixed);
  map.Colors.assign(map.Kinds.size(), 0u);
  for (int row = 0; row < map.Rows; ++row)
    for (int col = 0; col < map.Cols; ++col) {
      const int x0 = col * map.Size, y0 = row * map.Size;
      const int x1 = std::min(src.W, x0 + map.Size), y1 = std::min(src.H, y0 + map.Size);
      const uint32_t first = src.Pixels[static_cast<size_t>(y0) * src.W + x0];
      bool bEmpty = true, bFlat = true;
      for (int y = y0; y < y1 && (bEmpty || bFlat); ++y)
        for (int x = x0; x < x1; ++x) {
          const uint32_t p = src.Pixels[static_cast<size_t>(y) * src.W + x];
          bEmpty = bEmpty && (p >> 24) == 0;
          bFlat = bFlat && p == first;
        }
      const size_t i = static_cast<size_t>(row) * map.Cols + col;
      if (bEmpty) {
        map.Kinds[i] = TileMap::EKind::Empty;
      } else if (bFlat) {
        map.Kinds[i] = TileMap::EKind::Flat;
        map.Colors[i] = first;
      }
    }
  return map;
}

}  // namespace engine
