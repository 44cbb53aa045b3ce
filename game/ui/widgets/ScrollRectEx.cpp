/*
 * Chooses at the start of a drag whether this view or its ancestors handle it, and keeps the
 * choice in routeToParent. OnBeginDrag sets the flag, OnDrag follows it, and OnEndDrag uses it
 * before clearing it, so the three must come in that order.
 */
#include "game/ui/widgets/ScrollRectEx.h"

#include <cmath>

namespace game {

template <class I, class F>
void ScrollRectEx::ToAncestors(F&& fn) {
  // Starts at the parent, since starting at this object would call this same handler again.
  if (engine::Transform* p = GetTransform().Parent())
    engine::EventSystem::ExecuteAll<I>(&p->GetGameObject(), std::forward<F>(fn));
}

void ScrollRectEx::OnInitializePotentialDrag(engine::PointerEventData& data) {
  ToAncestors<engine::IInitializePotentialDragHandler>(
      [&](engine::IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
  engine::ScrollRect::OnInitializePotentialDrag(data);
}

void ScrollRectEx::OnBeginDrag(engine::PointerEventData& data) {
  // The whole travel since the press: the last move alone may be a single
  // noisy pixel.
  const engine::Vec2 d = data.Position - data.PressPosition;
  const float ax = std::fabs(d.x), ay = std::fabs(d.y);
  // In a vertical-only view, a travel of (30, 10) is routed and (10, 30) scrolls here. Equal
  // travel on both axes stays here, as both comparisons are strict.
  routeToParent = (!bHorizontal && ax > ay) || (!bVertical && ax < ay);
  if (routeToParent) {
    ToAncestors<engine::IBeginDragHandler>([&](engine::IBeginDragHandler& h) { h.OnBeginDrag(data); });
    return;
  }
  engine::ScrollRect::OnBeginDrag(data);
}

void ScrollRectEx::OnDrag(engine::PointerEventData& data) {
  if (routeToParent) {
    ToAncestors<engine::IDragHandler>([&](engine::IDragHandler& h) { h.OnDrag(data); });
    return;
  }
  engine::ScrollRect::OnDrag(data);
}

void ScrollRectEx::OnEndDrag(engine::PointerEventData& data) {
  if (routeToParent)
    ToAncestors<engine::IEndDragHandler>([&](engine::IEndDragHandler& h) { h.OnEndDrag(data); });
  else
    engine::ScrollRect::OnEndDrag(data);
  // Cleared only after the end event has gone to the side that got the beginning.
  routeToParent = false;
}

}  // namespace game
