/*
 * Runs the engine's frames from one process-wide state that holds the hooks, the clock, the
 * fixed-step debt and the limits. Both forms of Step end in StepFrame, which updates the shared
 * time values first and then alternates hook phases with calls into the World and the Scheduler.
 * Step(dt) tells the clock to move, while Step() measures how far it has moved. The state has no
 * lock, so its callers must not race each other.
 */
#include "engine/loop/Loop.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/loop/Clock.h"
#include "engine/loop/Scheduler.h"
#include "engine/loop/TimeState.h"

namespace engine {

namespace {
struct Hook {
  Phase HookPhase;
  int Order;
  std::shared_ptr<std::function<void()>> Fn;  // shared: a hook may remove itself while it runs
};

// Sizes the per-phase arrays, so EndOfFrame must stay the last enumerator; a phase placed after it
// would index past them.
constexpr int kPhaseCount = static_cast<int>(Phase::EndOfFrame) + 1;

struct LoopState {
  std::map<HookId, Hook> Hooks;
  HookId NextId = 1;
  // Per phase: (order, id) sorted, rebuilt when hooks change, and a scratch
  // copy walked while the phase runs (reused, so a steady frame does not allocate).
  std::vector<std::pair<int, HookId>> Sorted[kPhaseCount];
  std::vector<std::pair<int, HookId>> Running[kPhaseCount];
  bool bDirty = true;
  std::shared_ptr<Clock> ClockSource = std::make_shared<SteadyClock>();
  // Means something only while bHasLastClock is true.
  double LastClockNow = 0.0;
  bool bHasLastClock = false;
  // Scaled seconds not yet covered by fixed steps, carried from frame to frame.
  double FixedDebt = 0.0;
  int MaxFixedSteps = 8;
  float MaxDeltaTime = 1.0f / 3.0f;
  bool bStepping = false;
  bool bNetworkHeld = false;
};

LoopState& State() {
  static LoopState state;
  return state;
}

// Walks a copy of ids, so hooks may add or remove hooks freely. One added during the walk waits
// for the next run; one removed before its turn is skipped at once, because each id is looked up
// again just before its call.
void RunHooks(Phase phase) {
  auto& s = State();
  if (s.bDirty) {
    for (auto& v : s.Sorted) v.clear();
    for (const auto& [id, h] : s.Hooks) s.Sorted[static_cast<int>(h.HookPhase)].emplace_back(h.Order, id);
    // (order, id): ids grow with each addition, so ties keep the addition order.
    for (auto& v : s.Sorted) std::sort(v.begin(), v.end());
    s.bDirty = false;
  }
  const int p = static_cast<int>(phase);
  if (s.Sorted[p].empty()) return;
  auto& due = s.Running[p];
  due.assign(s.Sorted[p].begin(), s.Sorted[p].end());
  for (size_t i = 0; i < due.size(); ++i) {
    auto it = s.Hooks.find(due[i].second);
    if (it == s.Hooks.end()) continue;  // removed by an earlier hook
    std::shared_ptr<std::function<void()>> fn = it->second.Fn;
    (*fn)();
  }
}
}  // namespace

HookId Loop::AddHook(Phase phase, std::function<void()> fn, int order) {
  auto& s = State();
  // ClearHooks does not reset the counter, so an id kept from before a clear does not match a
  // newer hook.
  HookId id = s.NextId++;
  s.Hooks.emplace(id, Hook{phase, order, std::make_shared<std::function<void()>>(std::move(fn))});
  s.bDirty = true;
  return id;
}

void Loop::RemoveHook(HookId id) {
  if (State().Hooks.erase(id)) State().bDirty = true;
}

namespace {
void StepFrame(float dt, bool bAdvanceClock);
}

void Loop::Step(float dt) { StepFrame(dt, true); }

namespace {
void StepFrame(float dt, bool bAdvanceClock) {
  auto& s = State();
  if (s.bStepping) {
    Log::Error("A frame cannot be stepped from inside a frame");
    return;
  }
  s.bStepping = true;
  auto& t = detail::MutableTime();
  World& world = World::Get();
  Scheduler& scheduler = Scheduler::Get();
  // The negated comparison also catches NaN, for which dt >= 0 is false; isfinite catches
  // infinity.
  if (!(dt >= 0.0f) || !std::isfinite(dt)) dt = 0.0f;

  if (bAdvanceClock) s.ClockSource->OnStep(dt);
  ++t.FrameCount;
  t.UnscaledDeltaTime = dt;
  t.DeltaTime = dt * t.TimeScale;
  t.UnscaledTime += dt;
  t.GameTime += t.DeltaTime;

  RunHooks(Phase::Input);

  // The debt grows by scaled time, so a TimeScale of 0 adds nothing and fixed steps stop with the
  // game.
  s.FixedDebt += t.DeltaTime;
  const double fixed = t.FixedDeltaTime;
  int steps = 0;
  // The small tolerance keeps rounding from delaying a step that is due. With a step of 0.02, a
  // debt of 0.05 runs two steps and carries 0.01. A debt of 0.25 hits the default cap of 8 steps,
  // which pay 0.16; the 0.09 left is then cut to 0.01.
  while (s.FixedDebt + 1e-9 >= fixed && steps < s.MaxFixedSteps) {
    s.FixedDebt -= fixed;
    ++steps;
    t.FixedTime += fixed;
    const float frameDelta = t.DeltaTime;
    // Code inside a fixed step reads the fixed interval as DeltaTime; the frame's own value is put
    // back afterwards for the later phases.
    t.DeltaTime = t.FixedDeltaTime;
    t.bInFixedStep = true;
    world.RunPendingStarts();
    world.RunFixedUpdate();
    RunHooks(Phase::Physics);
    t.bInFixedStep = false;
    t.DeltaTime = frameDelta;
  }
  // Drop the debt a slow frame could not pay, so one hitch cannot snowball.
  if (s.FixedDebt >= fixed) s.FixedDebt = std::fmod(s.FixedDebt, fixed);

  if (!s.bNetworkHeld) RunHooks(Phase::Network);
  RunHooks(Phase::PreUpdate);
  // Needed again here for frames without a fixed step, and for objects created since by hooks.
  world.RunPendingStarts();
  world.RunUpdate();
  scheduler.StepTasks();
  scheduler.StepInvokes();
  RunHooks(Phase::PostUpdate);
  world.RunLateUpdate();
  RunHooks(Phase::Render);
  RunHooks(Phase::EndOfFrame);
  // Runs while bStepping is still set, so a Step made during destruction is refused too.
  world.FlushDestroyed();
  s.bStepping = false;
}
}  // namespace

void Loop::Step() {
  auto& s = State();
  double now = s.ClockSource->Now();
  // The first call after SetClock or ResetTime has no earlier reading, so it runs a frame of zero
  // length and only sets the baseline.
  double dt = s.bHasLastClock ? now - s.LastClockNow : 0.0;
  s.LastClockNow = now;
  s.bHasLastClock = true;
  // A reading that went backwards counts as 0. With the default cap, a 2 second stall gives a
  // frame of 1/3 second; the rest is lost, since LastClockNow has already moved on.
  dt = std::clamp(dt, 0.0, static_cast<double>(s.MaxDeltaTime));
  // The clock has already moved; a manual clock must not advance again.
  StepFrame(static_cast<float>(dt), false);
}

void Loop::SetClock(std::shared_ptr<Clock> clock) {
  auto& s = State();
  s.ClockSource = clock ? std::move(clock) : std::make_shared<SteadyClock>();
  // Two clocks need not share an origin, so a difference between their readings would mean
  // nothing.
  s.bHasLastClock = false;
  auto& t = detail::MutableTime();
  t.StartRealtime = s.ClockSource->Now();
  t.bStartRealtimeSet = true;
}

Clock& Loop::GetClock() { return *State().ClockSource; }
// At least 1, since with 0 no fixed step would ever run.
void Loop::SetMaxFixedSteps(int steps) { State().MaxFixedSteps = std::max(1, steps); }
// The floor of 0 keeps the bounds given to std::clamp in Step() in order.
void Loop::SetMaxDeltaTime(float seconds) { State().MaxDeltaTime = std::max(0.0f, seconds); }

void Loop::SetNetworkHeld(bool bHeld) { State().bNetworkHeld = bHeld; }
bool Loop::IsNetworkHeld() { return State().bNetworkHeld; }

void Loop::NotifyLevelLoaded() { detail::MutableTime().LevelLoadTime = detail::MutableTime().GameTime; }

void Loop::ResetTime() {
  auto& t = detail::MutableTime();
  // Replaces the whole record, so TimeScale and FixedDeltaTime return to their defaults as well.
  // StartRealtime has to be set after this, or it would be wiped.
  t = detail::TimeState{};
  auto& s = State();
  t.StartRealtime = s.ClockSource->Now();
  t.bStartRealtimeSet = true;
  s.FixedDebt = 0.0;
  s.bHasLastClock = false;
}

void Loop::ClearHooks() {
  State().Hooks.clear();
  State().bDirty = true;
}

// The world goes first, so tasks or hooks added while its objects are torn down are cleared by the
// calls that follow.
void ResetEngine() {
  World::Get().Reset();
  Scheduler::Get().Clear();
  Loop::ClearHooks();
  Loop::ResetTime();
  Loop::SetNetworkHeld(false);
  Random::Global().Seed(Random::kDefaultSeed);
}

}  // namespace engine
