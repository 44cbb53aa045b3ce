#include "engine/render/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/Triangulate.h"

namespace engine {

namespace {
constexpr float TwoPi = 6.28318530717959f;
constexpr unsigned long TextKeepFrames = 300;
constexpr size_t TextCacheSoftLimit = 256;

SDL_Color ToSdl(PixelColor c) { return SDL_Color{c.R, c.G, c.B, c.A}; }

PixelColor Multiply(PixelColor a, PixelColor b) {
  auto m = [](uint8_t x, uint8_t y) { return static_cast<uint8_t>((x * y + 127) / 255); };
  return {m(a.R, b.R), m(a.G, b.G), m(a.B, b.B), m(a.A, b.A)};
}

// Keeps SDL_image and SDL_ttf started while any renderer lives.
int gLibUsers = 0;
void AcquireLibs() {
  if (gLibUsers++ > 0) return;
  IMG_Init(IMG_INIT_PNG);
  if (TTF_Init() != 0) Log::Error(std::string("Could not start the font system: ") + TTF_GetError());
}
void ReleaseLibs() {
  if (--gLibUsers > 0) return;
  TTF_Quit();
  IMG_Quit();
}

// Geometry buffers reused by every draw (drawing runs on the main thread
// only), so a steady frame allocates nothing for its shapes.
std::vector<SDL_Vertex>& VertexScratch() {
  static std::vector<SDL_Vertex> v;
  return v;
}
std::vector<int>& IndexScratch() {
  static std::vector<int> i;
  return i;
}

void AppendNumber(std::string& out, int value) {
  char digits[16];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, end);
}

int PowerOfTwoAbove(float pixels) {
  int size = 32;
  while (size < pixels && size < 2048) size *= 2;
  return size;
}

std::vector<RasterVertex>& RasterScratch() {
  static std::vector<RasterVertex> v;
  return v;
}

std::vector<SDL_Rect>& RectScratch() {
  static std::vector<SDL_Rect> r;
  return r;
}

// The first pixel whose centre lies at or after `v`: the edge rule of fills.
int PixelEdge(float v) { return static_cast<int>(std::ceil(std::clamp(v, -65536.0f, 65536.0f) - 0.5f)); }

// A surface's pixels as a packed image (32-bit surfaces only).
bool CopyPixels(SDL_Surface* s, PixelImage& out) {
  if (!s || s->format->BytesPerPixel != 4) return false;
  out.W = s->w;
  out.H = s->h;
  out.Pixels.resize(static_cast<size_t>(s->w) * s->h);
  if (SDL_LockSurface(s) != 0) return false;
  for (int y = 0; y < s->h; ++y)
    std::memcpy(&out.Pixels[static_cast<size_t>(y) * s->w], static_cast<const uint8_t*>(s->pixels) + y * s->pitch,
                static_cast<size_t>(s->w) * 4);
  SDL_UnlockSurface(s);
  return true;
}

// A hash of a mesh's shape as it lands on screen, for its prepared image.
struct MeshHash {
  uint64_t H = 1469598103934665603ull;
  void Bytes(const void* data, size_t n) {
    const auto* b = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) H = (H ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void Value(const T& v) {
    Bytes(&v, sizeof v);
  }
};

// A prepared image: pixels of ours when we blend into the surface
// ourselves, else an SDL texture.
struct PreparedImage {
  SDL_Texture* Tex = nullptr;
  PixelImage Pixels;
};

void DestroyPrepared(void* image) {
  auto* p = static_cast<PreparedImage*>(image);
  if (p->Tex) SDL_DestroyTexture(p->Tex);
  delete p;
}

// Meshes share one source id in the prepared cache: their key's hash tells them apart.
constexpr uint32_t MeshSource = 0;
}  // namespace

// Where a command lands on screen: its anchor in pixels, pixels per command
// unit, and its rotation.
struct SdlRenderer::Placement {
  float Ox = 0.0f, Oy = 0.0f;
  float Scale = 1.0f;
  float Cos = 1.0f, Sin = 0.0f;
  bool bScreen = false;
  // Local offset (command units; y up in the world, y down on screen) to pixels.
  void Map(float dx, float dy, float& sx, float& sy) const {
    if (bScreen) {
      sx = Ox + dx * Cos + dy * Sin;
      sy = Oy - dx * Sin + dy * Cos;
    } else {
      sx = Ox + (dx * Cos - dy * Sin) * Scale;
      sy = Oy - (dx * Sin + dy * Cos) * Scale;
    }
  }
};

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : Renderer_(renderer), Prepared_(48u << 20, DestroyPrepared) {
  AcquireLibs();
  if (!Renderer_) return;
  SDL_SetRenderDrawBlendMode(Renderer_, SDL_BLENDMODE_BLEND);
  FillBlend_ = SDL_BLENDMODE_BLEND;
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(Renderer_, &info) == 0) bSoftware_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  // Sprites are kept in the drawable's own layout, so copies convert nothing.
  TargetFormat_ = SDL_PIXELFORMAT_ARGB8888;
  if (SDL_Window* window = SDL_RenderGetWindow(Renderer_)) {
    const Uint32 f = SDL_GetWindowPixelFormat(window);
    if (f == SDL_PIXELFORMAT_ABGR8888 || f == SDL_PIXELFORMAT_XBGR8888) TargetFormat_ = SDL_PIXELFORMAT_ABGR8888;
  }
}

std::unique_ptr<SdlRenderer> SdlRenderer::CreateOffscreen(int width, int height) {
  // ARGB8888: the layout SDL's blending fast paths are written for.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    Log::Error(std::string("Could not create the offscreen surface: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    Log::Error(std::string("Could not create the offscreen renderer: ") + SDL_GetError());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  auto r = std::make_unique<SdlRenderer>(renderer);
  r->Surface_ = surface;
  r->bOwnsRenderer_ = true;
  r->bInPlace_ = r->bSoftware_;
  return r;
}

