#pragma once
// ScrollRect: a scroll view. The "Content" part (required) moves inside the
// "Viewport" part (default: the scroll view's own object; give it a Mask to
// clip the content).
//
// Rules:
// - Dragging moves the content with the pointer along the enabled axes.
//   Elastic movement lets the content go past its bounds against a
//   resistance and springs back (Elasticity: seconds, roughly) after the
//   release; Clamped stops at the bounds; Unrestricted does neither.
// - With bInertia, the content keeps its release velocity, which decays by
//   DecelerationRate per second.
// - Bounds: the content may move until its edge meets the viewport's; a
//   content smaller than the viewport stays where its pivot puts it.
// - A drag that goes mostly along an axis this view does not scroll is
//   passed to every drag handler above it (a horizontal list inside a
//   vertical page: a vertical drag on the list scrolls the page).
// - Velocity and positions are canvas units; NormalizedPosition is 0..1
//   per axis (0 left/bottom, 1 right/top).
// - The mouse wheel moves the content ScrollSensitivity canvas units a
//   notch (a view that scrolls only across passes the wheel up, as a drag).
//   Clamped and elastic views stop at their bounds.
#include <optional>
#include <string_view>

#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiParts.h"

namespace engine {

class ScrollRect : public UiWidget,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class EMovementType { Unrestricted, Elastic, Clamped };
  UiRef<RectTransform> Content;
  UiRef<RectTransform> Viewport;
  bool bHorizontal = true;
  bool bVertical = true;
  EMovementType MovementType = EMovementType::Elastic;
  float Elasticity = 0.1f;
  bool bInertia = true;
  float DecelerationRate = 0.135f;
  float ScrollSensitivity = 40.0f;

  template <class A>
  void Reflect(A& a) {
    a.Field("Content", Content);
    a.Field("Viewport", Viewport);
    a.Field("Horizontal", bHorizontal);
    a.Field("Vertical", bVertical);
    a.Field("MovementType", MovementType);
    a.Field("Elasticity", Elasticity);
    a.Field("Inertia", bInertia);
    a.Field("DecelerationRate", DecelerationRate);
    a.Field("ScrollSensitivity", ScrollSensitivity);
  }

  Vec2 Velocity() const { return Velocity_; }
  void SetVelocity(Vec2 v) { Velocity_ = v; }
  bool IsDragging() const { return bDragging_; }
  Vec2 NormalizedPosition();
  void SetNormalizedPosition(Vec2 p);
  void StopMovement() { Velocity_ = {}; }
  // Advances inertia and elasticity by `dt` seconds (the frame's late
  // update does this with the unscaled frame time).
  void Step(float dt);

  void BindParts(PartBinder& binder) override;
  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;
  void OnScroll(PointerEventData& data) override;

 protected:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  struct Bounds {
    Vec2 Min, Max;
  };
  RectTransform* View();
  // The content's and the view's bounds in the view's space.
  bool GetBounds(Bounds& content, Bounds& view);
  // How far the content must move to be inside its bounds after `delta`.
  Vec2 Offset(Vec2 delta);
  void SetContentPosition(Vec2 p);
  bool LocalCursor(const PointerEventData& data, Vec2& local);

  Vec2 Velocity_{};
  Vec2 PointerStart_{};
  Vec2 ContentStart_{};
  Vec2 PrevPosition_{};
  Vec2 SpringVelocity_{};
  bool bDragging_ = false;
  bool bRouting_ = false;  // this drag belongs to the views above
};

template <class E>
struct EnumFieldNames;
template <>
struct EnumFieldNames<ScrollRect::EMovementType> {
  static std::optional<ScrollRect::EMovementType> Parse(std::string_view name);
  static std::string_view Name(ScrollRect::EMovementType value);
};

}  // namespace engine
