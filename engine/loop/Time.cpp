/*
 * Holds the frame clocks in one shared state and hands them out through static reads, so callers
 * see whatever value was written last. Only the realtime read consults the loop's clock.
 */
#include "engine/loop/Time.h"

#include "engine/core/Log.h"
#include "engine/loop/Clock.h"
#include "engine/loop/Loop.h"
#include "engine/loop/TimeState.h"

namespace engine {

namespace detail {
// Built on first call; the reference stays valid, so StepTasks can keep it across a whole pass.
TimeState& MutableTime() {
  static TimeState state;
  return state;
}
}  // namespace detail

using detail::MutableTime;

float Time::DeltaTime() { return MutableTime().DeltaTime; }
float Time::UnscaledDeltaTime() { return MutableTime().UnscaledDeltaTime; }
float Time::FixedDeltaTime() { return MutableTime().FixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
  // Written as a negation so NaN is refused too; the old step stays.
  if (!(seconds > 0.0f)) {
    Log::Error("Fixed delta time must be positive");
    return;
  }
  MutableTime().FixedDeltaTime = seconds;
}
float Time::TimeScale() { return MutableTime().TimeScale; }
void Time::SetTimeScale(float scale) {
  // Zero passes, and NaN does not.
  if (!(scale >= 0.0f)) {
    Log::Error("Time scale must not be negative");
    return;
  }
  MutableTime().TimeScale = scale;
}
double Time::GameTime() { return MutableTime().GameTime; }
double Time::UnscaledTime() { return MutableTime().UnscaledTime; }
double Time::FixedTime() { return MutableTime().FixedTime; }
double Time::RealtimeSinceStartup() {
  auto& t = MutableTime();
  double now = Loop::GetClock().Now();
  // With no start set, this call becomes the origin and returns 0: clock readings 12.5 then 14.0
  // give 0 and 1.5.
  if (!t.bStartRealtimeSet) {
    t.StartRealtime = now;
    t.bStartRealtimeSet = true;
  }
  return now - t.StartRealtime;
}
double Time::TimeSinceLevelLoad() { return MutableTime().GameTime - MutableTime().LevelLoadTime; }
uint64_t Time::FrameCount() { return MutableTime().FrameCount; }
bool Time::InFixedStep() { return MutableTime().bInFixedStep; }

}  // namespace engine
