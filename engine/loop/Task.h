#pragma once
// Resumable tasks: C++20 coroutines owned by a component.
//
//   engine::Task Blink() {
//     for (int i = 0; i < 3; ++i) {
//       co_await engine::WaitSeconds(0.5f);              // scaled time
//       Toggle();
//     }
//     co_await engine::NextFrame();
//     co_await engine::WaitSecondsRealtime(1.0f);        // unscaled time
//     co_await engine::WaitUntil(door, &Door::IsOpen);   // a member predicate, through a handle
//     co_await engine::WaitUntilGone(target);            // until a handle reads absent
//     co_await engine::WaitForEvent(health->OnDied);     // the next invoke of an event
//     co_await engine::WaitUntil([this] { return Ammo > 0; });  // captures by reference only
//     co_await Other->StartTask(Other->Fade());          // a task of another component
//     co_await Flash();                                  // a child task, owned by this one
//   }
//   StartTask(Blink());
//
// Rules:
// - `StartTask` runs the task at once up to its first wait; later it resumes
//   in the frame loop's task phase, after Update and before LateUpdate.
// - A wait never ends in the task phase in which it began. A wait that is
//   already over when it is reached does not suspend: a `WaitUntil` whose
//   predicate holds, a target already gone, a task already finished, a child
//   that finishes without waiting.
// - A task stops when its owner is disabled, deactivated or destroyed, or by
//   `Stop` / `StopAllTasks`: its frame is destroyed without resuming, so the
//   code after its wait never runs and never touches the owner. A task that
//   stops itself (or its owner) while running finishes the current step and
//   is destroyed at its next wait.
// - Awaiting a `Task` value starts it as a child of the awaiting task, with
//   the same owner. The parent owns it: stopping the parent (Stop, its
//   owner's destroy or disable) stops the child first, depth first, since a
//   child's frame may refer to the parent's locals.
// - Awaiting a `TaskHandle` (from StartTask, maybe another component's)
//   resumes once that task has finished or stopped. The waiter does not own
//   it: stopping the waiter leaves that task running.
// - `WaitUntil(handle, &T::IsReady)` ends once the member predicate holds or
//   the handle reads absent; check the handle after the wait.
//   `WaitForEvent(event)` ends in the task phase after the first invoke that
//   follows the start of the wait (later invokes count for nothing), or after
//   the event is destroyed; its subscription ends with the wait.
// - Waits allocate nothing per frame: the scheduler points at the awaiter,
//   which lives in the task's frame until the wait ends.
// - Locals of a task live in its frame; capture handles, not raw pointers,
//   for anything that may be destroyed while the task waits.
//
// Temporaries (GCC 12, Debian's compiler): a closure or an aggregate created
// inside a co_await expression is destroyed twice when the task suspends
// there. So a lambda that owns what it captures ([x], [=], [x = ...],
// [*this]) never appears inside a co_await expression:
// - A `WaitUntil` whose predicate owns its captures refuses to be awaited as
//   a temporary (it does not compile); name it first:
//     engine::WaitUntil answered([request] { return request.IsDone(); });
//     co_await answered;
// - A lambda that owns its captures, passed as an argument to a task that is
//   awaited on the same line, cannot be refused here; make the task first
//   (engine::Task load = Load(...); then await `load`). tools/check_sources.sh
//   rejects any owning capture inside a co_await expression across the
//   sources, and tools/test.sh runs it.
// - The engine's awaiters have constructors and are safe as temporaries; so
//   are types with constructors in general (a Handle, a std::string).
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/Handle.h"
#include "engine/events/Event.h"

