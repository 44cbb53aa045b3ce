/*
 * Passes on pause reports only when the state changes.
 */
#include "engine/platform/AppLifecycle.h"

namespace engine::AppLifecycle {

namespace {
bool bPausedNow = false;
}  // namespace

Event<void(bool bPaused)>& OnPause() {
  static Event<void(bool)> event;
  return event;
}

void ReportPause(bool bPaused) {
  if (bPaused == bPausedNow) return;
  // Set first, so handlers calling IsPaused() see the new state.
  bPausedNow = bPaused;
  OnPause().Invoke(bPaused);
}

bool IsPaused() { return bPausedNow; }

}  // namespace engine::AppLifecycle
