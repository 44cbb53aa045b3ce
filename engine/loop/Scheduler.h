#pragma once
// Engine-internal: the owner of every running task and delayed call.
// Game code uses Component::StartTask / Invoke instead.
//
// - Tasks and delayed calls are listed twice: once in start order (the order
//   the frame loop runs them in) and once per owner, through the owner's
//   LifeToken. Stopping an owner's tasks or cancelling its calls visits only
//   those; an owner with none costs a pointer test.
// - Leaving the start-order lists is O(1): a finished task or a freed call
//   leaves a tombstone that the next step of that list compacts.
// - A delayed call's id holds its slot and the slot's generation, so cancel
//   by id finds it at once and a stale id matches nothing.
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

  // Runs `task` up to its first wait; `parent` owns it when set.
  std::shared_ptr<detail::TaskState> Start(Task task, Component& owner, detail::TaskState* parent = nullptr);
  void Stop(detail::TaskState& state);
  void StopOwnedBy(LifeToken* owner);
  void StepTasks();

  uint64_t AddInvoke(const Component& owner, std::function<void()> fn, float delay, float interval);
  void CancelInvoke(LifeToken* owner, uint64_t id);
  void CancelInvokesOf(LifeToken* owner);
  bool HasInvokes(const LifeToken* owner) const;
  void StepInvokes();

  // Destroys every task frame and drops every delayed call.
  void Clear();
  size_t TaskCount() const;
  size_t InvokeCount() const;

 private:
  static constexpr uint32_t kNone = UINT32_MAX;

  struct Delayed {
    std::shared_ptr<LifeToken> Owner;  // null: a free slot
    std::function<void()> Fn;          // empty while it runs
    double Due = 0.0;
    float Interval = -1.0f;  // negative: once
    uint32_t Generation = 1;
    uint32_t OwnerPrev = kNone;
    uint32_t OwnerNext = kNone;
  };

  void Resume(detail::TaskState& state);
  void Finish(detail::TaskState& state);
  void FinishStoppedAncestors(detail::TaskState* parent);
  void Link(detail::TaskState& state);
  void Unlink(detail::TaskState& state);
  void FreeInvoke(uint32_t slot);
  static uint64_t InvokeKey(uint32_t slot, uint32_t generation) {
    return (static_cast<uint64_t>(generation) << 32) | slot;
  }

  std::vector<std::shared_ptr<detail::TaskState>> Tasks_;  // start order; finished ones until compacted
  std::vector<Delayed> Invokes_;                           // slots
  std::vector<uint32_t> FreeInvokes_;
  std::vector<uint64_t> InvokeOrder_;  // keys in the order added; stale ones until compacted
  int StepDepth_ = 0;
  size_t FinishedTasks_ = 0;  // tombstones in Tasks_
  bool bStaleInvokes_ = false;
};

}  // namespace engine
