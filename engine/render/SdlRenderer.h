#pragma once
// The SDL2 backend: shapes through SDL_RenderGeometry, sprites from SVG or
// PNG files through a texture cache, text through SDL2_ttf.
//
// Rules:
// - SVG sprites are rasterised at a power-of-two size just above their size
//   on screen, so they stay sharp when the window grows or the camera zooms;
//   each (sprite, size) raster is loaded once.
// - A file that exists but does not load is logged once and then drawn as
//   the placeholder, like a missing one.
// - Text is rendered white once per (text, pixel size) and tinted when drawn;
//   strings unused for a few seconds of frames are dropped.
// - Text goes through a FontSet (engine/render/FontSet.h): DejaVu Sans with
//   CJK fallbacks, glyph by glyph, unless another file is set; without a
//   font, text is skipped after one error.
// - A command's clip rectangle limits its pixels (SDL's clip rect).
// - An offscreen renderer draws into a memory surface with the software
//   renderer and needs no display: tests and tools use it.
// - On a software renderer (offscreen, or a window without a GPU) pixels are
//   costly, so draws avoid SDL's slow paths: a sprite that is scaled, turned
//   or flipped is drawn from a prepared image (PreparedCache.h) with a plain
//   copy; a sprite too large for that is drawn tile by tile, empty tiles
//   skipped and flat ones filled; small untextured meshes (shadow discs) are
//   prepared the same way. Sprites from memory that are replaced drop their
//   rasters and prepared images at the next frame.
// - Offscreen, the copies of prepared images, translucent fills and
//   untextured meshes are blended straight into the memory surface by our
//   own loops (SoftRaster.h), after whatever SDL still has queued; what SDL
//   draws (opaque fills, text, the rare exact copy) goes on through SDL.
// - On every renderer, rectangles that are not turned are filled as pixel
//   rectangles, circles and rings row by row (the pixels whose centres lie
//   inside), and draws entirely outside the drawable or fully transparent
//   are skipped.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/FontSet.h"
#include "engine/render/PreparedCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftRaster.h"

struct SDL_Rect;
struct SDL_Vertex;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

inline constexpr const char* DefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class SdlRenderer : public Renderer {
 public:
  // Draws with `renderer` (not owned: the window keeps it).
  explicit SdlRenderer(SDL_Renderer* renderer);
  // A renderer into a `width` x `height` memory surface; null on failure.
  static std::unique_ptr<SdlRenderer> CreateOffscreen(int width, int height);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Text in this font, with the shared set's fallbacks behind it.
  void SetFontFile(std::string path);

  void OutputSize(int& width, int& height) const override;
  bool SaveScreenshot(const std::string& path) override;
  // Reads the drawn pixels (row by row, top first). False when SDL cannot.
  bool ReadPixels(std::vector<PixelColor>& pixels, int& width, int& height);

  SDL_Renderer* Native() const { return Renderer_; }
  size_t CachedTextures() const { return Sprites_.size(); }
  size_t CachedTexts() const { return Texts_.size(); }
  const PreparedCache& Prepared() const { return Prepared_; }
  bool IsSoftware() const { return bSoftware_; }

 protected:
  void Clear(PixelColor color) override;
  void Execute(const DrawCommand& command) override;
  void Present() override;

 private:
  // A raster's pixels on our side (software renderer only), for preparing.
  struct SourcePixels {
    PixelImage Full;
    std::unique_ptr<PixelImage> Half;  // made on first need
    std::unique_ptr<TileMap> Tiles;    // made on first need
  };
  struct Texture {
    SDL_Texture* Tex = nullptr;
    int W = 0, H = 0;
    unsigned long LastUsed = 0;
    uint32_t Id = 0;  // the source of its prepared images
    std::shared_ptr<SourcePixels> Pixels;
  };
  struct Placement;

  void DrawRect(const DrawCommand& c, const Placement& p);
  void DrawCircle(const DrawCommand& c, const Placement& p);
  void DrawLine(const DrawCommand& c, const Placement& p);
  void DrawPolygon(const DrawCommand& c, const Placement& p);
  void DrawSprite(const DrawCommand& c, const Placement& p);
  void DrawText(const DrawCommand& c, const Placement& p);
  void DrawRing(const std::vector<float>& outer, const std::vector<float>& inner, PixelColor tint);
  void DrawFan(const std::vector<float>& points, PixelColor tint);
  void FillSpans(const std::vector<PixelSpan>& spans, PixelColor tint);
  void FillRects(const SDL_Rect* rects, int n, PixelColor tint);
  bool BlendInPlace(const SDL_Rect* rects, int n, PixelColor tint);
  bool BlendMeshInPlace(const std::vector<SDL_Vertex>& verts, const std::vector<int>& idx);
  bool LockTarget(SDL_Rect& bounds);
  void SetFillBlend(PixelColor tint);
  void UseBlending() { SetFillBlend(PixelColor{0, 0, 0, 0}); }
  bool OffScreen(float minX, float minY, float maxX, float maxY) const;
  bool DrawLargeSprite(const DrawCommand& c, const Placement& p, const Texture& tex, float pw, float ph);
  const PreparedCache::Entry* PreparedSprite(const Texture& tex, const PreparedKey& key);
  bool DrawPreparedMesh(const DrawCommand& c, const Placement& p);
  void BlitPrepared(const PreparedCache::Entry& e, int x, int y, PixelColor tint);
  void BlendPixels(const PixelImage& img, const SDL_Rect& src, const SDL_Rect& dst, PixelColor tint);
  void DropReplacedSprites();
  const Texture* SpriteTexture(const std::string& path, int pixelSize);
  const Texture* TextTexture(const std::string& text, int pixelSize);
  FontSet& Fonts();
  void DropStaleTexts();
  void ApplyClip(const DrawCommand& c);

  SDL_Renderer* Renderer_ = nullptr;
  SDL_Surface* Surface_ = nullptr;  // offscreen only
  bool bOwnsRenderer_ = false;
  std::unique_ptr<FontSet> OwnFonts_;  // set by SetFontFile; else the shared set
  bool bClipOn_ = false;
  float ClipKey_[4] = {};
  std::unordered_map<std::string, Texture> Sprites_;
  std::unordered_map<std::string, bool> BrokenFiles_;
  std::unordered_map<std::string, Texture> Texts_;
  std::vector<float> Scratch_, Scratch2_;
  std::string KeyScratch_;     // cache keys, built in place every draw
  DrawCommand Placeholder_;    // the box drawn for a missing sprite
  unsigned long Frame_ = 0;
  bool bSoftware_ = false;
  bool bInPlace_ = false;      // offscreen: sprites blend into Surface_ through our own loops
  uint32_t TargetFormat_ = 0;  // the drawable's pixel format (software renderer)
  int OutW_ = 0, OutH_ = 0;    // the drawable's size this frame
  int FillBlend_ = -1;         // the draw blend mode last set for fills
  uint32_t NextSourceId_ = 1;
  uint64_t MemoryGeneration_ = 0;
  PreparedCache Prepared_;
  std::vector<PixelSpan> Spans_;
  std::vector<float> MeshPoints_;
};

}  // namespace engine
