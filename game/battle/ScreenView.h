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
    View_.ViewportWidth = Size.first;
    View_.ViewportHeight = Size.second;
    if (Cam) Cam->Apply(View_);
  }
  bool On(engine::Vec3 p) const { return bCam_ && View_.IsOnScreen(p.x, p.y); }

 private:
  bool bCam_;
  engine::Camera2D View_;
};

}  // namespace game
