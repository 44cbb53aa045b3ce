#include "engine/render/Camera.h"

#include "engine/render/Camera2D.h"

namespace engine {

Camera::CameraList& Camera::Cameras() {
  static CameraList list;
  return list;
}

void Camera::OnEnable() {
  CameraList& list = Cameras();
  if (list.Contains(*this)) return;
  if (list.Holes() > 2 * list.Count() + 64) list.Compact();  // bounded even if Main() is never asked
  list.PushBack(*this);
}

void Camera::Leave() { Cameras().Remove(*this); }

void Camera::OnDisable() { Leave(); }
// Also here and in the destructor: the list must never hold a component
// that is gone, however it ended.
void Camera::OnDestroy() { Leave(); }
Camera::~Camera() { Leave(); }

Camera* Camera::Main() {
  Camera* first = nullptr;
  for (Camera* c : Cameras().Dense()) {
    if (!c->IsActiveAndEnabled()) continue;
    if (c->GetGameObject().CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

void Camera::Apply(Camera2D& view) const {
  const Vec3 p = GetTransform().Position();
  view.X = p.x;
  view.Y = p.y;
  view.HalfHeight = OrthographicSize > 1e-4f ? OrthographicSize : 1e-4f;
  view.Zoom = Zoom > 1e-4f ? Zoom : 1e-4f;
}

namespace {
// This camera's view of a `width` x `height` drawable.
Camera2D ViewOf(const Camera& camera, int width, int height) {
  Camera2D view;
  view.ViewportWidth = width;
  view.ViewportHeight = height;
  camera.Apply(view);
  return view;
}
}  // namespace

Vec2 Camera::WorldToScreenPoint(Vec3 world, int width, int height) const {
  const Camera2D view = ViewOf(*this, width, height);
  Vec2 s;
  view.WorldToScreen(world.x, world.y, s.x, s.y);
  return s;
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screen, int width, int height) const {
  const Camera2D view = ViewOf(*this, width, height);
  Vec3 w;
  view.ScreenToWorld(screen.x, screen.y, w.x, w.y);
  return w;
}

}  // namespace engine
