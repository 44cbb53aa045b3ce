#pragma once
// The application going to the background and back. On the desktop the
// window being minimised or hidden is the background; restoring or showing
// it is the foreground again. Repeats of the same state are not reported.
#include "engine/events/Event.h"

namespace engine::AppLifecycle {

// Raised with true when the application pauses, false when it resumes.
Event<void(bool bPaused)>& OnPause();
// Called by the platform's event pump (and tests).
void ReportPause(bool bPaused);
bool IsPaused();

}  // namespace engine::AppLifecycle
