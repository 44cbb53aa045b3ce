#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {
Renderer* gActiveRenderer = nullptr;
}

Renderer* ActiveRenderer() { return gActiveRenderer; }
void SetActiveRenderer(Renderer* renderer) { gActiveRenderer = renderer; }

void Renderer::BeginFrame(PixelColor clear) {
  Queue_.clear();
  ClearColor_ = clear;
  bInFrame_ = true;
  int w = 0, h = 0;
  OutputSize(w, h);
  if (w > 0 && h > 0) {
    Camera_.ViewportWidth = w;
    Camera_.ViewportHeight = h;
  }
}

void Renderer::Submit(DrawCommand command) {
  command.Sequence = static_cast<uint32_t>(Queue_.size());
  Queue_.push_back(std::move(command));
}

void Renderer::EndFrame() {
  if (!bInFrame_) BeginFrame(ClearColor_);  // a frame without a begin still shows its draws
  if (bDrawOnlyShots_ && ScreenshotPath_.empty()) {
    bInFrame_ = false;
    ++Frames_;
    return;
  }
  std::stable_sort(Queue_.begin(), Queue_.end(), [](const DrawCommand& a, const DrawCommand& b) {
    if (a.Layer != b.Layer) return a.Layer < b.Layer;
    return a.Order < b.Order;
  });
  Clear(ClearColor_);
  for (DrawCommand& c : Queue_) {
    if (c.Kind == DrawKind::Sprite) c.bPlaceholder = Sprites_.Resolve(c.Name).empty();
    Execute(c);
  }
  if (!ScreenshotPath_.empty()) {
    bLastShotOk_ = SaveScreenshot(ScreenshotPath_);
    if (!bLastShotOk_) Log::Error("Could not save the screenshot: " + ScreenshotPath_);
    ScreenshotPath_.clear();
  }
  Present();
  bInFrame_ = false;
  ++Frames_;
}

}  // namespace engine
