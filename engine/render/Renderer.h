#pragma once
// The renderer: a frame's draws are queued, sorted and then handed to a
// backend (SDL, or the null backend that only records).
//
// Rules:
// - A frame is `BeginFrame(clear)`, any number of `Submit`, then `EndFrame()`.
//   Draws run in order of layer, then order, then submission; nothing draws
//   before `EndFrame()`.
// - World-space draws go through `Camera()`; its viewport follows the
//   backend's drawable size at every `BeginFrame`.
// - Sprites resolve through the sprite folder; a missing one is drawn as a
//   magenta placeholder (and reported once, see SpriteLibrary).
// - `RequestScreenshot(path)` saves the next finished frame as PNG, before
//   it is shown; backends without pixels report false.
// - With `SetDrawOnlyScreenshots(true)` (an offscreen run that nobody
//   watches) frames are queued as ever but only a frame with a screenshot
//   request is drawn: what the frame holds never depends on it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Camera2D.h"
#include "engine/render/DrawTypes.h"
#include "engine/render/SpriteLibrary.h"

namespace engine {

inline constexpr PixelColor PlaceholderColor{255, 0, 255, 255};

class Renderer;
// The renderer that render hooks draw into (installed by the runner);
// null when none is.
Renderer* ActiveRenderer();
void SetActiveRenderer(Renderer* renderer);

class Renderer {
 public:
  virtual ~Renderer() = default;

  void BeginFrame(PixelColor clear = PixelColor{0, 0, 0, 255});
  // Changes the frame's background until EndFrame (a camera sets its own).
  void SetClearColor(PixelColor clear) { ClearColor_ = clear; }
  void Submit(DrawCommand command);
  void EndFrame();

  Camera2D& Camera() { return Camera_; }
  const Camera2D& Camera() const { return Camera_; }
  SpriteLibrary& Sprites() { return Sprites_; }
  void SetSpriteFolder(std::string folder) { Sprites_.SetFolder(std::move(folder)); }

  // Saves the next frame at `EndFrame`; the result is in LastScreenshotOk().
  void RequestScreenshot(std::string path) { ScreenshotPath_ = std::move(path); }
  bool LastScreenshotOk() const { return bLastShotOk_; }
  void SetDrawOnlyScreenshots(bool bOnly) { bDrawOnlyShots_ = bOnly; }

  // Drawable size in pixels.
  virtual void OutputSize(int& width, int& height) const = 0;
  // Saves what has been drawn so far (between EndFrame's draws and present).
  virtual bool SaveScreenshot(const std::string& path) = 0;

  // Frames finished so far.
  unsigned long FrameCount() const { return Frames_; }
  // Commands of the frame being built (unsorted until EndFrame).
  const std::vector<DrawCommand>& Queue() const { return Queue_; }

 protected:
  virtual void Clear(PixelColor color) = 0;
  virtual void Execute(const DrawCommand& command) = 0;
  virtual void Present() = 0;

 private:
  Camera2D Camera_;
  SpriteLibrary Sprites_;
  std::vector<DrawCommand> Queue_;
  std::vector<uint32_t> Order_;       // the frame's drawing order, by index
  std::vector<DrawCommand> Sorted_;   // the queue rebuilt in that order
  std::string ScreenshotPath_;
  PixelColor ClearColor_{0, 0, 0, 255};
  unsigned long Frames_ = 0;
  bool bInFrame_ = false;
  bool bLastShotOk_ = false;
  bool bDrawOnlyShots_ = false;
};

}  // namespace engine
