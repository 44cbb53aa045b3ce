#pragma once
// ScrollRectEx: a scroll view inside another one. A drag along the axis
// this view cannot scroll belongs to the views above it (a horizontal
// strip of cards inside a vertical page: a vertical drag on a card moves
// the page), decided once, when the drag begins.
//
// Rules:
// - The potential drag goes to every ancestor that handles it, then to
//   this view (so every view above stops its inertia too).
// - Routed: begin, drag and end go to every handler of each ancestor, from
//   the parent up; this view does not move. Otherwise this view scrolls.
// - A drag ends the routing at its end.
#include "engine/ui/ScrollRect.h"

namespace game {

class ScrollRectEx : public engine::ScrollRect {
 public:
  bool routeToParent = false;  // this drag belongs to the views above

  template <class A>
  void Reflect(A& a) {
    engine::ScrollRect::Reflect(a);
  }

  void OnInitializePotentialDrag(engine::PointerEventData& data) override;
  void OnBeginDrag(engine::PointerEventData& data) override;
  void OnDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData& data) override;

 private:
  // Runs `fn` on every handler of I from the parent up to the root.
  template <class I, class F>
  void ToAncestors(F&& fn);
};

}  // namespace game
