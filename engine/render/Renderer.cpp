/*
 * Queues a frame's draw commands, then sorts them in EndFrame and hands them to the backend
 * through Clear, Execute and Present. The queue, its index order and the spare buffer are members,
 * so their storage is reused from frame to frame. The active renderer is a plain pointer that is
 * not owned here.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <numeric>

#include "engine/core/Log.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Visibility.h"

namespace engine {

namespace {
Renderer* gActiveRenderer = nullptr;
}

Renderer* ActiveRenderer() { return gActiveRenderer; }
void SetActiveRenderer(Renderer* renderer) {
  gActiveRenderer = renderer;
  detail::gFramesAreDrawn = renderer && !dynamic_cast<const NullRenderer*>(renderer);
}

void Renderer::BeginFrame(PixelColor clear) {
  Queue_.clear();
  ClearColor_ = clear;
  bInFrame_ = true;
  int w = 0, h = 0;
  OutputSize(w, h);
  // An empty output leaves the camera's previous viewport in place.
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
  // The skipped frame still counts, and its queue stays in submission order.
  if (bDrawOnlyShots_ && ScreenshotPath_.empty()) {
    bInFrame_ = false;
    ++Frames_;
    return;
  }
  // Sorted by index: moving whole commands (names, vertex lists) about
  // cost more than drawing a busy frame's bullets.
  Order_.resize(Queue_.size());
  std::iota(Order_.begin(), Order_.end(), 0u);
  // Stability keeps submission order among ties: layers 1, 0, 1 give indices 1, 0, 2.
  std::stable_sort(Order_.begin(), Order_.end(), [this](uint32_t a, uint32_t b) {
    const DrawCommand &x = Queue_[a], &y = Queue_[b];
    if (x.Layer != y.Layer) return x.Layer < y.Layer;
    return x.Order < y.Order;
  });
  Clear(ClearColor_);
  for (uint32_t i : Order_) {
    DrawCommand& c = Queue_[i];
    // Set before Execute, so the backend can read the flag.
    if (c.Kind == DrawKind::Sprite) c.bPlaceholder = Sprites_.Resolve(c.Name).empty();
    Execute(c);
  }
  // The finished frame's queue reads in drawing order.
  Sorted_.clear();
  Sorted_.reserve(Queue_.size());
  for (uint32_t i : Order_) Sorted_.push_back(std::move(Queue_[i]));
  Queue_.swap(Sorted_);
  if (!ScreenshotPath_.empty()) {
    bLastShotOk_ = SaveScreenshot(ScreenshotPath_);
    if (!bLastShotOk_) Log::Error("Could not save the screenshot: " + ScreenshotPath_);
    // Cleared even after a failure, so one request covers one frame.
    ScreenshotPath_.clear();
  }
  Present();
  bInFrame_ = false;
  ++Frames_;
}

}  // namespace engine
