/*
 * Moves a content element inside a view by dragging, by the wheel and by a per-frame step. The
 * input handlers place the content at once; Step then springs it back or lets it glide, and during
 * a drag measures the speed the glide will start with. Bounds are compared in the view's space,
 * and Offset turns them into the correction that dragging, the wheel and Step all use. A drag this
 * view does not want is passed to the objects above until it ends.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/Time.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
// How far past its bounds a drag of `overStretch` takes content in a view of `viewSize`.
float RubberDelta(float overStretch, float viewSize) {
  if (viewSize <= 0.0f) return 0.0f;
  const float s = std::fabs(overStretch);
  // Grows ever more slowly and stays below viewSize: 100 in a view of 200 gives about 43. The sign
  // follows overStretch.
  return (1.0f - 1.0f / (s * 0.55f / viewSize + 1.0f)) * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards `target` over about `smoothTime` seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // The floor keeps omega finite when the smoothing time is 0.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  if ((target - current > 0.0f) == (out > target)) {  // never overshoot
    out = target;
    velocity = 0.0f;
  }
  return out;
}
}  // namespace

void ScrollRect::BindParts(PartBinder& binder) {
  binder.Part("Content", Content, true);
  binder.Part("Viewport", Viewport, false);
}

RectTransform* ScrollRect::View() {
  EnsureBound();
  return Viewport ? Viewport.Get() : Rt();
}

bool ScrollRect::GetBounds(Bounds& content, Bounds& view) {
  // View() binds the parts, so it has to run before Content is read.
  RectTransform* v = View();
  RectTransform* c = Content.Get();
  if (!v || !c) return false;
  // Positions set earlier in the frame only marked the canvas; without this refresh the bounds
  // would be measured from old placements.
  if (Canvas* canvas = v->GetCanvas()) canvas->Refresh();
  const RectF vr = v->Rect();
  view = {vr.Min(), vr.Max()};
  const RectF cr = c->Rect();
  const Affine2 toView = v->ToCanvas().Inverse() * c->ToCanvas();
  content.Min = {1e30f, 1e30f};
  content.Max = {-1e30f, -1e30f};
  // All four corners are needed because content turned relative to the view can have its extremes
  // at any of them.
  for (Vec2 p : {cr.Min(), cr.Max(), Vec2{cr.x, cr.y + cr.h}, Vec2{cr.x + cr.w, cr.y}}) {
    const Vec2 q = toView.Apply(p);
    content.Min = {std::min(content.Min.x, q.x), std::min(content.Min.y, q.y)};
    content.Max = {std::max(content.Max.x, q.x), std::max(content.Max.y, q.y)};
  }
  // A small content is treated as the view's size, placed by its pivot.
  const Vec2 pivot = c->Pivot();
  // For example, a view of 0..200 and content at 100..200 with pivot 1 leave an excess of 100, all
  // added below: the bounds become 0..200 and top-aligned content counts as in place.
  for (int axis = 0; axis < 2; ++axis) {
    float& mn = axis == 0 ? content.Min.x : content.Min.y;
    float& mx = axis == 0 ? content.Max.x : content.Max.y;
    const float viewSize = axis == 0 ? vr.w : vr.h;
    const float excess = viewSize - (mx - mn);
    if (excess > 0.0f) {
      const float p = axis == 0 ? pivot.x : pivot.y;
      mn -= excess * p;
      mx += excess * (1.0f - p);
    }
  }
  return true;
}

// The correction to add after moving the content by `delta` so that no gap shows inside the view;
// zero on axes that do not scroll.
Vec2 ScrollRect::Offset(Vec2 delta) {
  Bounds c, v;
  if (MovementType == EMovementType::Unrestricted || !GetBounds(c, v)) return {};
  Vec2 off;
  const bool axes[2] = {bHorizontal, bVertical};
  for (int axis = 0; axis < 2; ++axis) {
    if (!axes[axis]) continue;
    const float d = axis == 0 ? delta.x : delta.y;
    const float cmin = (axis == 0 ? c.Min.x : c.Min.y) + d, cmax = (axis == 0 ? c.Max.x : c.Max.y) + d;
    const float vmin = axis == 0 ? v.Min.x : v.Min.y, vmax = axis == 0 ? v.Max.x : v.Max.y;
    float o = 0.0f;
    // GetBounds made the content at least as large as the view, so closing a gap at one edge
    // cannot open one at the other. With the view at 0..200 and content moved to 50..350, the
    // correction is -50.
    if (cmin > vmin)
      o = vmin - cmin;
    else if (cmax < vmax)
      o = vmax - cmax;
    (axis == 0 ? off.x : off.y) = o;
  }
  return off;
}

void ScrollRect::SetContentPosition(Vec2 p) {
  RectTransform* c = Content.Get();
  if (!c) return;
  Vec2 cur = c->AnchoredPosition();
  if (bHorizontal) cur.x = p.x;
  if (bVertical) cur.y = p.y;
  c->SetAnchoredPosition(cur);
}

// Measured in the view's space because the content itself moves during the drag and would shift
// its own reference.
bool ScrollRect::LocalCursor(const PointerEventData& data, Vec2& local) {
  RectTransform* v = View();
  return v && v->ScreenToLocal(data.Position, local);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { Velocity_ = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  const Vec2 d = data.Position - data.PressPosition;
  // A drag along an axis this view does not scroll belongs to the views above.
  bRouting_ = (!bHorizontal && std::fabs(d.x) > std::fabs(d.y)) || (!bVertical && std::fabs(d.y) > std::fabs(d.x));
  if (bRouting_) {
    if (Transform* p = GetTransform().Parent())
      EventSystem::ExecuteAll<IBeginDragHandler>(&p->GetGameObject(),
                                                 [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    return;
  }
  if (!IsActiveAndEnabled() || !Content) return;
  // The drag starts from where the pointer went down, so the threshold's
  // travel is not lost.
  PointerEventData start = data;
  start.Position = data.PressPosition;
  if (!LocalCursor(start, PointerStart_)) return;
  ContentStart_ = Content->AnchoredPosition();
  // Must be set before OnDrag, which ignores calls outside a drag.
  bDragging_ = true;
  OnDrag(data);
}

void ScrollRect::OnDrag(PointerEventData& data) {
  if (bRouting_) {
    if (Transform* p = GetTransform().Parent())
      EventSystem::ExecuteAll<IDragHandler>(&p->GetGameObject(), [&](IDragHandler& h) { h.OnDrag(data); });
    return;
  }
  if (!bDragging_) return;
  Vec2 local;
  if (!LocalCursor(data, local)) return;
  RectTransform* v = View();
  // The cursor moved in the view's space; content moves in its parent's.
  Vec2 delta = local - PointerStart_;
  // ApplyVector leaves out the translation, as a movement has none. If the parent is scaled by 2
  // relative to the view, a move of 20 becomes 10.
  if (RectTransform* parent = Content->ParentRect(); parent && parent != v)
    delta = parent->ToCanvas().Inverse().ApplyVector(v->ToCanvas().ApplyVector(delta));
  // Counted from the start of the drag rather than added up per event, so the rubber effect does
  // not accumulate and undoes itself when the pointer returns.
  Vec2 pos = ContentStart_ + delta;
  const Vec2 off = Offset(pos - Content->AnchoredPosition());
  pos += off;
  if (MovementType == EMovementType::Elastic) {
    // `pos` now sits at the bound; part of the excess is given back. An offset of -100 in a view
    // of 200 leaves the content about 43 past the edge.
    const RectF vr = v->Rect();
    if (off.x != 0.0f) pos.x -= RubberDelta(off.x, vr.w);
    if (off.y != 0.0f) pos.y -= RubberDelta(off.y, vr.h);
  }
  SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData& data) {
  if (bRouting_) {
    if (Transform* p = GetTransform().Parent())
      EventSystem::ExecuteAll<IEndDragHandler>(&p->GetGameObject(), [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    bRouting_ = false;
    return;
  }
  // Velocity_ is kept, so Step carries on with the speed measured during the drag.
  bDragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& data) {
  if (!bVertical) {
    if (Transform* p = GetTransform().Parent())
      EventSystem::ExecuteAll<IScrollHandler>(&p->GetGameObject(), [&](IScrollHandler& h) { h.OnScroll(data); });
    return;
  }
  // During a drag the wheel is ignored, since the next OnDrag would overwrite its move from
  // ContentStart_.
  if (!IsActiveAndEnabled() || bDragging_ || !Content) return;
  StopMovement();
  // Turning the wheel away shows what lies above: the content goes down.
  Vec2 pos = Content->AnchoredPosition();
  pos.y -= data.ScrollDelta.y * ScrollSensitivity;
  // Elastic views stop at the bound here too; only dragging and gliding go past it.
  if (MovementType != EMovementType::Unrestricted) pos += Offset(pos - Content->AnchoredPosition());
  SetContentPosition(pos);
}

void ScrollRect::OnDisable() {
  // A view disabled in mid-drag must not go on dragging or gliding once it is enabled again.
  bDragging_ = bRouting_ = false;
  Velocity_ = {};
  UiWidget::OnDisable();
}

void ScrollRect::LateUpdate() { Step(Time::UnscaledDeltaTime()); }

void ScrollRect::Step(float dt) {
  RectTransform* c = Content.Get();
  // Binds only while Content is still unresolved, and gives up if that does not find it.
  if (!c && (EnsureBound(), !(c = Content.Get()))) return;
  // The speed measurement below divides by dt.
  if (dt <= 0.0f) return;
  Vec2 pos = c->AnchoredPosition();
  const Vec2 off = Offset({});
  // During a drag the pointer owns the position; content at rest within its bounds needs no work.
  if (!bDragging_ && (off != Vec2{} || Velocity_ != Vec2{})) {
    float* p[2] = {&pos.x, &pos.y};
    float* v[2] = {&Velocity_.x, &Velocity_.y};
    float* sv[2] = {&SpringVelocity_.x, &SpringVelocity_.y};
    const float o[2] = {off.x, off.y};
    for (int axis = 0; axis < 2; ++axis) {
      // The spring takes over the glide's velocity, so a fling past the edge slows and returns
      // without a jump.
      if (MovementType == EMovementType::Elastic && o[axis] != 0.0f) {
        *sv[axis] = *v[axis];
        *p[axis] = SmoothDamp(*p[axis], *p[axis] + o[axis], *sv[axis], Elasticity, dt);
        *v[axis] = std::fabs(*sv[axis]) < 1.0f ? 0.0f : *sv[axis];
      } else if (bInertia) {
        *v[axis] *= std::pow(DecelerationRate, dt);
        // The decay depends on elapsed time, not frame count: a rate of 0.1 leaves a tenth after
        // one second. It never reaches zero by itself, hence the cut-off.
        if (std::fabs(*v[axis]) < 1.0f) *v[axis] = 0.0f;
        *p[axis] += *v[axis] * dt;
      } else {
        *v[axis] = 0.0f;
      }
    }
    if (MovementType == EMovementType::Clamped) pos += Offset(pos - c->AnchoredPosition());
    SetContentPosition(pos);
  }
  if (bDragging_ && bInertia) {
    const Vec2 now = c->AnchoredPosition();
    const Vec2 v = (now - PrevPosition_) / dt;
    // Blends in a share of the newest speed, a sixth at 60 frames per second, so one uneven frame
    // does not decide the fling.
    Velocity_ = Lerp(Velocity_, v, std::min(1.0f, dt * 10.0f));
  }
  // Recorded outside drags too, so a drag's first measurement covers just the last step's
  // movement.
  PrevPosition_ = c->AnchoredPosition();
}

Vec2 ScrollRect::NormalizedPosition() {
  Bounds c, v;
  if (!GetBounds(c, v)) return {};
  Vec2 out;
  for (int axis = 0; axis < 2; ++axis) {
    const float cs = axis == 0 ? c.Max.x - c.Min.x : c.Max.y - c.Min.y;
    const float vs = axis == 0 ? v.Max.x - v.Min.x : v.Max.y - v.Min.y;
    // 0 means the lower or left edges meet, 1 the upper or right ones. Content at -150..250 in a
    // view of 0..200 gives 150 / 200 = 0.75.
    const float gap = (axis == 0 ? v.Min.x - c.Min.x : v.Min.y - c.Min.y);
    (axis == 0 ? out.x : out.y) = cs > vs ? Clamp01(gap / (cs - vs)) : 0.0f;
  }
  return out;
}

void ScrollRect::SetNormalizedPosition(Vec2 target) {
  Bounds c, v;
  if (!GetBounds(c, v) || !Content) return;
  Vec2 pos = Content->AnchoredPosition();
  for (int axis = 0; axis < 2; ++axis) {
    const float cs = axis == 0 ? c.Max.x - c.Min.x : c.Max.y - c.Min.y;
    const float vs = axis == 0 ? v.Max.x - v.Min.x : v.Max.y - v.Min.y;
    if (cs <= vs) continue;
    // The reverse of NormalizedPosition: 0.75 with content 400 and view 200 wants the content's
    // minimum at -150. Axes where the content fits were skipped, having no range to scroll.
    const float want = (axis == 0 ? v.Min.x : v.Min.y) - Clamp01(axis == 0 ? target.x : target.y) * (cs - vs);
    const float have = axis == 0 ? c.Min.x : c.Min.y;
    (axis == 0 ? pos.x : pos.y) += want - have;
  }
  SetContentPosition(pos);
}

}  // namespace engine
