#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/render/Camera2D.h"

namespace engine {

namespace {
std::vector<Camera*>& Cameras() {
  static std::vector<Camera*> list;
  return list;
}
}  // namespace

void Camera::OnEnable() {
  auto& list = Cameras();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Camera::OnDisable() { std::erase(Cameras(), this); }
// Also here and in the destructor: the list must never hold a component
// that is gone, however it ended.
void Camera::OnDestroy() { std::erase(Cameras(), this); }
Camera::~Camera() { std::erase(Cameras(), this); }

Camera* Camera::Main() {
  Camera* first = nullptr;
  for (Camera* c : Cameras()) {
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
