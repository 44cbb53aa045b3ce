#pragma once
// The scene's view: the render hook centres the picture on the main camera's
// world position and fills the background with its colour.
//
// Rules:
// - The main camera is the first enabled camera on an object tagged
//   "MainCamera", else the first enabled camera (in the order they were
//   enabled); without one the view stays at the world origin with the
//   renderer's defaults.
// - `OrthographicSize` is half the view's height in world units at zoom 1.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SlotList.h"

namespace engine {

struct Camera2D;

class Camera : public Component {
 public:
  ~Camera() override;
  float OrthographicSize = 5.4f;
  float Zoom = 1.0f;
  Color Background{0.08f, 0.09f, 0.12f, 1.0f};

  template <class A>
  void Reflect(A& a) {
    a.Field("OrthographicSize", OrthographicSize);
    a.Field("Zoom", Zoom);
    a.Field("Background", Background);
  }

  static Camera* Main();
  // Copies this camera's view into `view` (its viewport size is kept).
  void Apply(Camera2D& view) const;

  // World point to drawable pixels and back, through the view this camera
  // gives a viewport of `width` x `height` pixels.
  Vec2 WorldToScreenPoint(Vec3 world, int width, int height) const;
  Vec3 ScreenToWorldPoint(Vec2 screen, int width, int height) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  size_t CameraSlot_ = kNoSlot;  // slot in the list of enabled cameras
  using CameraList = SlotList<Camera, &Camera::CameraSlot_>;
  static CameraList& Cameras();
  void Leave();
};

}  // namespace engine
