#pragma once
// The base of every component that draws: its sorting fields and its place
// in the list the render hook walks.
//
// Rules:
// - Only enabled components of active objects are drawn; they join the
//   draw list in OnEnable and leave it in OnDisable, so the hook never walks
//   the scene tree. Leaving it is O(1) (a hole where it was, closed when the
//   list is next read, once a frame by the render hook).
// - Draws sort by `SortingLayer`, then `Order`, then the order in which the
//   components were enabled.
// - Positions, rotations and sizes follow the object's world transform; a
//   negative world scale on an axis mirrors the drawing on that axis.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SlotList.h"
#include "engine/render/DrawTypes.h"

namespace engine {

class Renderer;

inline PixelColor ToPixelColor(const Color& c) { return ToPixelColor(c.r, c.g, c.b, c.a); }

class RenderComponent : public Component {
 public:
  ~RenderComponent() override;
  int SortingLayer = 0;
  int Order = 0;

  template <class A>
  void Reflect(A& a) {
    a.Field("SortingLayer", SortingLayer);
    a.Field("Order", Order);
  }

  // Queues this component's draws.
  virtual void Submit(Renderer& renderer) const = 0;

  // Enabled drawing components, in the order they were enabled.
  static const std::vector<RenderComponent*>& Enabled();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // A command at this object's world position and rotation, with the
  // sorting fields filled in.
  DrawCommand Placed(DrawKind kind) const;

 private:
  size_t DrawSlot_ = kNoSlot;  // slot in the list of enabled drawing components
  using DrawList = SlotList<RenderComponent, &RenderComponent::DrawSlot_>;
  static DrawList& List();
  void Leave();
};

}  // namespace engine
