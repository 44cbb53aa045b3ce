#pragma once
// Pixel work the software renderer would otherwise redo at every draw, done
// once on our side: turning and scaling a sprite's raster into a prepared
// image, the rows of a filled circle or ring, and a coarse map of where a
// large sprite is empty or one flat colour.
//
// Pixels are 32 bits with alpha in the top byte (ARGB8888 or ABGR8888: the
// other three channels are treated alike, so either order works) and
// straight (not premultiplied) alpha.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct PixelImage {
  int W = 0, H = 0;
  std::vector<uint32_t> Pixels;  // row by row, top first, no padding
};

// `src` halved in each direction by averaging 2x2 blocks (colour weighted by
// alpha), so a later bilinear read never skips texels; odd edges repeat.
PixelImage HalveImage(const PixelImage& src);

// `src` stretched to `w` x `h` pixels, flipped, then turned `degrees`
// counter-clockwise about its centre (as seen on screen, y down), sampled
// bilinearly with transparent outside. Unturned, the result is exactly
// `w` x `h`; turned, it is the turned rectangle's bounds plus a pixel of
// margin each side, with the centre at (W/2, H/2).
PixelImage TurnAndScale(const PixelImage& src, int w, int h, float degrees, bool bFlipX, bool bFlipY);

// A run of pixels on one row: X .. X+W-1.
struct PixelSpan {
  int X = 0, Y = 0, W = 0;
  friend bool operator==(const PixelSpan&, const PixelSpan&) = default;
};

// The pixels whose centres lie inside the circle (centre cx, cy, radius r;
// pixels, y down), one span per row, minus those inside `inner` (0 for a
// full disc), rows limited to [rowMin, rowMax).
void CircleSpans(float cx, float cy, float r, float inner, int rowMin, int rowMax, std::vector<PixelSpan>& out);

// A mesh vertex in drawable pixels; C holds the channels in the target's
// memory order (bits 0-7, 8-15, 16-23), then alpha.
struct RasterVertex {
  float X = 0.0f, Y = 0.0f;
  uint8_t C[4] = {255, 255, 255, 255};
};

// Blends triangles (three indices each) with colours interpolated across
// them into `pixels` (`pitch` pixels per row), inside [x0, x1) x [y0, y1).
// A pixel is covered when its centre lies inside (left and top edges
// included), so triangles sharing an edge cover each pixel once.
void BlendTriangles(uint32_t* pixels, int pitch, int x0, int y0, int x1, int y1, const RasterVertex* verts,
                    const int* idx, size_t idxCount);

struct PixelRect {
  int X = 0, Y = 0, W = 0, H = 0;
};

// Copies `src` of `img` onto `dst` of `pixels` (`pitch` pixels per row),
// stretched by nearest texel when the sizes differ, only inside `bounds`:
// each channel multiplied by `tint` (memory order, alpha last, 255 keeps
// it), then blended by alpha (straight alpha, as SDL's blend mode).
void BlendImage(uint32_t* pixels, int pitch, const PixelRect& bounds, const PixelImage& img, const PixelRect& src,
                const PixelRect& dst, const uint8_t tint[4]);

// Tiles of `Size` x `Size` source pixels: empty (alpha 0 throughout), flat
// (one colour throughout) or mixed.
struct TileMap {
  enum class EKind : uint8_t { Empty, Flat, Mixed };
  int Size = 8;
  int Cols = 0, Rows = 0;
  std::vector<EKind> Kinds;
  std::vector<uint32_t> Colors;  // a flat tile's colour
  EKind KindAt(int col, int row) const { return Kinds[static_cast<size_t>(row) * Cols + col]; }
  uint32_t ColorAt(int col, int row) const { return Colors[static_cast<size_t>(row) * Cols + col]; }
};
TileMap MapTiles(const PixelImage& src, int tileSize = 8);

}  // namespace engine
