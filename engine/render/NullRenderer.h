#pragma once
// The headless backend: draws nothing, keeps the last frame's commands in
// the order they would have been drawn, so tests can check what a scene
// draws and in which order.
#include "engine/render/Renderer.h"

namespace engine {

class NullRenderer : public Renderer {
 public:
  explicit NullRenderer(int width = 1920, int height = 1080) : Width_(width), Height_(height) {}

  void SetOutputSize(int width, int height) { Width_ = width, Height_ = height; }
  void OutputSize(int& width, int& height) const override { width = Width_, height = Height_; }
  bool SaveScreenshot(const std::string&) override { return false; }

  // The last finished frame, in drawing order.
  const std::vector<DrawCommand>& Drawn() const { return Drawn_; }
  PixelColor LastClear() const { return LastClear_; }

 protected:
  void Clear(PixelColor color) override {
    Building_.clear();
    LastClear_ = color;
  }
  void Execute(const DrawCommand& command) override { Building_.push_back(command); }
  void Present() override { Drawn_.swap(Building_); }

 private:
  int Width_, Height_;
  std::vector<DrawCommand> Drawn_, Building_;
  PixelColor LastClear_{};
};

}  // namespace engine
