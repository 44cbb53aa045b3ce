/*
 * Works on 32-bit pixels on the CPU in two stages: one prepares data from a sprite or shape, the
 * other blends into a buffer the caller owns. The preparing functions return new images, spans or
 * tile maps and leave their source unchanged, so an image can be halved, then turned, then handed
 * to the blending step. Both blenders clip to limits the caller passes, which must lie inside the
 * buffer, and share one weight rule that maps alpha 0..255 to 0..256 so a shift by 8 replaces a
 * division. Nothing is kept between calls. Where SSE2 exists it handles runs of four pixels, and
 * the plain loops finish the row.
 */
#include "engine/render/SoftRaster.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {
constexpr float DegToRad = 3.14159265358979f / 180.0f;

inline uint32_t Channel(uint32_t p, int shift) { return (p >> shift) & 0xffu; }

// Sums of alpha-weighted colour, so transparent texels add no colour.
struct Accum {
  // C0..C2 hold channel times alpha times weight and A holds alpha times weight, so dividing a C
  // by A gives the mean colour of the visible part alone.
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
    // Alpha is averaged over all the weight, colour only over A. One opaque texel with channel 255
    // among three clear ones gives alpha 255 / 4 = 63.75, stored as 64, while the channel stays
    // 255 instead of darkening. The early return for alpha below one half also keeps A = 0 out of
    // the divisions.
    const float alpha = A / total;
    if (alpha < 0.5f) return 0;
    auto q = [](float v) { return static_cast<uint32_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
    return q(alpha) << 24 | q(C2 / A) << 16 | q(C1 / A) << 8 | q(C0 / A);
  }
};
}  // namespace