SdlRenderer::~SdlRenderer() {
  Prepared_.Clear();
  for (auto& [key, t] : Sprites_) SDL_DestroyTexture(t.Tex);
  for (auto& [key, t] : Texts_) SDL_DestroyTexture(t.Tex);
  OwnFonts_.reset();
  if (bOwnsRenderer_ && Renderer_) SDL_DestroyRenderer(Renderer_);
  if (Surface_) SDL_FreeSurface(Surface_);
  ReleaseLibs();
}

void SdlRenderer::SetFontFile(std::string path) {
  for (auto& [key, t] : Texts_) SDL_DestroyTexture(t.Tex);
  Texts_.clear();
  std::vector<std::string> files = FontSet::DefaultFiles();
  files[0] = std::move(path);
  OwnFonts_ = std::make_unique<FontSet>();
  OwnFonts_->SetFiles(std::move(files));
}

FontSet& SdlRenderer::Fonts() { return OwnFonts_ ? *OwnFonts_ : FontSet::Shared(); }

void SdlRenderer::OutputSize(int& width, int& height) const {
  width = height = 0;
  if (Renderer_) SDL_GetRendererOutputSize(Renderer_, &width, &height);
}

bool SdlRenderer::ReadPixels(std::vector<PixelColor>& pixels, int& width, int& height) {
  OutputSize(width, height);
  if (width <= 0 || height <= 0) return false;
  pixels.resize(static_cast<size_t>(width) * height);
  // RGBA32 is R, G, B, A in memory order on every machine, as PixelColor is.
  return SDL_RenderReadPixels(Renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4) == 0;
}

