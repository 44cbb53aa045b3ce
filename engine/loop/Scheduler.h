#pragma once
// Engine-internal: the owner of every running task and delayed call.
// Game code uses Component::StartTask / Invoke instead.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/loop/Task.h"

namespace engine {

class Component;

class Scheduler {
 public:
  static Scheduler& Get();

  std::shared_ptr<detail::TaskState> Start(Task task, Component& owner);
  void Stop(detail::TaskState& state);
  void StopOwnedBy(const LifeToken* owner);
  void StepTasks();

  uint64_t AddInvoke(const Component& owner, std::function<void()> fn, float delay, float interval);
  void CancelInvoke(const LifeToken* owner, uint64_t id);
  void CancelInvokesOf(const LifeToken* owner);
  bool HasInvokes(const LifeToken* owner) const;
  void StepInvokes();

  // Destroys every task frame and drops every delayed call.
  void Clear();
  size_t TaskCount() const;

 private:
  void Resume(detail::TaskState& state);
  void Finish(detail::TaskState& state);

  struct Delayed {
    uint64_t Id = 0;
    std::shared_ptr<LifeToken> Owner;
    double Due = 0.0;
    float Interval = -1.0f;  // negative: once
    // Shared: the call runs from a reference of its own (the list may grow
    // while it runs) without copying the function every time it is due.
    std::shared_ptr<const std::function<void()>> Fn;
    bool bCancelled = false;
  };
  std::vector<std::shared_ptr<detail::TaskState>> Tasks_;
  std::vector<Delayed> Invokes_;
  uint64_t NextInvokeId_ = 1;
  int StepDepth_ = 0;
};

}  // namespace engine
