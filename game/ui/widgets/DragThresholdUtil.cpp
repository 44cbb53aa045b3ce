/*
 * Raises the shared event system's drag threshold once, at start, to suit the screen's density.
 */
#include "game/ui/widgets/DragThresholdUtil.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/EventSystem.h"
#include "game/ui/widgets/WidgetEnv.h"

namespace game {

float DragThresholdUtil::ThresholdFor(float current, float dpi) {
  // A threshold of 10 becomes 20 at 320 dpi; at 120 dpi 7.5 truncates to 7, so 10 stays.
  const float scaled = std::trunc(current * dpi / 160.0f);
  return std::max(current, scaled);
}

void DragThresholdUtil::Start() {
  engine::EventSystem& events = engine::EventSystem::Current();
  events.DragThreshold = ThresholdFor(events.DragThreshold, widgets::ScreenMetrics().Dpi);
}

}  // namespace game