bool SdlRenderer::SaveScreenshot(const std::string& path) {
  std::vector<PixelColor> pixels;
  int w = 0, h = 0;
  if (!ReadPixels(pixels, w, h)) return false;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

void SdlRenderer::Clear(PixelColor color) {
  ++Frame_;
  OutputSize(OutW_, OutH_);
  DropReplacedSprites();
  SDL_SetRenderDrawColor(Renderer_, color.R, color.G, color.B, color.A);
  SDL_RenderClear(Renderer_);
}

// A sprite from memory may have been replaced: its rasters (and what was
// prepared from them) are made again from the new bytes.
void SdlRenderer::DropReplacedSprites() {
  const uint64_t generation = SpriteLibrary::MemoryGeneration();
  if (generation == MemoryGeneration_) return;
  MemoryGeneration_ = generation;
  for (auto it = Sprites_.begin(); it != Sprites_.end();) {
    if (it->first.rfind("memory:", 0) == 0) {
      Prepared_.DropSource(it->second.Id);
      SDL_DestroyTexture(it->second.Tex);
      it = Sprites_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = BrokenFiles_.begin(); it != BrokenFiles_.end();)
    it = it->first.rfind("memory:", 0) == 0 ? BrokenFiles_.erase(it) : std::next(it);
}

void SdlRenderer::Present() {
  if (bClipOn_) SDL_RenderSetClipRect(Renderer_, nullptr);
  bClipOn_ = false;
  SDL_RenderPresent(Renderer_);
  if (Frame_ % 60 == 0) DropStaleTexts();
}

void SdlRenderer::Execute(const DrawCommand& c) {
  // Fully transparent: the tint multiplies every pixel, a mesh's vertices too.
  if (!Renderer_ || c.Tint.A == 0) return;
  ApplyClip(c);
  Placement p;
  p.bScreen = c.bScreenSpace;
  const float rad = c.Rotation * TwoPi / 360.0f;
  p.Cos = std::cos(rad);
  p.Sin = std::sin(rad);
  if (c.bScreenSpace) {
    p.Ox = c.X, p.Oy = c.Y, p.Scale = 1.0f;
  } else {
    Camera().WorldToScreen(c.X, c.Y, p.Ox, p.Oy);
    p.Scale = Camera().PixelsPerUnit();
  }
  switch (c.Kind) {
    case DrawKind::Rect: DrawRect(c, p); break;
    case DrawKind::Circle: DrawCircle(c, p); break;
    case DrawKind::Line: DrawLine(c, p); break;
    case DrawKind::Polygon: DrawPolygon(c, p); break;
    case DrawKind::Sprite: DrawSprite(c, p); break;
    case DrawKind::Text: DrawText(c, p); break;
  }
}

// Only changes SDL's clip when the rectangle does: a steady UI frame has
// long runs of draws under one mask.
void SdlRenderer::ApplyClip(const DrawCommand& c) {
  if (!c.bClip) {
    if (bClipOn_) SDL_RenderSetClipRect(Renderer_, nullptr);
    bClipOn_ = false;
    return;
  }
  const float key[4] = {c.ClipX, c.ClipY, c.ClipW, c.ClipH};
  if (bClipOn_ && std::equal(key, key + 4, ClipKey_)) return;
  std::copy(key, key + 4, ClipKey_);
  bClipOn_ = true;
  const int x0 = static_cast<int>(std::floor(c.ClipX)), y0 = static_cast<int>(std::floor(c.ClipY));
  const int x1 = static_cast<int>(std::ceil(c.ClipX + c.ClipW)), y1 = static_cast<int>(std::ceil(c.ClipY + c.ClipH));
  const SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  SDL_RenderSetClipRect(Renderer_, &r);
}

// Fills without transparency replace pixels (no blending to pay for);
// geometry and translucent fills blend.
void SdlRenderer::SetFillBlend(PixelColor tint) {
  const int mode = tint.A == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  if (mode == FillBlend_) return;
  FillBlend_ = mode;
  SDL_SetRenderDrawBlendMode(Renderer_, static_cast<SDL_BlendMode>(mode));
}

bool SdlRenderer::OffScreen(float minX, float minY, float maxX, float maxY) const {
  if (OutW_ <= 0 || OutH_ <= 0) return false;
  return maxX < 0.0f || maxY < 0.0f || minX > static_cast<float>(OutW_) || minY > static_cast<float>(OutH_);
}

void SdlRenderer::FillSpans(const std::vector<PixelSpan>& spans, PixelColor tint) {
  if (spans.empty()) return;
  auto& rects = RectScratch();
  rects.clear();
  const int right = OutW_ > 0 ? OutW_ + 1 : 65536;
  for (const PixelSpan& s : spans) {
    const int x0 = std::max(-1, s.X), x1 = std::min(right, s.X + s.W);
    if (x1 > x0) rects.push_back(SDL_Rect{x0, s.Y, x1 - x0, 1});
  }
  if (rects.empty()) return;
  FillRects(rects.data(), static_cast<int>(rects.size()), tint);
}

void SdlRenderer::FillRects(const SDL_Rect* rects, int n, PixelColor tint) {
  if (n <= 0) return;
  if (tint.A < 255 && BlendInPlace(rects, n, tint)) return;
  SetFillBlend(tint);
  SDL_SetRenderDrawColor(Renderer_, tint.R, tint.G, tint.B, tint.A);
  SDL_RenderFillRects(Renderer_, rects, n);
}

// The offscreen surface, to draw into ourselves: what SDL has queued is
// drawn first, and `bounds` is where drawing may go (the clip). False when
// the surface is not ours or not in a layout we write; else it is locked
// and the caller unlocks it.
bool SdlRenderer::LockTarget(SDL_Rect& bounds) {
  if (!Surface_ || (Surface_->format->format != SDL_PIXELFORMAT_ARGB8888 &&
                    Surface_->format->format != SDL_PIXELFORMAT_ABGR8888))
    return false;
  SDL_RenderFlush(Renderer_);
  bounds = SDL_Rect{0, 0, Surface_->w, Surface_->h};
  if (bClipOn_) {
    SDL_Rect clip{};
    SDL_RenderGetClipRect(Renderer_, &clip);
    if (!SDL_IntersectRect(&bounds, &clip, &bounds)) bounds = SDL_Rect{0, 0, 0, 0};
  }
  return SDL_LockSurface(Surface_) == 0;
}

// A translucent (or any untextured) mesh straight into the offscreen
// surface: SDL's software triangles pay for a temporary image and a blit
// per triangle, several milliseconds for a full-screen edge shade.
bool SdlRenderer::BlendMeshInPlace(const std::vector<SDL_Vertex>& verts, const std::vector<int>& idx) {
  SDL_Rect bounds;
  if (!LockTarget(bounds)) return false;
  const bool bArgb = Surface_->format->format == SDL_PIXELFORMAT_ARGB8888;
  auto& rv = RasterScratch();
  rv.resize(verts.size());
  for (size_t i = 0; i < verts.size(); ++i) {
    const SDL_Color& c = verts[i].color;
    rv[i] = RasterVertex{verts[i].position.x, verts[i].position.y,
                         {bArgb ? c.b : c.r, c.g, bArgb ? c.r : c.b, c.a}};
  }
  BlendTriangles(static_cast<uint32_t*>(Surface_->pixels), Surface_->pitch / 4, bounds.x, bounds.y,
                 bounds.x + bounds.w, bounds.y + bounds.h, rv.data(), idx.data(), idx.size());
  SDL_UnlockSurface(Surface_);
  return true;
}

// Translucent fills straight into the offscreen surface: SDL blends a fill
// pixel by pixel through its generic macros, several times slower than this
// loop, and a zone's tinted inside or a screen flash covers the whole frame.
// Two channels per multiply (8-bit weights, so a lane never spills).
bool SdlRenderer::BlendInPlace(const SDL_Rect* rects, int n, PixelColor tint) {
  SDL_Rect bounds;
  if (!LockTarget(bounds)) return false;
  const uint32_t packed = SDL_MapRGBA(Surface_->format, tint.R, tint.G, tint.B, tint.A);
  const uint32_t weight = tint.A + (tint.A >> 7u);  // 0..256
  const uint32_t keep = 256u - weight;
  const uint32_t src = ((((packed & 0x00ff00ffu) * weight) >> 8u) & 0x00ff00ffu) |
                       (((((packed >> 8u) & 0xffu) * weight) >> 8u) << 8u) | (static_cast<uint32_t>(tint.A) << 24u);
  for (int i = 0; i < n; ++i) {
    SDL_Rect r;
    if (!SDL_IntersectRect(&rects[i], &bounds, &r)) continue;
    for (int y = r.y; y < r.y + r.h; ++y) {
      uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(Surface_->pixels) + y * Surface_->pitch) + r.x;
      int x = 0;
#if defined(__SSE2__)
      // Four pixels at a time, each channel in a 16-bit lane.
      const __m128i zero = _mm_setzero_si128(), keep16 = _mm_set1_epi16(static_cast<short>(keep));
      const __m128i src4 = _mm_set1_epi32(static_cast<int>(src));
      for (; x + 4 <= r.w; x += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keep16), 8);
        const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keep16), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_add_epi8(_mm_packus_epi16(lo, hi), src4));
      }
#endif
      for (; x < r.w; ++x) {
        const uint32_t d = row[x];
        const uint32_t rb = (((d & 0x00ff00ffu) * keep) >> 8u) & 0x00ff00ffu;
        const uint32_t ag = (((d >> 8u) & 0x00ff00ffu) * keep) & 0xff00ff00u;
        row[x] = rb + ag + src;
      }
    }
  }
  SDL_UnlockSurface(Surface_);
  return true;
}

