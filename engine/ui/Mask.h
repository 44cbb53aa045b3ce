#pragma once
// Mask: clips every descendant's drawing and hit testing to this element's
// rectangle (its axis-aligned bounds on screen when the element is turned).
// Masks nest: a descendant is clipped by every mask above it. The graphic on
// the mask's own object (if any) is drawn unless bShowMaskGraphic is off.
#include "engine/ui/Graphic.h"

namespace engine {

class Mask : public UiBehaviour {
 public:
  bool bShowMaskGraphic = true;

  template <class A>
  void Reflect(A& a) {
    a.Field("ShowMaskGraphic", bShowMaskGraphic);
  }
};

}  // namespace engine
