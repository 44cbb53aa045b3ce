#pragma once
// DragThresholdUtil: on dense screens a finger's wobble covers more
// pixels, so at start the drag threshold grows with the screen's density
// (160 dpi is the baseline); it never shrinks.
#include "engine/core/Component.h"

namespace game {

class DragThresholdUtil : public engine::Component {
 public:
  // The threshold for a screen of `dpi` (whole pixels).
  static float ThresholdFor(float current, float dpi);

 protected:
  void Start() override;
};

}  // namespace game