namespace engine {

class Component;
class Task;

namespace detail {
enum class WaitKind : uint8_t { None, Frame, Seconds, Realtime, Check, Task, Event };

struct TaskState {
  std::coroutine_handle<> Frame;
  std::shared_ptr<LifeToken> Owner;  // the owning component's life
  // The owner's list of tasks (LifeToken::FirstTask), so stopping an owner's
  // tasks visits only those.
  TaskState* OwnerPrev = nullptr;
  TaskState* OwnerNext = nullptr;
  // The task that started this one by awaiting it (it owns this one).
  TaskState* Parent = nullptr;
  WaitKind Wait = WaitKind::None;
  uint64_t StartFrame = 0;  // frame in which the current wait began
  double Until = 0.0;
  // Check waits: `Ready(Awaiter)` once per task phase.
  void* Awaiter = nullptr;
  bool (*Ready)(void*) = nullptr;
  // Task waits; `bOwnsAwaited` for a child started by awaiting a Task value.
  std::shared_ptr<TaskState> Awaited;
  bool bOwnsAwaited = false;
  // Event waits.
  Connection EventSubscription;
  bool bEventFired = false;
  bool bDone = false;
  bool bRunning = false;
  bool bStopRequested = false;
};

void BeginWait(TaskState& state, WaitKind kind);
void BeginCheck(TaskState& state, void* awaiter, bool (*ready)(void*));
void BeginEventWait(TaskState& state, Connection subscription);
// The state of a task that never ran (nothing to start).
std::shared_ptr<TaskState> Finished();
// Starts `task` as a child owned by `parent`; the child's state (finished
// when it could not start or ran to its end without waiting).
std::shared_ptr<TaskState> StartChild(TaskState& parent, Task task);

// The life token of the object a handle reads, or null when it is absent.
template <class T>
std::shared_ptr<LifeToken> LifeOf(const Handle<T>& handle) {
  const T* p = handle.Get();
  if (!p) return nullptr;
  if constexpr (std::is_base_of_v<Object, T>)
    return p->Life();
  else if (const auto* o = dynamic_cast<const Object*>(p))
    return o->Life();
  return nullptr;
}
inline bool IsGone(const std::shared_ptr<LifeToken>& life) { return !life || !life->bAlive || !life->Ptr; }

// A predicate that may be awaited as a temporary: nothing to destroy twice.
// Types built inside an awaiter's constructor say so with `bSafeAsTemporary`.
template <class F>
concept SafeAsTemporary = std::is_trivially_destructible_v<F> || requires { requires F::bSafeAsTemporary; };

template <class T, class C>
struct MemberPredicate {
  static constexpr bool bSafeAsTemporary = true;
  MemberPredicate(const Handle<T>& target, bool (C::*member)() const) : Target(target), Member(member) {}
  bool operator()() const {
    const T* t = Target.Get();
    return !t || (t->*Member)();
  }
  Handle<T> Target;
  bool (C::*Member)() const;
};

template <class F>
struct Negated {
  F Predicate;
  bool operator()() { return !Predicate(); }
};
template <class T, class C>
struct Negated<MemberPredicate<T, C>> {
  static constexpr bool bSafeAsTemporary = true;
  explicit Negated(MemberPredicate<T, C> p) : Predicate(std::move(p)) {}
  // Absent reads as "stop waiting", as for WaitUntil.
  bool operator()() {
    const T* t = Predicate.Target.Get();
    return !t || !(t->*Predicate.Member)();
  }
  MemberPredicate<T, C> Predicate;
};
}  // namespace detail

// Observes a started task. Empty handles read as finished.
class TaskHandle {
 public:
  TaskHandle() = default;
  explicit TaskHandle(std::shared_ptr<detail::TaskState> state) : State_(std::move(state)) {}
  bool IsRunning() const { return State_ && !State_->bDone; }
  bool IsDone() const { return !IsRunning(); }
  // Stops the task (see the rules above); no effect when finished.
  void Stop();
  const std::shared_ptr<detail::TaskState>& State() const { return State_; }

