#include "engine/render/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <charconv>
#include <cmath>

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

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : Renderer_(renderer) {
  AcquireLibs();
  if (Renderer_) SDL_SetRenderDrawBlendMode(Renderer_, SDL_BLENDMODE_BLEND);
}

std::unique_ptr<SdlRenderer> SdlRenderer::CreateOffscreen(int width, int height) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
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
  return r;
}

SdlRenderer::~SdlRenderer() {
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
  SDL_SetRenderDrawColor(Renderer_, color.R, color.G, color.B, color.A);
  SDL_RenderClear(Renderer_);
}

void SdlRenderer::Present() {
  if (bClipOn_) SDL_RenderSetClipRect(Renderer_, nullptr);
  bClipOn_ = false;
  SDL_RenderPresent(Renderer_);
  if (Frame_ % 60 == 0) DropStaleTexts();
}

void SdlRenderer::Execute(const DrawCommand& c) {
  if (!Renderer_) return;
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

// Points are x, y pairs in pixels. A fan from the first point, one colour.
void SdlRenderer::DrawFan(const std::vector<float>& pts, PixelColor tint) {
  const int n = static_cast<int>(pts.size() / 2);
  if (n < 3) return;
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
  const float hw = std::fabs(c.W) * 0.5f, hh = std::fabs(c.H) * 0.5f;
  corners(hw, hh, Scratch_);
  if (c.Outline <= 0.0f) {
    DrawFan(Scratch_, c.Tint);
    return;
  }
  const float t = std::min({c.Outline, hw, hh});
  corners(hw - t, hh - t, Scratch2_);
  DrawRing(Scratch_, Scratch2_, c.Tint);
}

void SdlRenderer::DrawCircle(const DrawCommand& c, const Placement& p) {
  const float r = std::fabs(c.W) * 0.5f;
  const float pixelRadius = r * p.Scale;
  const int segments = std::clamp(static_cast<int>(TwoPi * pixelRadius / 4.0f), 16, 128);
  auto ring = [&](float radius, std::vector<float>& out) {
    out.resize(2 * segments);
    for (int i = 0; i < segments; ++i) {
      const float a = TwoPi * i / segments;
      p.Map(radius * std::cos(a), radius * std::sin(a), out[2 * i], out[2 * i + 1]);
    }
  };
  ring(r, Scratch_);
  if (c.Outline <= 0.0f) {
    DrawFan(Scratch_, c.Tint);
    return;
  }
  ring(std::max(0.0f, r - c.Outline), Scratch2_);
  DrawRing(Scratch_, Scratch2_, c.Tint);
}

void SdlRenderer::DrawLine(const DrawCommand& c, const Placement& p) {
  float x1 = p.Ox, y1 = p.Oy, x2, y2;
  if (c.bScreenSpace) {
    x2 = c.W, y2 = c.H;
  } else {
    Camera().WorldToScreen(c.W, c.H, x2, y2);
  }
  const float thick = c.Outline * p.Scale;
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
  if (!c.Indices.empty()) {
    for (int k : c.Indices)
      if (k < 0 || k >= n) return;
    SDL_RenderGeometry(Renderer_, texture, verts.data(), n, c.Indices.data(), static_cast<int>(c.Indices.size()));
    return;
  }
  auto& idx = IndexScratch();
  idx.clear();
  if (!Triangulate(c.Vertices, idx)) return;
  SDL_RenderGeometry(Renderer_, texture, verts.data(), n, idx.data(), static_cast<int>(idx.size()));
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
  SDL_Texture* tex = surface ? SDL_CreateTextureFromSurface(Renderer_, surface) : nullptr;
  if (!tex) {
    Log::Error("Sprite could not be loaded: " + path);
    BrokenFiles_[path] = true;
    if (surface) SDL_FreeSurface(surface);
    return nullptr;
  }
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  Texture t{tex, surface->w, surface->h, Frame_};
  SDL_FreeSurface(surface);
  return &Sprites_.emplace(KeyScratch_, t).first->second;
}

void SdlRenderer::DrawSprite(const DrawCommand& c, const Placement& p) {
  const float pw = std::fabs(c.W) * p.Scale, ph = std::fabs(c.H) * p.Scale;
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
  SDL_SetTextureColorMod(tex->Tex, c.Tint.R, c.Tint.G, c.Tint.B);
  SDL_SetTextureAlphaMod(tex->Tex, c.Tint.A);
  // An unturned sprite far larger than the screen (the zone's circle spans
  // the arena) is copied only where it shows: the software renderer scales a
  // copy through an image of the whole destination, tens of megabytes a
  // frame for the zone alone.
  int outW = 0, outH = 0;
  OutputSize(outW, outH);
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
  Texture t{tex, surface->w, surface->h, Frame_};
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
