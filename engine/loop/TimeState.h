#pragma once
// Engine-internal: the values behind engine::Time, written by the loop.
#include <cstdint>

namespace engine::detail {

struct TimeState {
  float DeltaTime = 0.0f;
  float UnscaledDeltaTime = 0.0f;
  float FixedDeltaTime = 0.02f;
  float TimeScale = 1.0f;
  double GameTime = 0.0;
  double UnscaledTime = 0.0;
  double FixedTime = 0.0;
  double LevelLoadTime = 0.0;  // GameTime at the last single-mode load
  double StartRealtime = 0.0;
  bool bStartRealtimeSet = false;
  uint64_t FrameCount = 0;
  bool bInFixedStep = false;
};

TimeState& MutableTime();

}  // namespace engine::detail
