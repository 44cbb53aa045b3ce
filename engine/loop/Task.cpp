#include "engine/loop/Task.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/loop/Scheduler.h"
#include "engine/loop/Time.h"

namespace engine {

namespace detail {
void BeginWait(TaskState& state, WaitKind kind) {
  state.Wait = kind;
  state.StartFrame = Time::FrameCount();
}

std::shared_ptr<TaskState> StartChild(TaskState& parent, Task task) {
  LifeToken* owner = parent.Owner.get();
  if (!owner || !owner->bAlive || !owner->Ptr) {
    auto done = std::make_shared<TaskState>();
    done->bDone = true;
    return done;
  }
  return Scheduler::Get().Start(std::move(task), *static_cast<Component*>(owner->Ptr));
}
}  // namespace detail

void Task::promise_type::unhandled_exception() { Log::Error("A task stopped with an exception"); }

void TaskHandle::Stop() {
  if (State_) Scheduler::Get().Stop(*State_);
}

void WaitSeconds::await_suspend(std::coroutine_handle<Task::promise_type> h) const {
  auto& st = *h.promise().State;
  st.Until = Time::GameTime() + static_cast<double>(Seconds);
  detail::BeginWait(st, detail::WaitKind::Seconds);
}

void WaitSecondsRealtime::await_suspend(std::coroutine_handle<Task::promise_type> h) const {
  auto& st = *h.promise().State;
  st.Until = Time::UnscaledTime() + static_cast<double>(Seconds);
  detail::BeginWait(st, detail::WaitKind::Realtime);
}

// ---- scheduler --------------------------------------------------------------

Scheduler& Scheduler::Get() {
  static Scheduler instance;
  return instance;
}

std::shared_ptr<detail::TaskState> Scheduler::Start(Task task, Component& owner) {
  if (!task.Valid()) {
    auto done = std::make_shared<detail::TaskState>();
    done->bDone = true;
    return done;
  }
  auto frame = task.Release();
  std::shared_ptr<detail::TaskState> state = frame.promise().State;
  state->Frame = frame;
  state->Owner = owner.Life();
  Tasks_.push_back(state);
  Resume(*state);
  return state;
}

void Scheduler::Resume(detail::TaskState& state) {
  state.Wait = detail::WaitKind::None;
  state.Predicate = nullptr;
  state.Awaited.reset();
  state.bRunning = true;
  state.Frame.resume();
  state.bRunning = false;
  if (state.Frame.done() || state.bStopRequested) Finish(state);
}

void Scheduler::Finish(detail::TaskState& state) {
  if (state.bDone) return;
  state.bDone = true;
  state.Predicate = nullptr;
  state.Awaited.reset();
  auto frame = std::exchange(state.Frame, {});
  // The promise holds a reference to `state`; keep it alive through destroy.
  if (frame) frame.destroy();
}

void Scheduler::Stop(detail::TaskState& state) {
  if (state.bDone) return;
  if (state.bRunning) {
    state.bStopRequested = true;
    return;
  }
  Finish(state);
}

void Scheduler::StopOwnedBy(const LifeToken* owner) {
  // Index loop: stopping a frame runs destructors that may start tasks.
  for (size_t i = 0; i < Tasks_.size(); ++i) {
    auto s = Tasks_[i];
    if (s->Owner.get() == owner) Stop(*s);
  }
}

void Scheduler::StepTasks() {
  ++StepDepth_;
  const uint64_t frame = Time::FrameCount();
  const size_t n = Tasks_.size();
  for (size_t i = 0; i < n; ++i) {
    std::shared_ptr<detail::TaskState> s = Tasks_[i];
    if (s->bDone || s->bRunning) continue;
    LifeToken* owner = s->Owner.get();
    if (!owner || !owner->bAlive || !owner->Ptr ||
        !static_cast<Component*>(owner->Ptr)->IsActiveAndEnabled()) {
      Stop(*s);
      continue;
    }
    bool bReady = false;
    const bool bLaterFrame = frame > s->StartFrame;
    switch (s->Wait) {
      case detail::WaitKind::None: bReady = true; break;
      case detail::WaitKind::Frame: bReady = bLaterFrame; break;
      case detail::WaitKind::Seconds: bReady = bLaterFrame && Time::GameTime() >= s->Until; break;
      case detail::WaitKind::Realtime: bReady = bLaterFrame && Time::UnscaledTime() >= s->Until; break;
      case detail::WaitKind::Until: bReady = bLaterFrame && s->Predicate && s->Predicate(); break;
      case detail::WaitKind::Task: bReady = !s->Awaited || s->Awaited->bDone; break;
    }
    if (bReady && !s->bDone) Resume(*s);
  }
  --StepDepth_;
  if (StepDepth_ == 0) std::erase_if(Tasks_, [](const auto& s) { return s->bDone; });
}

size_t Scheduler::TaskCount() const {
  size_t n = 0;
  for (const auto& s : Tasks_)
    if (!s->bDone) ++n;
  return n;
}

uint64_t Scheduler::AddInvoke(const Component& owner, std::function<void()> fn, float delay, float interval) {
  Delayed d;
  d.Id = NextInvokeId_++;
  d.Owner = owner.Life();
  d.Due = Time::GameTime() + std::max(0.0f, delay);
  d.Interval = interval;
  d.Fn = std::make_shared<const std::function<void()>>(std::move(fn));
  Invokes_.push_back(std::move(d));
  return Invokes_.back().Id;
}

void Scheduler::CancelInvoke(const LifeToken* owner, uint64_t id) {
  for (auto& d : Invokes_)
    if (d.Id == id && d.Owner.get() == owner) d.bCancelled = true;
}

void Scheduler::CancelInvokesOf(const LifeToken* owner) {
  for (auto& d : Invokes_)
    if (d.Owner.get() == owner) d.bCancelled = true;
}

bool Scheduler::HasInvokes(const LifeToken* owner) const {
  for (const auto& d : Invokes_)
    if (!d.bCancelled && d.Owner.get() == owner) return true;
  return false;
}

void Scheduler::StepInvokes() {
  const double now = Time::GameTime();
  const size_t n = Invokes_.size();
  for (size_t i = 0; i < n; ++i) {
    Delayed& d = Invokes_[i];
    if (d.bCancelled) continue;
    if (!d.Owner->bAlive || !d.Owner->Ptr) {
      d.bCancelled = true;
      continue;
    }
    if (now < d.Due) continue;
    std::shared_ptr<const std::function<void()>> fn = d.Fn;  // the list may grow while it runs
    if (d.Interval >= 0.0f)
      d.Due = d.Interval > 0.0f ? d.Due + d.Interval : now + 1e-9;
    else
      d.bCancelled = true;
    if (*fn) (*fn)();
  }
  std::erase_if(Invokes_, [](const Delayed& d) { return d.bCancelled; });
}

void Scheduler::Clear() {
  auto tasks = std::move(Tasks_);
  Tasks_.clear();
  for (auto& s : tasks) {
    s->bRunning = false;
    Finish(*s);
  }
  Invokes_.clear();
}

}  // namespace engine
