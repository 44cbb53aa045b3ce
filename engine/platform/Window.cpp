/*
 * Owns an SDL window, its renderer and a share in SDL's video system. Open builds these in order
 * and Close takes down whatever exists in reverse, so a failed Open, a second Open and the
 * destructor share one path. Without a window the size queries give 0 and the scales derived from
 * them give 1.
 */
#include "engine/platform/Window.h"

#include <SDL.h>

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

float ComputeUIScale(int pixelWidth, int pixelHeight, float matchHeight) {
  if (pixelWidth <= 0 || pixelHeight <= 0) return 1.0f;
  if (matchHeight < 0.0f) matchHeight = 0.0f;
  if (matchHeight > 1.0f) matchHeight = 1.0f;
  // Doubling and halving weigh the same in log space. 3840x1080 at matchHeight 0.5 has logs 1 and
  // 0, so the scale is 2^0.5, about 1.41, where a plain average would give 1.5.
  const float logW = std::log2(static_cast<float>(pixelWidth) / ReferenceWidth);
  const float logH = std::log2(static_cast<float>(pixelHeight) / ReferenceHeight);
  return std::exp2(logW + (logH - logW) * matchHeight);
}

Window::~Window() { Close(); }

bool Window::Open(const WindowDesc& desc) {
  Close();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error(std::string("Could not start the video system: ") + SDL_GetError());
    return false;
  }
  // Set only after a successful start: SDL counts subsystem starts, and Close must give back just
  // the one taken here.
  bOwnsVideo_ = true;
  // Sprites are drawn scaled; linear filtering keeps their edges smooth.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  Uint32 flags = SDL_WINDOW_SHOWN;
  if (desc.bResizable) flags |= SDL_WINDOW_RESIZABLE;
  if (desc.bHighDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  Window_ = SDL_CreateWindow(desc.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desc.Width,
                             desc.Height, flags);
  if (!Window_) {
    // Logged before Close, whose SDL calls could replace the error text.
    Log::Error(std::string("Could not open the window: ") + SDL_GetError());
    Close();
    return false;
  }
  SDL_SetWindowMinimumSize(Window_, 320, 180);
  Uint32 rflags = desc.bSoftwareRenderer ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
  if (desc.bVSync && !desc.bSoftwareRenderer) rflags |= SDL_RENDERER_PRESENTVSYNC;
  rflags |= SDL_RENDERER_TARGETTEXTURE;
  Renderer_ = SDL_CreateRenderer(Window_, -1, rflags);
  if (!Renderer_ && !desc.bSoftwareRenderer) {
    // No GPU (a virtual display, a remote session): the software renderer
    // draws the same picture, only slower.
    Renderer_ = SDL_CreateRenderer(Window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  if (!Renderer_) {
    Log::Error(std::string("Could not create the renderer: ") + SDL_GetError());
    Close();
    return false;
  }
  SDL_SetRenderDrawBlendMode(Renderer_, SDL_BLENDMODE_BLEND);
  return true;
}

void Window::Close() {
  // The renderer draws into the window, so it goes first. Clearing each handle makes a repeated
  // Close do nothing.
  if (Renderer_) SDL_DestroyRenderer(Renderer_);
  Renderer_ = nullptr;
  if (Window_) SDL_DestroyWindow(Window_);
  Window_ = nullptr;
  if (bOwnsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  bOwnsVideo_ = false;
}

void Window::PixelSize(int& width, int& height) const {
  width = height = 0;
  // When there is no renderer or SDL cannot tell, the logical size stands in, which makes
  // PixelDensity 1.
  if (Renderer_ && SDL_GetRendererOutputSize(Renderer_, &width, &height) == 0) return;
  LogicalSize(width, height);
}

void Window::LogicalSize(int& width, int& height) const {
  width = height = 0;
  if (Window_) SDL_GetWindowSize(Window_, &width, &height);
}

float Window::PixelDensity() const {
  int pw = 0, ph = 0, lw = 0, lh = 0;
  PixelSize(pw, ph);
  LogicalSize(lw, lh);
  // Compares widths only: 2560 pixels across 1280 points give 2.
  return lw > 0 ? static_cast<float>(pw) / lw : 1.0f;
}

float Window::UIScale() const {
  int w = 0, h = 0;
  PixelSize(w, h);
  return ComputeUIScale(w, h);
}

void Window::SetTitle(const std::string& title) {
  if (Window_) SDL_SetWindowTitle(Window_, title.c_str());
}

}  // namespace engine