 private:
  std::shared_ptr<detail::TaskState> State_;
};

// The coroutine type of a task. Move-only; destroying an unstarted Task
// destroys its frame.
class Task {
 public:
  struct promise_type {
    std::shared_ptr<detail::TaskState> State = std::make_shared<detail::TaskState>();
    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Task() = default;
  explicit Task(std::coroutine_handle<promise_type> h) : Frame_(h) {}
  Task(Task&& o) noexcept : Frame_(std::exchange(o.Frame_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      if (Frame_) Frame_.destroy();
      Frame_ = std::exchange(o.Frame_, {});
    }
    return *this;
  }
  ~Task() {
    if (Frame_) Frame_.destroy();
  }
  bool Valid() const { return static_cast<bool>(Frame_); }
  // Hands the frame to the scheduler.
  std::coroutine_handle<promise_type> Release() { return std::exchange(Frame_, {}); }

  // Starts this task as a child of the awaiting one and waits for it.
  struct ChildAwaiter {
    Task* Child;
    explicit ChildAwaiter(Task* child) : Child(child) {}
    bool await_ready() const noexcept { return !Child->Valid(); }
    // False (go on at once) when the child ended without waiting.
    bool await_suspend(std::coroutine_handle<promise_type> h) {
      detail::TaskState& st = *h.promise().State;
      std::shared_ptr<detail::TaskState> child = detail::StartChild(st, std::move(*Child));
      if (child->bDone && !st.bStopRequested) return false;
      st.Awaited = std::move(child);
      st.bOwnsAwaited = true;
      detail::BeginWait(st, detail::WaitKind::Task);
      return true;
    }
    void await_resume() const noexcept {}
  };
  ChildAwaiter operator co_await() && { return ChildAwaiter{this}; }

 private:
  std::coroutine_handle<promise_type> Frame_;
};

// Waits for the next frame's task phase.
struct NextFrame {
  NextFrame() {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    detail::BeginWait(*h.promise().State, detail::WaitKind::Frame);
  }
  void await_resume() const noexcept {}
};

// Waits `Seconds` of scaled game time.
struct WaitSeconds {
  float Seconds;
  explicit WaitSeconds(float s) : Seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Task::promise_type> h) const;
  void await_resume() const noexcept {}
};

// Waits `Seconds` of unscaled time (ignores the time scale).
struct WaitSecondsRealtime {
  float Seconds;
  explicit WaitSecondsRealtime(float s) : Seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Task::promise_type> h) const;
  void await_resume() const noexcept {}
};

// Waits until a predicate is true; checked once per task phase.
//   WaitUntil([this] { return bReady; })     a callable
//   WaitUntil(handle, &Door::IsOpen)         a const member of a handled object
// The predicate lives in the awaiter, which lives in the task's frame.
template <class F>
class WaitUntil {
 public:
  explicit WaitUntil(F predicate) : Predicate_(std::move(predicate)) {}
  template <class T, class C>
  WaitUntil(const Handle<T>& target, bool (C::*member)() const) : Predicate_(target, member) {}

  class Awaiter {
   public:
    explicit Awaiter(WaitUntil* wait) : Wait_(wait) {}
    bool await_ready() { return Wait_->Predicate_(); }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) {
      detail::BeginCheck(*h.promise().State, Wait_, &WaitUntil::Check);
    }
    void await_resume() const noexcept {}

   private:
    WaitUntil* Wait_;
  };
  // A named WaitUntil may own anything.
  Awaiter operator co_await() & { return Awaiter(this); }
  Awaiter operator co_await() &&
    requires detail::SafeAsTemporary<F>
  {
    return Awaiter(this);
  }
  // Refused: a predicate that owns what it captures, awaited as a temporary
  // (GCC 12 destroys it twice). Name the WaitUntil first.
  Awaiter operator co_await() &&  // owning predicate: name the WaitUntil first
    requires(!detail::SafeAsTemporary<F>)
  = delete;

 private:
  static bool Check(void* self) { return static_cast<WaitUntil*>(self)->Predicate_(); }
  F Predicate_;
};
template <class F>
WaitUntil(F) -> WaitUntil<F>;
template <class T, class C>
  requires std::is_base_of_v<C, T>
