/*
 * Turns anchors, pivot, offset, scale and rotation into a rectangle around the pivot and into maps
 * to and from canvas space. Setters store a value and mark the canvas; Place does the computing
 * and needs the parent's finished rectangle and map, so parents come before children. Rectangle
 * and point queries read what Place last left, so after a setter they stay out of date until the
 * element is placed again.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

Affine2 Affine2::Inverse() const {
  const float det = A * D - B * C;
  if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};  // a zero scale has no inverse: everything maps to the pivot
  const float ia = D / det, ib = -B / det, ic = -C / det, id = A / det;
  // The offset is carried back through the inverted axes: scale 2 with Tx 10 gives ia 0.5 and Tx
  // -5, so 30 maps back to 10.
  return {ia, ib, ic, id, -(ia * Tx + ic * Ty), -(ib * Tx + id * Ty)};
}

Affine2 Affine2::Trs(Vec2 t, float degrees, Vec2 s) {
  const float r = degrees * Deg2Rad;
  const float c = degrees == 0.0f ? 1.0f : std::cos(r), sn = degrees == 0.0f ? 0.0f : std::sin(r);
  return {c * s.x, sn * s.x, -sn * s.y, c * s.y, t.x, t.y};
}

void RectTransform::SetAnchorMin(Vec2 v) {
  // Setting an unchanged value costs no layout, so callers may set it every frame.
  if (AnchorMin_ == v) return;
  AnchorMin_ = v;
  MarkLayoutDirty();
}
void RectTransform::SetAnchorMax(Vec2 v) {
  if (AnchorMax_ == v) return;
  AnchorMax_ = v;
  MarkLayoutDirty();
}
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  SetAnchorMin(min);
  SetAnchorMax(max);
}
void RectTransform::SetPivot(Vec2 v) {
  if (Pivot_ == v) return;
  Pivot_ = v;
  MarkLayoutDirty();
}
void RectTransform::SetAnchoredPosition(Vec2 v) {
  if (AnchoredPosition_ == v) return;
  AnchoredPosition_ = v;
  MarkGeometryDirty();
}
void RectTransform::SetSizeDelta(Vec2 v) {
  if (SizeDelta_ == v) return;
  SizeDelta_ = v;
  MarkLayoutDirty();
}
void RectTransform::SetLocalScale(Vec2 v) {
  if (LocalScale_ == v) return;
  LocalScale_ = v;
  MarkGeometryDirty();
}
void RectTransform::SetLocalRotation(float degrees) {
  if (LocalRotation_ == degrees) return;
  LocalRotation_ = degrees;
  MarkGeometryDirty();
}

// Solves Place's size formula for SizeDelta: with anchors 0 and 1 in a parent 400 wide, a size of
// 300 stores -100. The parent's size is the last one placed, and without a parent rectangle it
// counts as 0.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  const RectTransform* parent = ParentRect();
  const float parentSize = parent ? (axis == 0 ? parent->Local_.w : parent->Local_.h) : 0.0f;
  Vec2 d = SizeDelta_;
  if (axis == 0)
    d.x = size - (AnchorMax_.x - AnchorMin_.x) * parentSize;
  else
    d.y = size - (AnchorMax_.y - AnchorMin_.y) * parentSize;
  SetSizeDelta(d);
}

void RectTransform::Stretch() {
  SetAnchors({0, 0}, {1, 1});
  SetAnchoredPosition({});
  SetSizeDelta({});
}

RectF RectTransform::Rect() const { return Local_; }

const Affine2& RectTransform::ToCanvas() const { return ToCanvas_; }

Vec2 RectTransform::LocalToScreen(Vec2 p) const {
  const Canvas* c = GetCanvas();
  return c ? c->CanvasToScreen(ToCanvas_.Apply(p)) : ToCanvas_.Apply(p);
}

bool RectTransform::ScreenToLocal(Vec2 screen, Vec2& local) const {
  const Canvas* c = GetCanvas();
  Vec2 p;
  if (!c || !c->ScreenToCanvas(screen, p)) return false;
  local = FromCanvas_.Apply(p);
  return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  Vec2 local;
  return ScreenToLocal(screen, local) && Local_.Contains(local);
}

RectTransform* RectTransform::ParentRect() const {
  const Transform* p = GetTransform().Parent();
  return p ? p->GetGameObject().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::GetCanvas() const {
  Canvas* found = nullptr;
  // The outermost canvas owns the tree (nested canvases draw as part of it).
  for (const Transform* t = &GetTransform(); t; t = t->Parent())
    if (Canvas* c = t->GetGameObject().GetComponent<Canvas>()) found = c;
  return found;
}

void RectTransform::SetParent(RectTransform* parent, bool bKeepWorld) {
  MarkLayoutDirty();  // the old canvas loses this element
  GetTransform().SetParent(parent ? &parent->GetTransform() : nullptr, bKeepWorld);
  // The walk up the tree now reaches the new canvas, which has gained the element.
  MarkLayoutDirty();
}

void RectTransform::SetSiblingIndex(int index) {
  GetTransform().SetSiblingIndex(index);
  MarkLayoutDirty();
}

void RectTransform::MarkLayoutDirty() const {
  if (Canvas* c = GetCanvas()) c->MarkLayoutDirty();
}

void RectTransform::MarkGeometryDirty() const {
  if (Canvas* c = GetCanvas()) c->MarkGeometryDirty();
}

void RectTransform::Place(const RectF& parent, const Affine2& parentToCanvas) {
  const float ax0 = parent.x + AnchorMin_.x * parent.w, ax1 = parent.x + AnchorMax_.x * parent.w;
  const float ay0 = parent.y + AnchorMin_.y * parent.h, ay1 = parent.y + AnchorMax_.y * parent.h;
  const float w = ax1 - ax0 + SizeDelta_.x, h = ay1 - ay0 + SizeDelta_.y;
  // The pivot in the parent's space. With anchors 0 and 1 across -200..200, SizeDelta -20 and
  // pivot 0.5, w is 380, the pivot lands at 0 and Local_ spans -190..190.
  const Vec2 pivot{ax0 + (ax1 - ax0) * Pivot_.x + AnchoredPosition_.x,
                   ay0 + (ay1 - ay0) * Pivot_.y + AnchoredPosition_.y};
  Local_ = RectF{-Pivot_.x * w, -Pivot_.y * h, w, h};
  // The element's own turn and scale apply first, then the parent's map; swapping the factors
  // would turn it about the wrong point.
  ToCanvas_ = parentToCanvas * Affine2::Trs(pivot, LocalRotation_, LocalScale_);
  FromCanvas_ = ToCanvas_.Inverse();
}

}  // namespace engine