PixelImage HalveImage(const PixelImage& src) {
  PixelImage out;
  // Sizes round up so an odd last column or row keeps a pixel of its own. A width of 5 becomes 3,
  // and output column 2 reads source column 4 twice because the read is clamped.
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
  // A size of zero or less on either side gives an empty image with W and H still 0.
  if (src.W <= 0 || src.H <= 0 || w <= 0 || h <= 0) return out;
  const float rad = degrees * DegToRad;
  const float cs = std::cos(rad), sn = std::sin(rad);
  // An exact zero is tested so an unturned sprite keeps its exact size with no margin. Any other
  // angle takes the bounding box of the turned rectangle plus two pixels, one for each side.
  if (degrees == 0.0f) {
    out.W = w, out.H = h;
  } else {
    out.W = static_cast<int>(std::ceil(std::fabs(w * cs) + std::fabs(h * sn))) + 2;
    out.H = static_cast<int>(std::ceil(std::fabs(w * sn) + std::fabs(h * cs))) + 2;
  }
  // Everything starts transparent, and the loops below simply skip pixels the sprite does not
  // reach.
  out.Pixels.assign(static_cast<size_t>(out.W) * out.H, 0u);
  // From an output pixel's centre (dx, dy from the image's centre, y down)
  // back into the unturned sprite (u, v in its pixels), then into texels.
  const float sx = static_cast<float>(src.W) / static_cast<float>(w);
  const float sy = static_cast<float>(src.H) / static_cast<float>(h);
  // The flip is applied after the turn is undone, in the sprite's own axes, so the sprite appears
  // flipped first and turned second.
  const float fx = bFlipX ? -1.0f : 1.0f, fy = bFlipY ? -1.0f : 1.0f;
  const float halfW = 0.5f * static_cast<float>(out.W), halfH = 0.5f * static_cast<float>(out.H);
  // Reads outside the source count as transparent, which fades the sprite's border: half a texel
  // outside an opaque edge, the result has alpha 128 and the edge's own colour.
  auto texel = [&](int x, int y) -> uint32_t {
    if (x < 0 || y < 0 || x >= src.W || y >= src.H) return 0u;
    return src.Pixels[static_cast<size_t>(y) * src.W + x];
  };
  // Texel coordinates are linear along a row: t = a + b * x.
  const float btx = fx * sx * cs, bty = fy * sy * sn;
  // The columns where a + b * x lies in [lo, hi), with a pixel to spare.
  auto columns = [&](float a, float b, float lo, float hi, int& from, int& to) {
    // With almost no change along the row the coordinate is constant, so either the whole row
    // qualifies or none of it does. This also avoids dividing by a value near zero.
    if (std::fabs(b) < 1e-6f) {
      if (!(a >= lo && a < hi)) from = to = 0;
      return;
    }
    float x1 = (lo - a) / b, x2 = (hi - a) / b;
    // A flip or a turn can make the slope negative, which swaps the entry and exit columns.
    if (x1 > x2) std::swap(x1, x2);
    from = std::max(from, static_cast<int>(std::max(-1.0f, std::floor(x1))) - 1);
    to = std::min(to, static_cast<int>(std::min(static_cast<float>(out.W), std::ceil(x2))) + 1);
  };
  for (int y = 0; y < out.H; ++y) {
    const float dy = static_cast<float>(y) + 0.5f - halfH;
    const float dx0 = 0.5f - halfW;
    // The final 0.5 moves from pixel edges to texel centres, so a whole number means exactly one
    // texel. Unturned, unflipped and unscaled, atx comes to 0 and the step to 1, so column x reads
    // texel x without blur.
    const float atx = fx * sx * (dx0 * cs - dy * sn) + 0.5f * static_cast<float>(w) * sx - 0.5f;
    const float aty = fy * sy * (dx0 * sn + dy * cs) + 0.5f * static_cast<float>(h) * sy - 0.5f;
    int from = 0, to = out.W;
    // Both axes narrow the same range, leaving the columns where the row crosses the sprite. The
    // lower limit is -1, not 0, because a coordinate between -1 and 0 still blends with texel 0.
    columns(atx, btx, -1.0f, static_cast<float>(src.W), from, to);
    columns(aty, bty, -1.0f, static_cast<float>(src.H), from, to);
    uint32_t* row = out.Pixels.data() + static_cast<size_t>(y) * out.W;
    for (int x = std::max(0, from); x < std::min(out.W, to); ++x) {
      const float tx = atx + btx * static_cast<float>(x), ty = aty + bty * static_cast<float>(x);
      const float x0f = std::floor(tx), y0f = std::floor(ty);
      const int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
      // The column range has spare pixels at its ends, so each position is still checked here.
      if (x0 < -1 || y0 < -1 || x0 >= src.W || y0 >= src.H) continue;
      // Integer bilinear weights summing to 65536; colour weighted by alpha.
      const uint32_t wx = static_cast<uint32_t>((tx - x0f) * 256.0f), wy = static_cast<uint32_t>((ty - y0f) * 256.0f);
      uint32_t t[4];
      // Inside the image the four neighbours are read directly. Only the border needs the checked
      // reads.
      if (x0 >= 0 && y0 >= 0 && x0 + 1 < src.W && y0 + 1 < src.H) {
        const uint32_t* p = src.Pixels.data() + static_cast<size_t>(y0) * src.W + x0;
        t[0] = p[0], t[1] = p[1], t[2] = p[src.W], t[3] = p[src.W + 1];
      } else {
        t[0] = texel(x0, y0), t[1] = texel(x0 + 1, y0), t[2] = texel(x0, y0 + 1), t[3] = texel(x0 + 1, y0 + 1);
      }
      if ((t[0] | t[1] | t[2] | t[3]) == 0) continue;
      // For example wx = 64 and wy = 128 give 24576, 8192, 24576 and 8192, which add up to 65536,
      // so the shift by 16 below is an exact division by the total.
      const uint32_t wt[4] = {(256 - wx) * (256 - wy), wx * (256 - wy), (256 - wx) * wy, wx * wy};
      // The AND of the four top bytes is 0xff only if each of them is.
      if ((t[0] & t[1] & t[2] & t[3]) >> 24 == 0xffu) {
        // Opaque all round: a plain weighted mean.
        uint32_t c0 = 0, c1 = 0, c2 = 0;
        for (int k = 0; k < 4; ++k) {
          c0 += (t[k] & 0xffu) * wt[k];
          c1 += ((t[k] >> 8) & 0xffu) * wt[k];
          c2 += ((t[k] >> 16) & 0xffu) * wt[k];
        }
        row[x] = 0xff000000u | ((c2 + 32768) >> 16) << 16 | ((c1 + 32768) >> 16) << 8 | ((c0 + 32768) >> 16);
        continue;
      }
      uint64_t alphaSum = 0, c0 = 0, c1 = 0, c2 = 0;
      for (int k = 0; k < 4; ++k) {
        const uint64_t aw = static_cast<uint64_t>(t[k] >> 24) * wt[k];
        alphaSum += aw;
        c0 += (t[k] & 0xffu) * aw;
        c1 += ((t[k] >> 8) & 0xffu) * aw;
        c2 += ((t[k] >> 16) & 0xffu) * aw;
      }
      // Alpha is rounded to the nearest value. Leaving at 0 also guarantees that alphaSum is not
      // zero in the divisions that follow, where adding half of it rounds the colours.
      const uint32_t alpha = static_cast<uint32_t>((alphaSum + 32768) >> 16);
      if (alpha == 0) continue;
      const uint64_t half = alphaSum / 2;
      row[x] = alpha << 24 | static_cast<uint32_t>((c2 + half) / alphaSum) << 16 |
               static_cast<uint32_t>((c1 + half) / alphaSum) << 8 | static_cast<uint32_t>((c0 + half) / alphaSum);
    }
  }
  return out;
}

