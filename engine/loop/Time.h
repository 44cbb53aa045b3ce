#pragma once
// Frame time, read by game code; written only by the loop.
//
// - DeltaTime = UnscaledDeltaTime * TimeScale; inside FixedUpdate and the
//   physics hook DeltaTime reads FixedDeltaTime.
// - GameTime (scaled) and UnscaledTime add up the deltas of every Step; they
//   do not read the clock, so they are deterministic for a given dt.
// - RealtimeSinceStartup reads the clock (see engine/loop/Clock.h).
// - TimeSinceLevelLoad restarts at every single-mode scene load.
#include <cstdint>

namespace engine {

class Time {
 public:
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static float FixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float TimeScale();
  static void SetTimeScale(float scale);  // negative values are refused
  // Scaled time since start (the "time" of the frame).
  static double GameTime();
  static double UnscaledTime();
  // Scaled time of the current/last fixed step.
  static double FixedTime();
  static double RealtimeSinceStartup();
  static double TimeSinceLevelLoad();
  // Frames begun so far (1 during the first Step).
  static uint64_t FrameCount();
  // True while FixedUpdate and the physics hook run.
  static bool InFixedStep();
};

}  // namespace engine
