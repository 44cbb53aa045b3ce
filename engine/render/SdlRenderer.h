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
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/FontSet.h"
#include "engine/render/Renderer.h"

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

 protected:
  void Clear(PixelColor color) override;
  void Execute(const DrawCommand& command) override;
  void Present() override;

 private:
  struct Texture {
    SDL_Texture* Tex = nullptr;
    int W = 0, H = 0;
    unsigned long LastUsed = 0;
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
};

}  // namespace engine