void CircleSpans(float cx, float cy, float r, float inner, int rowMin, int rowMax, std::vector<PixelSpan>& out) {
  out.clear();
  // Written as a negated test so a NaN radius is refused too. The list was already cleared, so the
  // caller gets no spans rather than old ones.
  if (!(r > 0.0f)) return;
  // Pixels x0 .. x1-1 of a row whose centres lie strictly within `half` of cx.
  auto cover = [cx](float half, int& x0, int& x1) {
    // With cx = 10 and half = 2 this gives x0 = 8 and x1 = 12, so pixels 8 to 11 with centres 8.5
    // to 11.5. With cx = 10.5 the centres 8.5 and 12.5 lie exactly on the rim and are left out.
    x0 = static_cast<int>(std::floor(cx - half - 0.5f)) + 1;
    x1 = static_cast<int>(std::ceil(cx + half - 0.5f));
  };
  // The row range is deliberately a little wide; the distance test in the loop drops rows whose
  // centre misses the circle.
  const int top = std::max(rowMin, static_cast<int>(std::floor(cy - r)));
  const int bottom = std::min(rowMax, static_cast<int>(std::ceil(cy + r)) + 1);
  for (int y = top; y < bottom; ++y) {
    const float dy = static_cast<float>(y) + 0.5f - cy;
    if (dy * dy >= r * r) continue;
    int a0, a1;
    cover(std::sqrt(r * r - dy * dy), a0, a1);
    if (a1 <= a0) continue;
    // A row through the hole splits into a left and a right part. For centre (10, 10), radius 5
    // and inner 2, row 10 covers 5 to 14 less 8 to 11, giving two spans of 3 pixels at 5 and 12.
    // If the hole covers no pixel centre in the row, the single full span below is used.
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

namespace {
// A point on an edge at a row's centre: x and the four channels.
struct EdgePoint {
  float X = 0.0f;
  float C[4] = {};
};

// Where edge a -> b (a above b) crosses height `yc`. Always computed from the
// upper end, so two triangles sharing the edge get the very same x.
EdgePoint OnEdge(const RasterVertex& a, const RasterVertex& b, float yc) {
  // Needs b.Y greater than a.Y. The caller's row range and its choice of edge ensure this, so
  // level edges are never passed in.
  const float t = (yc - a.Y) / (b.Y - a.Y);
  EdgePoint p;
  p.X = a.X + t * (b.X - a.X);
  for (int k = 0; k < 4; ++k) p.C[k] = static_cast<float>(a.C[k]) + t * (static_cast<float>(b.C[k]) - static_cast<float>(a.C[k]));
  return p;
}
}  // namespace

void BlendTriangles(uint32_t* pixels, int pitch, int x0, int y0, int x1, int y1, const RasterVertex* verts,
                    const int* idx, size_t idxCount) {
  // Indices left over after the last full group of three are ignored.
  for (size_t t = 0; t + 2 < idxCount; t += 3) {
    const RasterVertex* v[3] = {&verts[idx[t]], &verts[idx[t + 1]], &verts[idx[t + 2]]};
    // Sorting by height makes a the top, b the middle and c the bottom vertex, so a to c is the
    // long edge and b is where the other side bends.
    std::sort(v, v + 3, [](const RasterVertex* a, const RasterVertex* b) { return a->Y < b->Y; });
    const RasterVertex &a = *v[0], &b = *v[1], &c = *v[2];
    // Drops triangles without height, which would divide by zero on the long edge. One infinite or
    // NaN term makes the whole sum non-finite, so a single test covers the terms in it.
    if (!(c.Y > a.Y) || !std::isfinite(a.X + b.X + c.X + a.Y + c.Y)) continue;
    const bool bOneColour = a.C[0] == b.C[0] && a.C[0] == c.C[0] && a.C[1] == b.C[1] && a.C[1] == c.C[1] &&
                            a.C[2] == b.C[2] && a.C[2] == c.C[2];
    // Channels 0 and 2 share one word with 8 free bits above each. A product is at most 255 * 256
    // = 65280, so one channel cannot carry into the other.
    const uint32_t srcRB = a.C[0] | static_cast<uint32_t>(a.C[2]) << 16, srcG = a.C[1];
    // Picks rows whose centres lie from a.Y up to but not including c.Y. From 2.5 to 4.5 that is
    // rows 2 and 3, and a triangle starting at 4.5 takes row 4, so a shared edge is not blended
    // twice. A start far above or an end far below is held at a million before the cast.
    const int rowA = std::max(y0, static_cast<int>(std::ceil(std::max(a.Y, -1e6f) - 0.5f)));
    const int rowB = std::min(y1, static_cast<int>(std::ceil(std::min(c.Y, 1e6f) - 0.5f)));
    for (int y = rowA; y < rowB; ++y) {
      const float yc = static_cast<float>(y) + 0.5f;
      EdgePoint l = OnEdge(a, c, yc);
      EdgePoint r = yc < b.Y ? OnEdge(a, b, yc) : OnEdge(b, c, yc);
      // The bend at b can be on either side of the long edge, so left and right are settled per
      // row.
      if (r.X < l.X) std::swap(l, r);
      const int colA = std::max(x0, static_cast<int>(std::ceil(std::max(l.X, -1e6f) - 0.5f)));
      const int colB = std::min(x1, static_cast<int>(std::ceil(std::min(r.X, 1e6f) - 0.5f)));
      if (colB <= colA) continue;
      // Channels in 16.16 fixed point, stepped along the row.
      const float span = r.X - l.X;
      int32_t ch[4], step[4];
      for (int k = 0; k < 4; ++k) {
        const float d = span > 1e-6f ? (r.C[k] - l.C[k]) / span : 0.0f;
        // The start value is taken at the centre of the first pixel drawn, not at the edge, so
        // clipping does not shift the gradient. With 2 per pixel from 0 at x = 0, a row clipped to
        // column 10 starts at 21.
        const float start = l.C[k] + (static_cast<float>(colA) + 0.5f - l.X) * d;
        ch[k] = static_cast<int32_t>(std::clamp(start, 0.0f, 255.0f) * 65536.0f);
        step[k] = static_cast<int32_t>(d * 65536.0f);
      }
      uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
      if (bOneColour) {
        // Only alpha changes across the triangle (an edge shade, a shadow):
        // two channels per multiply.
        int32_t alphaStep = step[3], alphaAt = ch[3];
        int x = colA;
#if defined(__SSE2__)
        // Four pixels at a time when the row's alpha stays in range (it
        // does, but for rounding at a sliver's ends).
        const int32_t lastAt = alphaAt + alphaStep * (colB - colA - 1);
        // Alpha is linear along the row, so if the first and last pixels are in range those
        // between are too, and the vector loop needs no clamping.
        if (alphaAt >= 0 && lastAt >= 0 && (alphaAt >> 16) <= 255 && (lastAt >> 16) <= 255) {
          const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi32(256);
          const short c0 = static_cast<short>(srcRB & 0xffu), c1 = static_cast<short>(srcG);
          const short c2 = static_cast<short>(srcRB >> 16);
          const __m128i src16 = _mm_set_epi16(255, c2, c1, c0, 255, c2, c1, c0);
          const __m128i steps = _mm_set_epi32(3 * alphaStep, 2 * alphaStep, alphaStep, 0);
          for (; x + 4 <= colB; x += 4, alphaAt += 4 * alphaStep) {
            const __m128i a = _mm_srai_epi32(_mm_add_epi32(_mm_set1_epi32(alphaAt), steps), 16);
            // Adding the top bit of alpha turns 255 into 256, so an opaque source replaces the
            // target fully, while 0 stays 0 and leaves it untouched.
            const __m128i weight = _mm_add_epi32(a, _mm_srli_epi32(a, 7));
            const __m128i w16 = _mm_packs_epi32(weight, weight), k16 = _mm_packs_epi32(_mm_sub_epi32(full, weight), _mm_sub_epi32(full, weight));
            // Each pixel's weight is repeated across four 16-bit lanes, one per channel. Source
            // and target products add up to at most 65280, which fits an unsigned lane.
            const __m128i wPairs = _mm_unpacklo_epi16(w16, w16), kPairs = _mm_unpacklo_epi16(k16, k16);
            const __m128i w01 = _mm_unpacklo_epi32(wPairs, wPairs), w23 = _mm_unpackhi_epi32(wPairs, wPairs);
            const __m128i k01 = _mm_unpacklo_epi32(kPairs, kPairs), k23 = _mm_unpackhi_epi32(kPairs, kPairs);
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            const __m128i lo = _mm_srli_epi16(
                _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), k01), _mm_mullo_epi16(src16, w01)), 8);
            const __m128i hi = _mm_srli_epi16(
                _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), k23), _mm_mullo_epi16(src16, w23)), 8);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(lo, hi));
          }
        }
