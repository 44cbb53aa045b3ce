#pragma once
// Resumable tasks: C++20 coroutines owned by a component.
//
//   engine::Task Blink() {
//     for (int i = 0; i < 3; ++i) {
//       co_await engine::WaitSeconds(0.5f);          // scaled time
//       Toggle();
//     }
//     co_await engine::NextFrame();
//     co_await engine::WaitSecondsRealtime(1.0f);    // unscaled time
//     co_await engine::WaitUntil([&] { return request.IsDone(); });
//     co_await Other->StartTask(Other->Fade());      // a task of another component
//     co_await Flash();                              // a child task, same owner
//   }
//   StartTask(Blink());
//
// Rules:
// - `StartTask` runs the task at once up to its first wait; later it resumes
//   in the frame loop's task phase, after Update and before LateUpdate.
// - A wait never ends in the frame (task phase) in which it began, except a
//   `WaitUntil` whose predicate is already true, which does not suspend.
// - A task stops when its owner is disabled, deactivated or destroyed, or by
//   `Stop` / `StopAllTasks`: its frame is destroyed without resuming, so the
//   code after its wait never runs and never touches the owner. A task that
//   stops itself (or its owner) while running finishes the current step and
//   is destroyed at its next wait.
// - Awaiting a task (a `TaskHandle`) resumes once that task has finished or
//   stopped. Awaiting a `Task` value starts it as a child owned by the
//   awaiting task's owner.
// - Locals of a task live in its frame; capture handles, not raw pointers,
//   for anything that may be destroyed while the task waits.
// - Compiler caveat (GCC 12): a lambda or braced aggregate written inside a
//   co_await expression is destroyed twice once the task suspends. Inside
//   co_await, use lambdas that capture by reference only (`[&]`, `[this]`),
//   or name the awaiter first:
//     engine::WaitUntil answered([request] { return request->IsDone(); });
//     co_await answered;
//   The engine's own awaiters have constructors and are safe as temporaries.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

struct LifeToken;
class Component;
class Task;

namespace detail {
enum class WaitKind { None, Frame, Seconds, Realtime, Until, Task };

struct TaskState {
  std::coroutine_handle<> Frame;
  std::shared_ptr<LifeToken> Owner;  // the owning component's life
  WaitKind Wait = WaitKind::None;
  uint64_t StartFrame = 0;  // frame in which the current wait began
  double Until = 0.0;
  std::function<bool()> Predicate;
  std::shared_ptr<TaskState> Awaited;
  bool bDone = false;
  bool bRunning = false;
  bool bStopRequested = false;
};

void BeginWait(TaskState& state, WaitKind kind);
std::shared_ptr<TaskState> StartChild(TaskState& parent, Task task);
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
  // Awaiters have constructors: see the compiler caveat above.
  struct ChildAwaiter {
    Task* Child;
    explicit ChildAwaiter(Task* child) : Child(child) {}
    bool await_ready() const noexcept { return !Child->Valid(); }
    void await_suspend(std::coroutine_handle<promise_type> h) {
      auto& st = *h.promise().State;
      st.Awaited = detail::StartChild(st, std::move(*Child));
      detail::BeginWait(st, detail::WaitKind::Task);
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

// Waits until `Predicate` is true; checked once per task phase.
struct WaitUntil {
  std::function<bool()> Predicate;
  explicit WaitUntil(std::function<bool()> p) : Predicate(std::move(p)) {}
  bool await_ready() const { return Predicate(); }
  void await_suspend(std::coroutine_handle<Task::promise_type> h) {
    auto& st = *h.promise().State;
    st.Predicate = std::move(Predicate);
    detail::BeginWait(st, detail::WaitKind::Until);
  }
  void await_resume() const noexcept {}
};

// Waits while `Predicate` is true.
inline WaitUntil WaitWhile(std::function<bool()> p) {
  return WaitUntil([p = std::move(p)] { return !p(); });
}

// Waits for a started task to finish or stop.
struct TaskAwaiter {
  std::shared_ptr<detail::TaskState> Target;
  explicit TaskAwaiter(std::shared_ptr<detail::TaskState> target) : Target(std::move(target)) {}
  bool await_ready() const noexcept { return !Target || Target->bDone; }
  void await_suspend(std::coroutine_handle<Task::promise_type> h) {
    auto& st = *h.promise().State;
    st.Awaited = Target;
    detail::BeginWait(st, detail::WaitKind::Task);
  }
  void await_resume() const noexcept {}
};
inline TaskAwaiter operator co_await(const TaskHandle& t) { return TaskAwaiter{t.State()}; }

}  // namespace engine