// Points are x, y pairs in pixels. A fan from the first point, one colour.
void SdlRenderer::DrawFan(const std::vector<float>& pts, PixelColor tint) {
  const int n = static_cast<int>(pts.size() / 2);
  if (n < 3) return;
  UseBlending();
  auto& verts = VertexScratch();
  verts.resize(n);
  for (int i = 0; i < n; ++i) verts[i] = SDL_Vertex{{pts[2 * i], pts[2 * i + 1]}, ToSdl(tint), {0, 0}};
  auto& idx = IndexScratch();
  idx.clear();
  for (int i = 1; i + 1 < n; ++i) idx.insert(idx.end(), {0, i, i + 1});
  SDL_RenderGeometry(Renderer_, nullptr, verts.data(), n, idx.data(), static_cast<int>(idx.size()));
}

// A closed band between matching outer and inner outlines.
void SdlRenderer::DrawRing(const std::vector<float>& outer, const std::vector<float>& inner, PixelColor tint) {
  const int n = static_cast<int>(outer.size() / 2);
  if (n < 3 || inner.size() != outer.size()) return;
  UseBlending();
  auto& verts = VertexScratch();
  verts.resize(2 * n);
  for (int i = 0; i < n; ++i) {
    verts[2 * i] = SDL_Vertex{{outer[2 * i], outer[2 * i + 1]}, ToSdl(tint), {0, 0}};
    verts[2 * i + 1] = SDL_Vertex{{inner[2 * i], inner[2 * i + 1]}, ToSdl(tint), {0, 0}};
  }
  auto& idx = IndexScratch();
  idx.clear();
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    idx.insert(idx.end(), {2 * i, 2 * j, 2 * i + 1, 2 * i + 1, 2 * j, 2 * j + 1});
  }
  SDL_RenderGeometry(Renderer_, nullptr, verts.data(), 2 * n, idx.data(), static_cast<int>(idx.size()));
}

void SdlRenderer::DrawRect(const DrawCommand& c, const Placement& p) {
  auto corners = [&](float hw, float hh, std::vector<float>& out) {
    out.resize(8);
    p.Map(-hw, -hh, out[0], out[1]);
    p.Map(hw, -hh, out[2], out[3]);
    p.Map(hw, hh, out[4], out[5]);
    p.Map(-hw, hh, out[6], out[7]);
  };
  auto bounds = [](const std::vector<float>& pts, float& x0, float& y0, float& x1, float& y1) {
    x0 = std::min({pts[0], pts[2], pts[4], pts[6]}), x1 = std::max({pts[0], pts[2], pts[4], pts[6]});
    y0 = std::min({pts[1], pts[3], pts[5], pts[7]}), y1 = std::max({pts[1], pts[3], pts[5], pts[7]});
  };
  const float hw = std::fabs(c.W) * 0.5f, hh = std::fabs(c.H) * 0.5f;
  corners(hw, hh, Scratch_);
  float x0, y0, x1, y1;
  bounds(Scratch_, x0, y0, x1, y1);
  if (OffScreen(x0, y0, x1, y1)) return;
  const float t = c.Outline > 0.0f ? std::min({c.Outline, hw, hh}) : 0.0f;
  if (t > 0.0f) corners(hw - t, hh - t, Scratch2_);
  // Unturned (or by quarter turns): whole pixel rectangles, which the
  // software renderer fills row by row instead of testing triangles.
  if (std::fabs(p.Sin) < 1e-6f || std::fabs(p.Cos) < 1e-6f) {
    const int ox0 = PixelEdge(x0), oy0 = PixelEdge(y0), ox1 = PixelEdge(x1), oy1 = PixelEdge(y1);
    auto& rects = RectScratch();
    rects.clear();
    if (t <= 0.0f) {
      rects.push_back(SDL_Rect{ox0, oy0, ox1 - ox0, oy1 - oy0});
    } else {
      bounds(Scratch2_, x0, y0, x1, y1);
      const int ix0 = PixelEdge(x0), iy0 = PixelEdge(y0), ix1 = PixelEdge(x1), iy1 = PixelEdge(y1);
      rects.push_back(SDL_Rect{ox0, oy0, ox1 - ox0, iy0 - oy0});  // top
      rects.push_back(SDL_Rect{ox0, iy1, ox1 - ox0, oy1 - iy1});  // bottom
      rects.push_back(SDL_Rect{ox0, iy0, ix0 - ox0, iy1 - iy0});  // left
      rects.push_back(SDL_Rect{ix1, iy0, ox1 - ix1, iy1 - iy0});  // right
    }
    std::erase_if(rects, [](const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; });
    FillRects(rects.data(), static_cast<int>(rects.size()), c.Tint);
    return;
  }
  if (t <= 0.0f) {
    DrawFan(Scratch_, c.Tint);
    return;
  }
  DrawRing(Scratch_, Scratch2_, c.Tint);
}

void SdlRenderer::DrawCircle(const DrawCommand& c, const Placement& p) {
  const float r = std::fabs(c.W) * 0.5f;
  const float pixelRadius = r * p.Scale;
  if (OffScreen(p.Ox - pixelRadius, p.Oy - pixelRadius, p.Ox + pixelRadius, p.Oy + pixelRadius)) return;
  // Row by row: the pixels whose centres lie inside, one fill per row.
  const float inner = c.Outline > 0.0f ? std::max(0.0f, r - c.Outline) * p.Scale : 0.0f;
  CircleSpans(p.Ox, p.Oy, pixelRadius, inner, OutH_ > 0 ? 0 : -65536, OutH_ > 0 ? OutH_ : 65536, Spans_);
  FillSpans(Spans_, c.Tint);
}

