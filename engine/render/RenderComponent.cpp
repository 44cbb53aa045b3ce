#include "engine/render/RenderComponent.h"

namespace engine {

RenderComponent::DrawList& RenderComponent::List() {
  static DrawList list;
  return list;
}

const std::vector<RenderComponent*>& RenderComponent::Enabled() { return List().Dense(); }

void RenderComponent::OnEnable() {
  DrawList& list = List();
  if (list.Contains(*this)) return;
  // Holes close when the list is read; one that is never read still stays
  // within a constant factor of its live size.
  if (list.Holes() > 2 * list.Count() + 64) list.Compact();
  list.PushBack(*this);
}

void RenderComponent::Leave() { List().Remove(*this); }

void RenderComponent::OnDisable() { Leave(); }
// Also here and in the destructor: the list must never hold a component
// that is gone, however it ended.
void RenderComponent::OnDestroy() { Leave(); }
RenderComponent::~RenderComponent() { Leave(); }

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
