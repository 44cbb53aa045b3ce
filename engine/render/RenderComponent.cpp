#include "engine/render/RenderComponent.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<RenderComponent*>& List() {
  static std::vector<RenderComponent*> list;
  return list;
}
}  // namespace

const std::vector<RenderComponent*>& RenderComponent::Enabled() { return List(); }

void RenderComponent::OnEnable() {
  auto& list = List();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void RenderComponent::OnDisable() { std::erase(List(), this); }
// Also here and in the destructor: the list must never hold a component
// that is gone, however it ended.
void RenderComponent::OnDestroy() { std::erase(List(), this); }
RenderComponent::~RenderComponent() { std::erase(List(), this); }

DrawCommand RenderComponent::Placed(DrawKind kind) const {
  DrawCommand c;
  c.Kind = kind;
  const Transform& t = GetTransform();
  const Vec3 p = t.Position();
  c.X = p.x;
  c.Y = p.y;
  c.Rotation = t.Rotation();
  c.Layer = SortingLayer;
  c.Order = Order;
  return c;
}

}  // namespace engine