void SdlRenderer::DrawLine(const DrawCommand& c, const Placement& p) {
  float x1 = p.Ox, y1 = p.Oy, x2, y2;
  if (c.bScreenSpace) {
    x2 = c.W, y2 = c.H;
  } else {
    Camera().WorldToScreen(c.W, c.H, x2, y2);
  }
  const float thick = c.Outline * p.Scale;
  SetFillBlend(c.Tint);
  SDL_SetRenderDrawColor(Renderer_, c.Tint.R, c.Tint.G, c.Tint.B, c.Tint.A);
  const float dx = x2 - x1, dy = y2 - y1;
  const float len = std::sqrt(dx * dx + dy * dy);
  if (thick <= 1.0f || len < 1e-4f) {
    SDL_RenderDrawLineF(Renderer_, x1, y1, x2, y2);
    return;
  }
  const float nx = -dy / len * thick * 0.5f, ny = dx / len * thick * 0.5f;
  Scratch_ = {x1 + nx, y1 + ny, x2 + nx, y2 + ny, x2 - nx, y2 - ny, x1 - nx, y1 - ny};
  DrawFan(Scratch_, c.Tint);
}

void SdlRenderer::DrawPolygon(const DrawCommand& c, const Placement& p) {
  const int n = static_cast<int>(c.Vertices.size());
  if (n < 3) return;
  if (c.Name.empty() && DrawPreparedMesh(c, p)) return;
  UseBlending();
  SDL_Texture* texture = nullptr;
  if (!c.Name.empty()) {
    float maxX = 0.0f, maxY = 0.0f;
    for (const DrawVertex& v : c.Vertices) maxX = std::max(maxX, std::fabs(v.X)), maxY = std::max(maxY, std::fabs(v.Y));
    const Texture* tex = SpriteTexture(Sprites().Resolve(c.Name), PowerOfTwoAbove(2.0f * std::max(maxX, maxY) * p.Scale));
    if (!tex) return;  // a missing sprite's mesh is left out rather than guessed at
    texture = tex->Tex;
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
  }
  auto& verts = VertexScratch();
  verts.resize(n);
  for (int i = 0; i < n; ++i) {
    float sx, sy;
    p.Map(c.Vertices[i].X, c.Vertices[i].Y, sx, sy);
    verts[i] = SDL_Vertex{{sx, sy}, ToSdl(Multiply(c.Vertices[i].Tint, c.Tint)), {c.Vertices[i].U, c.Vertices[i].V}};
  }
  auto& idx = IndexScratch();
  if (!c.Indices.empty()) {
    for (int k : c.Indices)
      if (k < 0 || k >= n) return;
    idx = c.Indices;
  } else {
    idx.clear();
    if (!Triangulate(c.Vertices, idx)) return;
  }
  if (!texture && BlendMeshInPlace(verts, idx)) return;
  SDL_RenderGeometry(Renderer_, texture, verts.data(), static_cast<int>(verts.size()), idx.data(),
                     static_cast<int>(idx.size()));
}

