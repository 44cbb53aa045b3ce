#pragma once
// The 2D view: which part of the world the drawable area shows.
//
// At zoom 1 the view is `HalfHeight` world units from its centre to the top
// edge, whatever the window's size, so a taller window shows the same world
// only larger; the width follows the window's aspect.
namespace engine {

struct Camera2D {
  float X = 0.0f, Y = 0.0f;   // world point at the centre of the view
  float HalfHeight = 5.4f;    // 100 pixels per unit at 1080 pixels high
  float Zoom = 1.0f;          // above 1 shows less of the world, larger
  int ViewportWidth = 1280;   // drawable pixels
  int ViewportHeight = 720;

  float PixelsPerUnit() const;
  void WorldToScreen(float wx, float wy, float& sx, float& sy) const;
  void ScreenToWorld(float sx, float sy, float& wx, float& wy) const;
  // True when the world point lands strictly inside the viewport.
  bool IsOnScreen(float wx, float wy) const;
};

}  // namespace engine