#endif
        // Takes the pixels left after the groups of four, or the whole row if the vector loop did
        // not run; alphaAt has moved along with x.
        for (; x < colB; ++x, alphaAt += alphaStep) {
          const uint32_t alpha = static_cast<uint32_t>(std::clamp(alphaAt >> 16, 0, 255));
          if (alpha == 0) continue;
          const uint32_t weight = alpha + (alpha >> 7), keep = 256 - weight;
          const uint32_t d = row[x];
          // A target of 100 under a source of 200 at alpha 128 uses weights 127 and 129: (12700 +
          // 25800) >> 8 = 150.
          const uint32_t rb = (((d & 0x00ff00ffu) * keep + srcRB * weight) >> 8) & 0x00ff00ffu;
          const uint32_t g = ((((d >> 8) & 0xffu) * keep + srcG * weight) >> 8) << 8;
          const uint32_t da = std::min(255u, (((d >> 24) * keep) >> 8) + alpha);
          row[x] = rb | g | da << 24;
        }
        continue;
      }
      for (int x = colA; x < colB; ++x) {
        // Stepping in fixed point can drift slightly past the ends of the range, so each channel
        // is clamped when read.
        auto at = [&](int k) { return static_cast<uint32_t>(std::clamp(ch[k] >> 16, 0, 255)); };
        const uint32_t alpha = at(3);
        if (alpha > 0) {
          const uint32_t weight = alpha + (alpha >> 7), keep = 256 - weight;
          const uint32_t d = row[x];
          const uint32_t o0 = ((d & 0xffu) * keep + at(0) * weight) >> 8;
          const uint32_t o1 = (((d >> 8) & 0xffu) * keep + at(1) * weight) >> 8;
          const uint32_t o2 = (((d >> 16) & 0xffu) * keep + at(2) * weight) >> 8;
          const uint32_t oa = std::min(255u, (((d >> 24) * keep) >> 8) + alpha);
          row[x] = oa << 24 | o2 << 16 | o1 << 8 | o0;
        }
        // The channels advance even past a transparent pixel, or the rest of the row would take
        // the wrong colours.
        for (int k = 0; k < 4; ++k) ch[k] += step[k];
      }
    }
  }
}

