#include "engine/loop/Task.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/loop/Scheduler.h"
#include "engine/loop/Time.h"
#include "engine/loop/TimeState.h"

namespace engine {

namespace detail {
void BeginWait(TaskState& state, WaitKind kind) {
  state.Wait = kind;
  state.StartFrame = Time::FrameCount();
}

void BeginCheck(TaskState& state, void* awaiter, bool (*ready)(void*)) {
  state.Awaiter = awaiter;
  state.Ready = ready;
  BeginWait(state, WaitKind::Check);
}

void BeginEventWait(TaskState& state, Connection subscription) {
  state.EventSubscription = std::move(subscription);
  state.bEventFired = false;
  BeginWait(state, WaitKind::Event);
}

std::shared_ptr<TaskState> Finished() {
  auto done = std::make_shared<TaskState>();
  done->bDone = true;
  return done;
}

std::shared_ptr<TaskState> StartChild(TaskState& parent, Task task) {
  LifeToken* owner = parent.Owner.get();
  // A parent that is stopping starts nothing: the child's frame goes unrun.
  if (parent.bStopRequested || IsGone(parent.Owner) || !static_cast<Component*>(owner->Ptr)->IsActiveAndEnabled())
    return Finished();
  return Scheduler::Get().Start(std::move(task), *static_cast<Component*>(owner->Ptr), &parent);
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

// ---- tasks ------------------------------------------------------------------

namespace {
using detail::TaskState;

// The task itself or one of the children it owns is running right now.
bool IsBusy(const TaskState& state) {
  for (const TaskState* s = &state; s; s = s->bOwnsAwaited ? s->Awaited.get() : nullptr)
    if (s->bRunning) return true;
  return false;
}

// Ends the current wait; nothing of it is looked at again.
void ClearWait(TaskState& state) {
  state.Wait = detail::WaitKind::None;
  state.Awaiter = nullptr;
  state.Ready = nullptr;
  if (state.bOwnsAwaited && state.Awaited) state.Awaited->Parent = nullptr;
  state.Awaited.reset();
  state.bOwnsAwaited = false;
  state.EventSubscription.Disconnect();
}
}  // namespace

Scheduler& Scheduler::Get() {
  static Scheduler instance;
  return instance;
}

void Scheduler::Link(TaskState& state) {
  LifeToken& owner = *state.Owner;
  state.OwnerPrev = nullptr;
  state.OwnerNext = owner.FirstTask;
  if (owner.FirstTask) owner.FirstTask->OwnerPrev = &state;
  owner.FirstTask = &state;
}

void Scheduler::Unlink(TaskState& state) {
  if (!state.Owner) return;
  if (state.OwnerPrev)
    state.OwnerPrev->OwnerNext = state.OwnerNext;
  else if (state.Owner->FirstTask == &state)
    state.Owner->FirstTask = state.OwnerNext;
  if (state.OwnerNext) state.OwnerNext->OwnerPrev = state.OwnerPrev;
  state.OwnerPrev = state.OwnerNext = nullptr;
}

std::shared_ptr<TaskState> Scheduler::Start(Task task, Component& owner, TaskState* parent) {
  if (!task.Valid()) return detail::Finished();
  auto frame = task.Release();
  std::shared_ptr<TaskState> state = frame.promise().State;
  state->Frame = frame;
  state->Owner = owner.Life();
  state->Parent = parent;
  Link(*state);
  Tasks_.push_back(state);
  Resume(*state);
  return state;
}

void Scheduler::Resume(TaskState& state) {
  ClearWait(state);
  state.bRunning = true;
  state.Frame.resume();
  state.bRunning = false;
  if (state.Frame.done() || state.bStopRequested) {
    TaskState* parent = state.Parent;
    Finish(state);
    FinishStoppedAncestors(parent);
  }
}

// A stop of an ancestor that waited for a running child's step to end.
void Scheduler::FinishStoppedAncestors(TaskState* parent) {
  TaskState* top = nullptr;
  for (TaskState* p = parent; p && !p->bDone; p = p->Parent)
    if (p->bStopRequested) top = p;
  if (top && !IsBusy(*top)) Finish(*top);
}

void Scheduler::Finish(TaskState& state) {
  if (state.bDone) return;
  // Children first: a child's frame may hold references into this one.
  if (state.bOwnsAwaited && state.Awaited) Finish(*state.Awaited);
  state.bDone = true;
  ++FinishedTasks_;
  ClearWait(state);
  Unlink(state);
  state.Parent = nullptr;
  auto frame = std::exchange(state.Frame, {});
  // The promise holds a reference to `state`, and Tasks_ another.
  if (frame) frame.destroy();
  state.Owner.reset();
}

void Scheduler::Stop(TaskState& state) {
  if (state.bDone) return;
  if (IsBusy(state)) {
    // Ends at the running one's next wait, children with it.
    for (TaskState* s = &state; s; s = s->bOwnsAwaited ? s->Awaited.get() : nullptr) s->bStopRequested = true;
    return;
  }
  Finish(state);
}

void Scheduler::StopOwnedBy(LifeToken* owner) {
  if (!owner) return;
  // Stopping runs frame destructors, which may stop other tasks of this
  // owner: start again from the head after each stop. A running task only
  // takes a request (it ends at its next wait) and stays listed; skip it.
  TaskState* s = owner->FirstTask;
  while (s) {
    if (s->bStopRequested) {
      s = s->OwnerNext;
      continue;
    }
    Stop(*s);
    s = owner->FirstTask;
  }
}

void Scheduler::StepTasks() {
  ++StepDepth_;
  const uint64_t frame = Time::FrameCount();
  // Most tasks wait on a clock: read it where it lives (live, as a task may
  // touch it) rather than through a call per task.
  const detail::TimeState& time = detail::MutableTime();
  const size_t n = Tasks_.size();
  for (size_t i = 0; i < n; ++i) {
    // Tasks_ may grow while a task runs; the state stays where it is.
    TaskState* s = Tasks_[i].get();
    if (s->bDone || s->bRunning) continue;
    // Disabling, deactivating and destroying stop an owner's tasks at once
    // (World calls StopOwnedBy); this only guards the owner's memory.
    if (detail::IsGone(s->Owner)) {
      Stop(*s);
      continue;
    }
    bool bReady = false;
    const bool bLaterFrame = frame > s->StartFrame;
    // The usual wait first, ahead of the jump through the switch.
    if (s->Wait == detail::WaitKind::Seconds) [[likely]] {
      if (bLaterFrame && time.GameTime >= s->Until && !s->bDone) Resume(*s);
      continue;
    }
    switch (s->Wait) {
      case detail::WaitKind::None: bReady = true; break;
      case detail::WaitKind::Frame: bReady = bLaterFrame; break;
      case detail::WaitKind::Seconds: bReady = bLaterFrame && time.GameTime >= s->Until; break;
      case detail::WaitKind::Realtime: bReady = bLaterFrame && time.UnscaledTime >= s->Until; break;
      case detail::WaitKind::Check: bReady = bLaterFrame && s->Ready(s->Awaiter); break;
      case detail::WaitKind::Task: bReady = !s->Awaited || s->Awaited->bDone; break;
      case detail::WaitKind::Event:
        bReady = bLaterFrame && (s->bEventFired || !s->EventSubscription.Connected());
        break;
    }
    if (bReady && !s->bDone) Resume(*s);
  }
  --StepDepth_;
  if (StepDepth_ == 0 && FinishedTasks_ > 0) {
    std::erase_if(Tasks_, [](const auto& s) { return s->bDone; });
    FinishedTasks_ = 0;
  }
}

size_t Scheduler::TaskCount() const { return Tasks_.size() - FinishedTasks_; }

// ---- delayed calls ----------------------------------------------------------

uint64_t Scheduler::AddInvoke(const Component& owner, std::function<void()> fn, float delay, float interval) {
  uint32_t slot;
  if (!FreeInvokes_.empty()) {
    slot = FreeInvokes_.back();
    FreeInvokes_.pop_back();
  } else {
    slot = static_cast<uint32_t>(Invokes_.size());
    Invokes_.emplace_back();
  }
  Delayed& d = Invokes_[slot];
  d.Owner = owner.Life();
  d.Fn = std::move(fn);
  d.Due = Time::GameTime() + std::max(0.0f, delay);
  d.Interval = interval;
  LifeToken& life = *d.Owner;
  d.OwnerPrev = kNone;
  d.OwnerNext = life.FirstInvoke;
  if (life.FirstInvoke != kNone) Invokes_[life.FirstInvoke].OwnerPrev = slot;
  life.FirstInvoke = slot;
  const uint64_t key = InvokeKey(slot, d.Generation);
  InvokeOrder_.push_back(key);
  return key;
}

void Scheduler::FreeInvoke(uint32_t slot) {
  Delayed& d = Invokes_[slot];
  LifeToken& life = *d.Owner;
  if (d.OwnerPrev != kNone)
    Invokes_[d.OwnerPrev].OwnerNext = d.OwnerNext;
  else
    life.FirstInvoke = d.OwnerNext;
  if (d.OwnerNext != kNone) Invokes_[d.OwnerNext].OwnerPrev = d.OwnerPrev;
  d.OwnerPrev = d.OwnerNext = kNone;
  std::function<void()> fn = std::move(d.Fn);
  std::shared_ptr<LifeToken> keep = std::move(d.Owner);
  if (++d.Generation == 0) d.Generation = 1;  // id 0 means "no call"
  FreeInvokes_.push_back(slot);
  bStaleInvokes_ = true;
  // `fn` dies here, after the slot is free: its captures' destructors may
  // add or cancel calls.
}

void Scheduler::CancelInvoke(LifeToken* owner, uint64_t id) {
  const auto slot = static_cast<uint32_t>(id & 0xffffffffu);
  if (slot >= Invokes_.size()) return;
  const Delayed& d = Invokes_[slot];
  if (d.Owner.get() == owner && owner && InvokeKey(slot, d.Generation) == id) FreeInvoke(slot);
}

void Scheduler::CancelInvokesOf(LifeToken* owner) {
  if (!owner) return;
  while (owner->FirstInvoke != kNone) FreeInvoke(owner->FirstInvoke);
}

bool Scheduler::HasInvokes(const LifeToken* owner) const { return owner && owner->FirstInvoke != kNone; }

void Scheduler::StepInvokes() {
  const double now = Time::GameTime();
  // Calls added while these run wait for the next frame.
  const size_t n = InvokeOrder_.size();
  for (size_t i = 0; i < n; ++i) {
    const uint64_t key = InvokeOrder_[i];
    const auto slot = static_cast<uint32_t>(key & 0xffffffffu);
    Delayed& d = Invokes_[slot];
    if (InvokeKey(slot, d.Generation) != key) continue;  // freed
    if (detail::IsGone(d.Owner)) {
      FreeInvoke(slot);
      continue;
    }
    if (now < d.Due) continue;
    // Run from a local: the call may add calls (the slots move) or cancel
    // itself (its function must live until it returns).
    std::function<void()> fn = std::move(d.Fn);
    if (d.Interval < 0.0f) {
      FreeInvoke(slot);
      if (fn) fn();
      continue;
    }
    d.Due = d.Interval > 0.0f ? d.Due + d.Interval : now + 1e-9;
    if (fn) fn();
    Delayed& again = Invokes_[slot];
    if (InvokeKey(slot, again.Generation) == key) again.Fn = std::move(fn);
  }
  if (bStaleInvokes_) {
    std::erase_if(InvokeOrder_, [this](uint64_t key) {
      const auto slot = static_cast<uint32_t>(key & 0xffffffffu);
      return InvokeKey(slot, Invokes_[slot].Generation) != key;
    });
    bStaleInvokes_ = false;
  }
}

size_t Scheduler::InvokeCount() const { return Invokes_.size() - FreeInvokes_.size(); }

void Scheduler::Clear() {
  auto tasks = std::move(Tasks_);
  Tasks_.clear();
  for (auto& s : tasks) {
    s->bRunning = false;
    s->bStopRequested = false;
    Finish(*s);
  }
  FinishedTasks_ = 0;
  // Unlink everything first, then let the functions go: their destructors
  // may reach the scheduler again.
  std::vector<std::function<void()>> fns;
  for (Delayed& d : Invokes_)
    if (d.Owner) {
      d.Owner->FirstInvoke = kNone;
      fns.push_back(std::move(d.Fn));
    }
  Invokes_.clear();
  FreeInvokes_.clear();
  InvokeOrder_.clear();
  bStaleInvokes_ = false;
  fns.clear();
}

}  // namespace engine
