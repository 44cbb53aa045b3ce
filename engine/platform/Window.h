#pragma once
// The desktop window: one SDL2 window with a hardware (or software) renderer.
//
// Rules:
// - The window is resizable and asks for the full drawable resolution on
//   HiDPI screens; everything that draws asks for `PixelSize()`, never the
//   window's logical size, so a 2x screen is sharp and not a quarter drawn.
// - The UI scale comes from one reference resolution (1920x1080, landscape):
//   a layout made for the reference looks the same at any window size.
// - Closing the window only raises a quit request (see Input); the owner
//   decides when to stop and destroys the window, which frees SDL once the
//   last window is gone.
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

inline constexpr int ReferenceWidth = 1920;
inline constexpr int ReferenceHeight = 1080;

// Scale of the UI for a drawable area of `pixelWidth` x `pixelHeight`,
// blending the width and height ratios to the reference in log space:
// `matchHeight` 0 follows the width only, 1 the height only. A degenerate
// size gives 1.
float ComputeUIScale(int pixelWidth, int pixelHeight, float matchHeight = 0.5f);

struct WindowDesc {
  std::string Title = "Arena";
  int Width = 1280;   // logical size (screen points)
  int Height = 720;
  bool bResizable = true;
  bool bHighDpi = true;
  bool bVSync = true;
  bool bSoftwareRenderer = false;  // for machines without a GPU
};

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens the window and its renderer. False (with an error logged) when SDL
  // has no display or no renderer.
  bool Open(const WindowDesc& desc);
  void Close();
  bool IsOpen() const { return Window_ != nullptr; }

  // Drawable size in pixels (larger than the logical size on HiDPI screens).
  void PixelSize(int& width, int& height) const;
  // Logical size in screen points, as mouse coordinates arrive.
  void LogicalSize(int& width, int& height) const;
  // Pixels per logical point (1 on ordinary screens).
  float PixelDensity() const;
  float UIScale() const;

  void SetTitle(const std::string& title);

  SDL_Window* Native() const { return Window_; }
  SDL_Renderer* NativeRenderer() const { return Renderer_; }

 private:
  SDL_Window* Window_ = nullptr;
  SDL_Renderer* Renderer_ = nullptr;
  bool bOwnsVideo_ = false;
};

}  // namespace engine