// A small untextured mesh (a shadow disc, a badge) is drawn once into an
// image of its own and copied from then on; true when it is done (drawn, or
// off screen). Large or screen-sized meshes are drawn directly.
bool SdlRenderer::DrawPreparedMesh(const DrawCommand& c, const Placement& p) {
  const int n = static_cast<int>(c.Vertices.size());
  Placement local = p;
  local.Ox = local.Oy = 0.0f;
  MeshPoints_.resize(2 * static_cast<size_t>(n));
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (int i = 0; i < n; ++i) {
    float& sx = MeshPoints_[2 * i];
    float& sy = MeshPoints_[2 * i + 1];
    local.Map(c.Vertices[i].X, c.Vertices[i].Y, sx, sy);
    x0 = std::min(x0, sx), x1 = std::max(x1, sx), y0 = std::min(y0, sy), y1 = std::max(y1, sy);
  }
  if (!(x1 >= x0 && y1 >= y0)) return true;  // not finite: nothing to draw
  if (OffScreen(p.Ox + x0, p.Oy + y0, p.Ox + x1, p.Oy + y1)) return true;
  if (!bSoftware_) return false;
  const int bx = static_cast<int>(std::floor(x0)) - 1, by = static_cast<int>(std::floor(y0)) - 1;
  const int bw = static_cast<int>(std::ceil(x1)) + 1 - bx, bh = static_cast<int>(std::ceil(y1)) + 1 - by;
  if (bw > PreparedMaxSide || bh > PreparedMaxSide) return false;
  for (int k : c.Indices)
    if (k < 0 || k >= n) return true;  // a broken mesh draws nothing, as before
  MeshHash hash;
  hash.Bytes(MeshPoints_.data(), MeshPoints_.size() * sizeof(float));
  for (const DrawVertex& v : c.Vertices) hash.Value(v.Tint);
  hash.Bytes(c.Indices.data(), c.Indices.size() * sizeof(int));
  hash.Value(c.Tint);
  PreparedKey key;
  key.Source = MeshSource;
  key.W = static_cast<uint16_t>(bw);
  key.H = static_cast<uint16_t>(bh);
  key.Extra = hash.H;
  const PreparedCache::Entry* e = Prepared_.Find(key, Frame_);
  if (!e) {
    auto& idx = IndexScratch();
    if (!c.Indices.empty()) {
      idx = c.Indices;
    } else {
      idx.clear();
      if (!Triangulate(c.Vertices, idx)) return true;
    }
    auto& verts = VertexScratch();
    verts.resize(n);
    for (int i = 0; i < n; ++i)
      verts[i] = SDL_Vertex{{MeshPoints_[2 * i] - static_cast<float>(bx), MeshPoints_[2 * i + 1] - static_cast<float>(by)},
                            ToSdl(Multiply(c.Vertices[i].Tint, c.Tint)),
                            {0, 0}};
    // Drawn without blending into a clear image: the image holds the mesh's
    // own colours and alpha, blended once when copied.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, bw, bh, 32, TargetFormat_);
    if (!surface) return false;
    SDL_Renderer* raster = SDL_CreateSoftwareRenderer(surface);
    if (!raster) {
      SDL_FreeSurface(surface);
      return false;
    }
    SDL_SetRenderDrawColor(raster, 0, 0, 0, 0);
    SDL_RenderClear(raster);
    SDL_SetRenderDrawBlendMode(raster, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(raster, nullptr, verts.data(), n, idx.data(), static_cast<int>(idx.size()));
    SDL_RenderFlush(raster);
    SDL_DestroyRenderer(raster);
    auto image = std::make_unique<PreparedImage>();
    if (bInPlace_) {
      if (!CopyPixels(surface, image->Pixels)) image.reset();
    } else if ((image->Tex = SDL_CreateTextureFromSurface(Renderer_, surface))) {
      SDL_SetTextureBlendMode(image->Tex, SDL_BLENDMODE_BLEND);
    } else {
      image.reset();
    }
    SDL_FreeSurface(surface);
    if (!image) return false;
    e = Prepared_.Add(key, {image.release(), bw, bh, static_cast<size_t>(bw) * bh * 4, 0}, Frame_);
  }
  BlitPrepared(*e, static_cast<int>(std::lround(p.Ox)) + bx, static_cast<int>(std::lround(p.Oy)) + by,
               PixelColor{255, 255, 255, 255});
  return true;
}

void SdlRenderer::BlitPrepared(const PreparedCache::Entry& e, int x, int y, PixelColor tint) {
  const auto* image = static_cast<const PreparedImage*>(e.Image);
  if (!image->Tex) {
    BlendPixels(image->Pixels, SDL_Rect{0, 0, image->Pixels.W, image->Pixels.H}, SDL_Rect{x, y, e.W, e.H}, tint);
    return;
  }
  SDL_SetTextureColorMod(image->Tex, tint.R, tint.G, tint.B);
  SDL_SetTextureAlphaMod(image->Tex, tint.A);
  const SDL_Rect dst{x, y, e.W, e.H};
  SDL_RenderCopy(Renderer_, image->Tex, nullptr, &dst);
}

// Copies `src` of our pixels onto `dst` of the offscreen surface, stretched
// by nearest texel, blended by alpha and tinted as SDL's copy would be.
void SdlRenderer::BlendPixels(const PixelImage& img, const SDL_Rect& src, const SDL_Rect& dst, PixelColor tint) {
  SDL_Rect bounds;
  if (!LockTarget(bounds)) return;
  const bool bArgb = Surface_->format->format == SDL_PIXELFORMAT_ARGB8888;
  const uint8_t order[4] = {bArgb ? tint.B : tint.R, tint.G, bArgb ? tint.R : tint.B, tint.A};
  BlendImage(static_cast<uint32_t*>(Surface_->pixels), Surface_->pitch / 4,
             PixelRect{bounds.x, bounds.y, bounds.w, bounds.h}, img, PixelRect{src.x, src.y, src.w, src.h},
             PixelRect{dst.x, dst.y, dst.w, dst.h}, order);
  SDL_UnlockSurface(Surface_);
}

const PreparedCache::Entry* SdlRenderer::PreparedSprite(const Texture& tex, const PreparedKey& key) {
  if (const PreparedCache::Entry* e = Prepared_.Find(key, Frame_)) return e;
  SourcePixels& px = *tex.Pixels;
  // From the raster, or from its half when the raster is far larger, so
  // the bilinear read never skips texels.
  const PixelImage* src = &px.Full;
  if (px.Full.W >= 3 * key.W / 2 + 1 && px.Full.H >= 3 * key.H / 2 + 1) {
    if (!px.Half) px.Half = std::make_unique<PixelImage>(HalveImage(px.Full));
    src = px.Half.get();
  }
  auto image = std::make_unique<PreparedImage>();
  image->Pixels = TurnAndScale(*src, key.W, key.H, key.Degrees(), key.Flip & 1, key.Flip & 2);
  const int w = image->Pixels.W, h = image->Pixels.H;
  if (w <= 0 || h <= 0) return nullptr;
  if (!bInPlace_) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(image->Pixels.Pixels.data(), w, h, 32, w * 4, TargetFormat_);
    image->Tex = surface ? SDL_CreateTextureFromSurface(Renderer_, surface) : nullptr;
    if (surface) SDL_FreeSurface(surface);
    if (!image->Tex) return nullptr;
    SDL_SetTextureBlendMode(image->Tex, SDL_BLENDMODE_BLEND);
    image->Pixels = PixelImage{};
  }
  return Prepared_.Add(key, {image.release(), w, h, static_cast<size_t>(w) * h * 4, 0}, Frame_);
}