void BlendImage(uint32_t* pixels, int pitch, const PixelRect& bounds, const PixelImage& img, const PixelRect& src,
                const PixelRect& dst, const uint8_t tint[4]) {
  if (dst.W <= 0 || dst.H <= 0 || src.W <= 0 || src.H <= 0) return;
  // A source rectangle that reaches outside the image is refused as a whole, not trimmed, whereas
  // the target rectangle is clipped to the bounds.
  if (src.X < 0 || src.Y < 0 || src.X + src.W > img.W || src.Y + src.H > img.H) return;
  const int x0 = std::max(dst.X, bounds.X), x1 = std::min(dst.X + dst.W, bounds.X + bounds.W);
  const int y0 = std::max(dst.Y, bounds.Y), y1 = std::min(dst.Y + dst.H, bounds.Y + bounds.H);
  if (x1 <= x0 || y1 <= y0) return;
  const bool bPlain = tint[0] == 255 && tint[1] == 255 && tint[2] == 255;
  const uint32_t tintA = tint[3];
  // Texel steps in 16.16, sampled at pixel centres.
  const int64_t stepX = (static_cast<int64_t>(src.W) << 16) / dst.W;
  const int64_t stepY = (static_cast<int64_t>(src.H) << 16) / dst.H;
  for (int y = y0; y < y1; ++y) {
    const int ty = src.Y + std::min(src.H - 1, static_cast<int>(((y - dst.Y) * stepY + stepY / 2) >> 16));
    const uint32_t* srow = img.Pixels.data() + static_cast<size_t>(ty) * img.W;
    uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
    // Counted from the unclipped left edge, so a sprite cut by the bounds shows the same texels as
    // when fully visible.
    int64_t fx = (x0 - dst.X) * stepX + stepX / 2;
    int x = x0;
#if defined(__SSE2__)
    // Unscaled and untinted (most prepared sprites): four pixels at a time.
    if (bPlain && tintA == 255 && src.W == dst.W) {
      const uint32_t* from = srow + src.X + (x0 - dst.X);
      const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi32(256);
      // fx moves along with x although this loop does not read it, because the scalar loop
      // continues from it.
      for (; x + 4 <= x1; x += 4, from += 4, fx += 4 * stepX) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i a = _mm_srli_epi32(sv, 24);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xffff) continue;  // all clear
        const __m128i weight = _mm_add_epi32(a, _mm_srli_epi32(a, 7));
        const __m128i keep = _mm_sub_epi32(full, weight);
        const __m128i w16 = _mm_packs_epi32(weight, weight), k16 = _mm_packs_epi32(keep, keep);
        const __m128i wPairs = _mm_unpacklo_epi16(w16, w16), kPairs = _mm_unpacklo_epi16(k16, k16);
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        const __m128i lo = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(kPairs, kPairs)),
                          _mm_mullo_epi16(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi32(wPairs, wPairs))),
            8);
        const __m128i hi = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(kPairs, kPairs)),
                          _mm_mullo_epi16(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi32(wPairs, wPairs))),
            8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(lo, hi));
      }
    }