WaitUntil(const Handle<T>&, bool (C::*)() const) -> WaitUntil<detail::MemberPredicate<T, C>>;

// Waits while a predicate is true (the same forms as WaitUntil).
template <class F>
WaitUntil<detail::Negated<F>> WaitWhile(F predicate) {
  return WaitUntil<detail::Negated<F>>(detail::Negated<F>{std::move(predicate)});
}
template <class T, class C>
  requires std::is_base_of_v<C, T>
auto WaitWhile(const Handle<T>& target, bool (C::*member)() const) {
  using Inner = detail::MemberPredicate<T, C>;
  return WaitUntil<detail::Negated<Inner>>(detail::Negated<Inner>{Inner(target, member)});
}

// Waits until the object behind a handle is destroyed (reads absent).
class WaitUntilGone {
 public:
  template <class T>
  explicit WaitUntilGone(const Handle<T>& target) : Target_(detail::LifeOf(target)) {}
  bool await_ready() const noexcept { return detail::IsGone(Target_); }
  void await_suspend(std::coroutine_handle<Task::promise_type> h) {
    detail::BeginCheck(*h.promise().State, this, &WaitUntilGone::Check);
  }
  void await_resume() const noexcept {}

 private:
  static bool Check(void* self) { return detail::IsGone(static_cast<WaitUntilGone*>(self)->Target_); }
  std::shared_ptr<LifeToken> Target_;
};

// Waits for the next invoke of an event (or its sink).
template <class Source>
class WaitForEvent;

namespace detail {
template <class Source, class... Args>
class EventAwaiter {
 public:
  explicit EventAwaiter(Source source) : Source_(source) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Task::promise_type> h) {
    TaskState* st = h.promise().State.get();
    // The scheduler ends the subscription before the state goes.
    BeginEventWait(*st, Add([st](Args...) { st->bEventFired = true; }));
  }
  void await_resume() const noexcept {}

 private:
  template <class F>
  Connection Add(F&& fn) {
    if constexpr (std::is_pointer_v<Source>)
      return Source_->Add(std::function<void(Args...)>(std::forward<F>(fn)));
    else
      return Source_.Add(std::function<void(Args...)>(std::forward<F>(fn)));
  }
  Source Source_;  // the event, or a sink (a pointer to it)
};
}  // namespace detail

template <class... Args>
class WaitForEvent<Event<void(Args...)>> : public detail::EventAwaiter<Event<void(Args...)>*, Args...> {
 public:
  explicit WaitForEvent(Event<void(Args...)>& event)
      : detail::EventAwaiter<Event<void(Args...)>*, Args...>(&event) {}
};
template <class... Args>
class WaitForEvent<Sink<void(Args...)>> : public detail::EventAwaiter<Sink<void(Args...)>, Args...> {
 public:
  explicit WaitForEvent(Sink<void(Args...)> sink) : detail::EventAwaiter<Sink<void(Args...)>, Args...>(sink) {}
};
template <class... Args>
WaitForEvent(Event<void(Args...)>&) -> WaitForEvent<Event<void(Args...)>>;
template <class... Args>
WaitForEvent(Sink<void(Args...)>) -> WaitForEvent<Sink<void(Args...)>>;

// Waits for a started task to finish or stop, without owning it.
struct TaskAwaiter {
  std::shared_ptr<detail::TaskState> Target;
  explicit TaskAwaiter(std::shared_ptr<detail::TaskState> target) : Target(std::move(target)) {}
  bool await_ready() const noexcept { return !Target || Target->bDone; }
  void await_suspend(std::coroutine_handle<Task::promise_type> h) {
    auto& st = *h.promise().State;
    st.Awaited = Target;
    st.bOwnsAwaited = false;
    detail::BeginWait(st, detail::WaitKind::Task);
  }
  void await_resume() const noexcept {}
};
inline TaskAwaiter operator co_await(const TaskHandle& t) { return TaskAwaiter{t.State()}; }

}  // namespace engine
