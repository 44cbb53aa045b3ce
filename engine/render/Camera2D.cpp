/*
 * Converts between world units and drawable pixels through the single scale from PixelsPerUnit, so
 * the two conversions stay inverses up to rounding.
 */
#include "engine/render/Camera2D.h"

namespace engine {

float Camera2D::PixelsPerUnit() const {
  // The floors keep the divisor above zero. With 720 pixels, HalfHeight 5.4 and Zoom 2: 720 / 10.8
  // * 2, about 133 pixels per unit.
  const float half = HalfHeight > 1e-6f ? HalfHeight : 1e-6f;
  const float zoom = Zoom > 1e-6f ? Zoom : 1e-6f;
  return static_cast<float>(ViewportHeight) / (2.0f * half) * zoom;
}

void Camera2D::WorldToScreen(float wx, float wy, float& sx, float& sy) const {
  const float ppu = PixelsPerUnit();
  sx = (wx - X) * ppu + ViewportWidth * 0.5f;
  sy = ViewportHeight * 0.5f - (wy - Y) * ppu;
}

void Camera2D::ScreenToWorld(float sx, float sy, float& wx, float& wy) const {
  const float ppu = PixelsPerUnit();
  wx = (sx - ViewportWidth * 0.5f) / ppu + X;
  wy = (ViewportHeight * 0.5f - sy) / ppu + Y;
}

bool Camera2D::IsOnScreen(float wx, float wy) const {
  float sx, sy;
  WorldToScreen(wx, wy, sx, sy);
  return sx > 0.0f && sy > 0.0f && sx < ViewportWidth && sy < ViewportHeight;
}

}  // namespace engine
