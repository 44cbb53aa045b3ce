#pragma once
// The frame loop. One `Step(dt)` is one frame:
//   1. Input hooks
//   2. fixed steps: while the scaled time owed covers FixedDeltaTime (at most
//      `MaxFixedSteps` per frame): pending Starts, FixedUpdate, Physics hooks
//      (physics and its trigger callbacks)
//   3. Network hooks: HTTP clients are polled here, so every answer arrives
//      at this one point of the frame; skipped while the phase is held
//   4. PreUpdate hooks, pending Starts, Update
//   5. tasks and delayed calls, then PostUpdate hooks
//   6. LateUpdate
//   7. Render hooks
//   8. EndOfFrame hooks, then deferred destruction
// Hooks of one phase run in the order (`order`, then addition); a hook added
// or removed while its phase runs takes effect from the next run. Hooks are
// engine-wide; modules add them once and keep the id to remove them.
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class Clock;

enum class Phase { Input, Physics, Network, PreUpdate, PostUpdate, Render, EndOfFrame };

using HookId = uint64_t;

class Loop {
 public:
  static HookId AddHook(Phase phase, std::function<void()> fn, int order = 0);
  static void RemoveHook(HookId id);

  // Runs one frame with `dt` seconds of unscaled time (negative dt reads 0).
  static void Step(float dt);
  // Runs one frame with the time the clock moved since the last Step
  // (capped at MaxDeltaTime).
  static void Step();

  // Replaces the real time source (default: a steady clock).
  static void SetClock(std::shared_ptr<Clock> clock);
  static Clock& GetClock();
  static void SetMaxFixedSteps(int steps);
  static void SetMaxDeltaTime(float seconds);
  // Holds the network phase back: while held its hooks do not run, so no
  // answer reaches the game (a simulation that must not see real time).
  // Answers that came meanwhile arrive in the first frame after release.
  static void SetNetworkHeld(bool bHeld);
  static bool IsNetworkHeld();

  // Called by the scene manager when a single-mode load finishes.
  static void NotifyLevelLoaded();
  // Time, frame count and fixed-step debt back to zero (tests, new runs).
  static void ResetTime();
  static void ClearHooks();
};

// Everything back to the state at program start: every object destroyed at
// once (DontDestroyOnLoad ones too), tasks and delayed calls dropped, time
// reset, hooks cleared, the network phase released, instance ids and the
// global random source back to their first values. For tests and shutdown.
void ResetEngine();

}  // namespace engine