// A sprite larger than any prepared image, unturned (the zone's circle):
// tile by tile over what shows, empty tiles skipped, runs of one flat colour
// filled, the rest copied scaled in runs. False when it cannot.
bool SdlRenderer::DrawLargeSprite(const DrawCommand& c, const Placement& p, const Texture& tex, float pw, float ph) {
  if (OutW_ <= 0 || OutH_ <= 0) return false;
  SourcePixels& px = *tex.Pixels;
  const PixelImage& img = px.Full;
  if (img.W <= 0 || img.H <= 0) return false;
  if (!px.Tiles) px.Tiles = std::make_unique<TileMap>(MapTiles(img));
  const TileMap& tiles = *px.Tiles;
  const float left = p.Ox - pw * 0.5f, top = p.Oy - ph * 0.5f;
  const float sx = pw / static_cast<float>(img.W), sy = ph / static_cast<float>(img.H);
  const float tw = static_cast<float>(tiles.Size) * sx, th = static_cast<float>(tiles.Size) * sy;
  auto edgeX = [&](int col) { return PixelEdge(left + static_cast<float>(std::min(col * tiles.Size, img.W)) * sx); };
  auto edgeY = [&](int row) { return PixelEdge(top + static_cast<float>(std::min(row * tiles.Size, img.H)) * sy); };
  auto clampTile = [](float v, int count) { return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(count))); };
  const int colA = clampTile(std::floor(-left / tw), tiles.Cols);
  const int colB = clampTile(std::ceil((static_cast<float>(OutW_) - left) / tw), tiles.Cols);
  const int rowA = clampTile(std::floor(-top / th), tiles.Rows);
  const int rowB = clampTile(std::ceil((static_cast<float>(OutH_) - top) / th), tiles.Rows);
  SDL_SetTextureColorMod(tex.Tex, c.Tint.R, c.Tint.G, c.Tint.B);
  SDL_SetTextureAlphaMod(tex.Tex, c.Tint.A);
  SDL_PixelFormat* format = SDL_AllocFormat(TargetFormat_);
  if (!format) return false;
  for (int row = rowA; row < rowB; ++row) {
    const int ya = edgeY(row), yb = edgeY(row + 1);
    if (yb <= ya) continue;
    for (int col = colA; col < colB;) {
      const TileMap::EKind kind = tiles.KindAt(col, row);
      int end = col + 1;
      if (kind == TileMap::EKind::Empty) {
        while (end < colB && tiles.KindAt(end, row) == TileMap::EKind::Empty) ++end;
      } else if (kind == TileMap::EKind::Flat) {
        const uint32_t colour = tiles.ColorAt(col, row);
        while (end < colB && tiles.KindAt(end, row) == TileMap::EKind::Flat && tiles.ColorAt(end, row) == colour) ++end;
        PixelColor pc;
        SDL_GetRGBA(colour, format, &pc.R, &pc.G, &pc.B, &pc.A);
        pc = Multiply(pc, c.Tint);
        const SDL_Rect r{edgeX(col), ya, edgeX(end) - edgeX(col), yb - ya};
        if (pc.A > 0 && r.w > 0) FillRects(&r, 1, pc);
      } else {
        while (end < colB && tiles.KindAt(end, row) == TileMap::EKind::Mixed) ++end;
        const int s0 = col * tiles.Size, s1 = std::min(end * tiles.Size, img.W);
        const int t0 = row * tiles.Size, t1 = std::min((row + 1) * tiles.Size, img.H);
        const SDL_Rect src{s0, t0, s1 - s0, t1 - t0};
        const SDL_Rect dst{edgeX(col), ya, edgeX(end) - edgeX(col), yb - ya};
        if (dst.w > 0 && bInPlace_)
          BlendPixels(img, src, dst, c.Tint);
        else if (dst.w > 0)
          SDL_RenderCopy(Renderer_, tex.Tex, &src, &dst);
      }
      col = end;
    }
  }
  SDL_FreeFormat(format);
  return true;
}

const SdlRenderer::Texture* SdlRenderer::SpriteTexture(const std::string& path, int pixelSize) {
  const bool bSvg = path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
  // The key is built in a reused buffer: a steady frame looks up every sprite.
  KeyScratch_.assign(path);
  if (bSvg) {
    KeyScratch_ += '@';
    AppendNumber(KeyScratch_, pixelSize);
  }
  if (auto it = Sprites_.find(KeyScratch_); it != Sprites_.end()) return &it->second;
  if (BrokenFiles_.count(path)) return nullptr;
  SDL_Surface* surface = nullptr;
  // Sprites from asset packs come as bytes, the others as files.
  const std::shared_ptr<const std::string> bytes = SpriteLibrary::MemoryBytes(path);
  SDL_RWops* rw = bytes ? SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()))
                        : SDL_RWFromFile(path.c_str(), "rb");
  if (rw) {
    surface = bSvg ? IMG_LoadSizedSVG_RW(rw, pixelSize, 0) : IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
  }
  // The software renderer keeps the pixels in its own layout, and a copy on
  // our side to prepare scaled and turned images from.
  std::shared_ptr<SourcePixels> pixels;
  if (surface && bSoftware_ && surface->format->BytesPerPixel == 4 && surface->format->Amask != 0) {
    if (surface->format->format != TargetFormat_) {
      SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, TargetFormat_, 0);
      if (converted) {
        SDL_FreeSurface(surface);
        surface = converted;
      }
    }
    pixels = std::make_shared<SourcePixels>();
    if (surface->format->format != TargetFormat_ || !CopyPixels(surface, pixels->Full)) pixels.reset();
  }
  SDL_Texture* tex = surface ? SDL_CreateTextureFromSurface(Renderer_, surface) : nullptr;
  if (!tex) {
    Log::Error("Sprite could not be loaded: " + path);
    BrokenFiles_[path] = true;
    if (surface) SDL_FreeSurface(surface);
    return nullptr;
  }
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  Texture t{tex, surface->w, surface->h, Frame_, NextSourceId_++, std::move(pixels)};
  SDL_FreeSurface(surface);
  return &Sprites_.emplace(KeyScratch_, std::move(t)).first->second;
}