#endif
    for (; x < x1; ++x, fx += stepX) {
      uint32_t s = srow[src.X + std::min(src.W - 1, static_cast<int>(fx >> 16))];
      uint32_t alpha = s >> 24;
      if (tintA != 255) alpha = (alpha * tintA + 127) / 255;
      if (alpha == 0) continue;
      // Tinting rebuilds s without its alpha byte; the alpha to use is already held separately.
      if (!bPlain) {
        const uint32_t c0 = ((s & 0xffu) * tint[0] + 127) / 255, c1 = (((s >> 8) & 0xffu) * tint[1] + 127) / 255;
        const uint32_t c2 = (((s >> 16) & 0xffu) * tint[2] + 127) / 255;
        s = c2 << 16 | c1 << 8 | c0;
      }
      // An opaque pixel replaces the target outright, with no need to read it.
      if (alpha == 255) {
        row[x] = 0xff000000u | (s & 0x00ffffffu);
        continue;
      }
      const uint32_t weight = alpha + (alpha >> 7), keep = 256 - weight;
      const uint32_t d = row[x];
      const uint32_t rb = (((d & 0x00ff00ffu) * keep + (s & 0x00ff00ffu) * weight) >> 8) & 0x00ff00ffu;
      const uint32_t g = ((((d >> 8) & 0xffu) * keep + ((s >> 8) & 0xffu) * weight) >> 8) << 8;
      const uint32_t da = std::min(255u, (((d >> 24) * keep) >> 8) + alpha);
      row[x] = rb | g | da << 24;
    }
  }
}

TileMap MapTiles(const PixelImage& src, int tileSize) {
  TileMap map;
  map.Size = std::max(1, tileSize);
  // Rounding up gives a partial tile at the right and bottom edges: a width of 20 with tiles of 8
  // makes 3 columns, the last covering pixels 16 to 19. An empty image has no tiles.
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
      // Stops at the next row once the tile is known to be neither empty nor flat, which leaves it
      // at the preset Mixed.
      for (int y = y0; y < y1 && (bEmpty || bFlat); ++y)
        for (int x = x0; x < x1; ++x) {
          const uint32_t p = src.Pixels[static_cast<size_t>(y) * src.W + x];
          bEmpty = bEmpty && (p >> 24) == 0;
          bFlat = bFlat && p == first;
        }
      const size_t i = static_cast<size_t>(row) * map.Cols + col;
      // Emptiness looks at alpha alone and is tested first, so clear pixels with differing hidden
      // colours count as empty, and a uniform clear tile is not reported as flat.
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
