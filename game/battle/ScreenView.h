#pragma once
// ScreenView: a camera's view of the screen, taken once by a scan that tests
// many points against it.
//
// ExtensionMethods::IsOnScreen builds the camera's view for every point; a
// crowd's gun ranges test every hero in range, most of them off screen. The
// view is the same all through a scan, so it is built once here, and On()
// answers exactly as IsOnScreen(Cam, p, Size) does: no camera, no point.
#include <utility>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Camera2D.h"

namespace game {

class ScreenView {
 public:
  ScreenView(const engine::Camera* Cam, std::pair<int, int> Size) : bCam_(Cam != nullptr) {
    engine::Camera2D view;
    view.ViewportWidth = Size.first;
    view.ViewportHeight = Size.second;
    if (Cam) Cam->Apply(view);
    X_ = view.X;
    Y_ = view.Y;
    Ppu_ = view.PixelsPerUnit();
    Width_ = static_cast<float>(view.ViewportWidth);
    Height_ = static_cast<float>(view.ViewportHeight);
    HalfWidth_ = view.ViewportWidth * 0.5f;
    HalfHeight_ = view.ViewportHeight * 0.5f;
  }
  // Camera2D::IsOnScreen operation for operation, with the view's constants
  // taken once: most of a crowd's points are off screen, and each costs a
  // few operations here.
  bool On(engine::Vec3 p) const {
    if (!bCam_) return false;
    const float sx = (p.x - X_) * Ppu_ + HalfWidth_;
    const float sy = HalfHeight_ - (p.y - Y_) * Ppu_;
    return sx > 0.0f && sy > 0.0f && sx < Width_ && sy < Height_;
  }

 private:
  bool bCam_;
  float X_ = 0.0f, Y_ = 0.0f, Ppu_ = 0.0f;
  float Width_ = 0.0f, Height_ = 0.0f, HalfWidth_ = 0.0f, HalfHeight_ = 0.0f;
};

}  // namespace game