void SdlRenderer::DrawSprite(const DrawCommand& c, const Placement& p) {
  const float pw = std::fabs(c.W) * p.Scale, ph = std::fabs(c.H) * p.Scale;
  // Whatever its turn, the sprite stays within its half diagonal of its centre.
  const float reach = 0.5f * std::sqrt(pw * pw + ph * ph);
  if (OffScreen(p.Ox - reach, p.Oy - reach, p.Ox + reach, p.Oy + reach)) return;
  const Texture* tex = nullptr;
  if (!c.bPlaceholder) tex = SpriteTexture(Sprites().Resolve(c.Name), PowerOfTwoAbove(std::max(pw, ph)));
  if (!tex) {
    // Only the box's size and colour: copying the command would copy its strings every frame.
    Placeholder_.Kind = DrawKind::Rect;
    Placeholder_.W = c.W;
    Placeholder_.H = c.H;
    Placeholder_.Tint = PlaceholderColor;
    Placeholder_.Outline = 0.0f;
    DrawRect(Placeholder_, p);
    return;
  }
  const SDL_FRect dst{p.Ox - pw * 0.5f, p.Oy - ph * 0.5f, pw, ph};
  int flip = SDL_FLIP_NONE;
  if (c.bFlipX) flip |= SDL_FLIP_HORIZONTAL;
  if (c.bFlipY) flip |= SDL_FLIP_VERTICAL;
  if (bSoftware_ && tex->Pixels) {
    if (c.Rotation == 0.0f && flip == SDL_FLIP_NONE && (pw > PreparedMaxSide || ph > PreparedMaxSide) &&
        DrawLargeSprite(c, p, *tex, pw, ph))
      return;
    if (const auto key = MakePreparedKey(tex->Id, pw, ph, c.Rotation, c.bFlipX, c.bFlipY)) {
      if (key->Steps == 0 && key->Flip == 0 && key->W == tex->W && key->H == tex->H) {
        // The raster already has the size on screen.
        const int x = static_cast<int>(std::lround(p.Ox - 0.5f * static_cast<float>(tex->W)));
        const int y = static_cast<int>(std::lround(p.Oy - 0.5f * static_cast<float>(tex->H)));
        if (bInPlace_) {
          BlendPixels(tex->Pixels->Full, SDL_Rect{0, 0, tex->W, tex->H}, SDL_Rect{x, y, tex->W, tex->H}, c.Tint);
        } else {
          SDL_SetTextureColorMod(tex->Tex, c.Tint.R, c.Tint.G, c.Tint.B);
          SDL_SetTextureAlphaMod(tex->Tex, c.Tint.A);
          const SDL_Rect dst{x, y, tex->W, tex->H};
          SDL_RenderCopy(Renderer_, tex->Tex, nullptr, &dst);
        }
        return;
      }
      if (const PreparedCache::Entry* e = PreparedSprite(*tex, *key)) {
        BlitPrepared(*e, static_cast<int>(std::lround(p.Ox - 0.5f * static_cast<float>(e->W))),
                     static_cast<int>(std::lround(p.Oy - 0.5f * static_cast<float>(e->H))), c.Tint);
        return;
      }
    }
  }
  SDL_SetTextureColorMod(tex->Tex, c.Tint.R, c.Tint.G, c.Tint.B);
  SDL_SetTextureAlphaMod(tex->Tex, c.Tint.A);
  // An unturned sprite far larger than the screen (the zone's circle spans
  // the arena) is copied only where it shows: the software renderer scales a
  // copy through an image of the whole destination, tens of megabytes a
  // frame for the zone alone.
  const int outW = OutW_, outH = OutH_;
  const SDL_FRect view{0.0f, 0.0f, static_cast<float>(outW), static_cast<float>(outH)};
  if (c.Rotation == 0.0f && flip == SDL_FLIP_NONE && outW > 0 && outH > 0 && (dst.w > view.w || dst.h > view.h)) {
    SDL_FRect shown;
    if (!SDL_IntersectFRect(&dst, &view, &shown)) return;
    const float sx = static_cast<float>(tex->W) / dst.w, sy = static_cast<float>(tex->H) / dst.h;
    const SDL_Rect src{static_cast<int>(std::floor((shown.x - dst.x) * sx)), static_cast<int>(std::floor((shown.y - dst.y) * sy)),
                       std::max(1, static_cast<int>(std::ceil(shown.w * sx))), std::max(1, static_cast<int>(std::ceil(shown.h * sy)))};
    SDL_RenderCopyF(Renderer_, tex->Tex, &src, &shown);
    return;
  }
  SDL_RenderCopyExF(Renderer_, tex->Tex, nullptr, &dst, -c.Rotation, nullptr, static_cast<SDL_RendererFlip>(flip));
}

const SdlRenderer::Texture* SdlRenderer::TextTexture(const std::string& text, int pixelSize) {
  KeyScratch_.clear();
  AppendNumber(KeyScratch_, pixelSize);
  KeyScratch_ += '|';
  KeyScratch_ += text;
  if (auto it = Texts_.find(KeyScratch_); it != Texts_.end()) {
    it->second.LastUsed = Frame_;
    return &it->second;
  }
  SDL_Surface* surface = Fonts().Render(text, pixelSize);
  if (!surface) return nullptr;
  SDL_Texture* tex = SDL_CreateTextureFromSurface(Renderer_, surface);
  Texture t{tex, surface->w, surface->h, Frame_, 0, nullptr};
  SDL_FreeSurface(surface);
  if (!tex) return nullptr;
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  return &Texts_.emplace(KeyScratch_, t).first->second;
}

void SdlRenderer::DropStaleTexts() {
  if (Texts_.size() < TextCacheSoftLimit) return;
  for (auto it = Texts_.begin(); it != Texts_.end();) {
    if (Frame_ - it->second.LastUsed > TextKeepFrames) {
      SDL_DestroyTexture(it->second.Tex);
      it = Texts_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlRenderer::DrawText(const DrawCommand& c, const Placement& p) {
  if (c.Name.empty()) return;
  const int pixelSize = std::clamp(static_cast<int>(std::lround(c.FontSize * p.Scale)), 4, 512);
  const Texture* tex = TextTexture(c.Name, pixelSize);
  if (!tex) return;
  float dx = 0.0f;  // offset of the text's centre from the anchor, pixels
  if (c.Align == TextAlign::Left) dx = tex->W * 0.5f;
  if (c.Align == TextAlign::Right) dx = -tex->W * 0.5f;
  // The centre in pixels, turned with the text about its anchor.
  const float cx = p.Ox + dx * p.Cos, cy = p.Oy - dx * p.Sin;
  const SDL_FRect dst{cx - tex->W * 0.5f, cy - tex->H * 0.5f, static_cast<float>(tex->W), static_cast<float>(tex->H)};
  SDL_SetTextureColorMod(tex->Tex, c.Tint.R, c.Tint.G, c.Tint.B);
  SDL_SetTextureAlphaMod(tex->Tex, c.Tint.A);
  SDL_RenderCopyExF(Renderer_, tex->Tex, nullptr, &dst, -c.Rotation, nullptr, SDL_FLIP_NONE);
}

}  // namespace engine
