#pragma once
// RectTransform: where a UI element sits inside its parent's rectangle.
//
// Rules:
// - Canvas units are y up, origin at the canvas's lower-left corner; one
//   unit is one pixel at the reference resolution (see Canvas).
// - The element's rectangle follows its anchors: AnchorMin/AnchorMax are
//   fractions of the parent's rectangle; equal anchors give a fixed size
//   (SizeDelta), apart anchors stretch (SizeDelta is then added to the
//   distance between them). AnchoredPosition is the pivot's offset from the
//   anchors' reference point (the point between the anchors that the pivot
//   fractions name). Rect() is the rectangle in the element's own space,
//   relative to its pivot.
// - LocalScale and LocalRotation (degrees counter-clockwise) turn the
//   element about its pivot; children follow.
// - Screen points are drawable pixels with the origin at the lower-left
//   corner, y up (input arrives top-left and is flipped once, by the event
//   system), so directions read the same on screen and in the canvas.
// - The tree is the GameObjects' transform tree; change it through
//   SetParent / SetSiblingIndex here (or call MarkLayoutDirty after changing
//   it directly), so the canvas knows to lay out again. Setters mark the
//   canvas: a moved, turned or scaled element only recomputes placements,
//   anything that can change sizes runs layout again. Nothing is recomputed
//   for a canvas that nothing marked.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas;

// A 2D affine map: p' = (A*x + C*y + Tx, B*x + D*y + Ty).
struct Affine2 {
  float A = 1.0f, B = 0.0f, C = 0.0f, D = 1.0f, Tx = 0.0f, Ty = 0.0f;
  Vec2 Apply(Vec2 p) const { return {A * p.x + C * p.y + Tx, B * p.x + D * p.y + Ty}; }
  Vec2 ApplyVector(Vec2 v) const { return {A * v.x + C * v.y, B * v.x + D * v.y}; }
  Affine2 operator*(const Affine2& o) const {
    return {A * o.A + C * o.B, B * o.A + D * o.B,        A * o.C + C * o.D,
            B * o.C + D * o.D, A * o.Tx + C * o.Ty + Tx, B * o.Tx + D * o.Ty + Ty};
  }
  Affine2 Inverse() const;
  // Turn of the x axis, degrees counter-clockwise.
  float Angle() const { return std::atan2(B, A) * Rad2Deg; }
  Vec2 Scale() const { return {std::sqrt(A * A + B * B), std::sqrt(C * C + D * D)}; }
  static Affine2 Trs(Vec2 t, float degrees, Vec2 s);
};

class RectTransform : public Component {
 public:
  template <class A>
  void Reflect(A& a) {
    a.Field("AnchorMin", AnchorMin_);
    a.Field("AnchorMax", AnchorMax_);
    a.Field("Pivot", Pivot_);
    a.Field("AnchoredPosition", AnchoredPosition_);
    a.Field("SizeDelta", SizeDelta_);
    a.Field("LocalScale", LocalScale_);
    a.Field("LocalRotation", LocalRotation_);
  }

  Vec2 AnchorMin() const { return AnchorMin_; }
  Vec2 AnchorMax() const { return AnchorMax_; }
  Vec2 Pivot() const { return Pivot_; }
  Vec2 AnchoredPosition() const { return AnchoredPosition_; }
  Vec2 SizeDelta() const { return SizeDelta_; }
  Vec2 LocalScale() const { return LocalScale_; }
  float LocalRotation() const { return LocalRotation_; }
  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 v);
  void SetAnchoredPosition(Vec2 v);
  void SetSizeDelta(Vec2 v);
  void SetLocalScale(Vec2 v);
  void SetLocalRotation(float degrees);
  // Sets SizeDelta so the rectangle has this size along one axis (0 x, 1 y)
  // for the parent's current size.
  void SetSizeWithCurrentAnchors(int axis, float size);
  // Fills the parent: anchors 0..1, no offsets.
  void Stretch();

  // The rectangle in the element's space (relative to the pivot), as of the
  // last layout of its canvas (Canvas::Refresh brings it up to date).
  RectF Rect() const;
  Vec2 Size() const { return {Local_.w, Local_.h}; }
  // Element space to canvas space and back.
  const Affine2& ToCanvas() const;
  Vec2 LocalToCanvas(Vec2 p) const { return ToCanvas().Apply(p); }
  Vec2 CanvasToLocal(Vec2 p) const { return FromCanvas_.Apply(p); }
  // Screen points of the element's space (see the rules above) and back;
  // false when the point is not on the canvas's plane (no canvas).
  Vec2 LocalToScreen(Vec2 p) const;
  bool ScreenToLocal(Vec2 screen, Vec2& local) const;
  // The centre of the rectangle as a screen point.
  Vec2 ScreenCenter() const { return LocalToScreen(Rect().Center()); }
  bool ContainsScreenPoint(Vec2 screen) const;

  RectTransform* ParentRect() const;
  // The canvas whose tree holds this element (nearest Canvas up the tree).
  Canvas* GetCanvas() const;
  void SetParent(RectTransform* parent, bool bKeepWorld = false);
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }

  void MarkLayoutDirty() const;
  void MarkGeometryDirty() const;

 protected:
  void OnEnable() override { MarkLayoutDirty(); }
  void OnDisable() override { MarkLayoutDirty(); }

 private:
  friend class Canvas;
  friend class LayoutPass;
  friend class LayoutGroup;
  // Places this element in `parent` (its rectangle in the parent's space
  // and the parent's canvas map).
  void Place(const RectF& parentRect, const Affine2& parentToCanvas);

  Vec2 AnchorMin_{0.5f, 0.5f};
  Vec2 AnchorMax_{0.5f, 0.5f};
  Vec2 Pivot_{0.5f, 0.5f};
  Vec2 AnchoredPosition_{};
  Vec2 SizeDelta_{100.0f, 100.0f};
  Vec2 LocalScale_{1.0f, 1.0f};
  float LocalRotation_ = 0.0f;

  // Computed by the canvas.
  RectF Local_{-50.0f, -50.0f, 100.0f, 100.0f};
  Affine2 ToCanvas_;
  Affine2 FromCanvas_;
  // Layout's memo of this element's sizes (see Layout.cpp).
  mutable unsigned LayoutStamp_[2] = {0, 0};
  mutable float LayoutCross_[2] = {0, 0};
  mutable float LayoutSizes_[2][3] = {};
};

}  // namespace engine
