/*
 * Forwards a component's requests to the World, which handles enabling and update phases, and to
 * the Scheduler, which runs tasks and invokes. Scheduled work is tied to its component, by
 * reference when added and by its Life() pointer when stopped, cancelled or queried.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/loop/Scheduler.h"

namespace engine {

Component::~Component() = default;

void Component::SetEnabled(bool bEnabled) { World::Get().SetComponentEnabled(*this, bEnabled); }

// Reached only by a type without an override of its own: the phase has
// nothing to call on this component again.
void Component::FixedUpdate() { World::Get().LeavePhase(*this, World::EPhase::FixedUpdate); }
void Component::Update() { World::Get().LeavePhase(*this, World::EPhase::Update); }
void Component::LateUpdate() { World::Get().LeavePhase(*this, World::EPhase::LateUpdate); }

TaskHandle Component::StartTask(Task task) {
  if (!IsActiveAndEnabled()) {
    Log::Error("Cannot start a task on an inactive or destroyed component", this);
    return {};
  }
  // The task is started with this component as owner, which is how StopAllTasks can find it later.
  return TaskHandle(Scheduler::Get().Start(std::move(task), *this));
}

void Component::StopAllTasks() { Scheduler::Get().StopOwnedBy(Life().get()); }

InvokeId Component::Invoke(std::function<void()> fn, float seconds) {
  // Being alive is enough here, so a disabled component can still schedule calls, unlike
  // StartTask. An id of 0 means nothing was scheduled.
  if (!IsAlive()) return 0;
  return Scheduler::Get().AddInvoke(*this, std::move(fn), seconds, -1.0f);
}

InvokeId Component::InvokeRepeating(std::function<void()> fn, float delay, float interval) {
  if (!IsAlive()) return 0;
  // Invoke passes -1 as its interval for a single call; raising negative intervals to 0 keeps a
  // repeat from arriving with such a value.
  return Scheduler::Get().AddInvoke(*this, std::move(fn), delay, interval < 0.0f ? 0.0f : interval);
}

void Component::CancelInvoke(InvokeId id) { Scheduler::Get().CancelInvoke(Life().get(), id); }
void Component::CancelInvokes() { Scheduler::Get().CancelInvokesOf(Life().get()); }
bool Component::IsInvoking() const { return Scheduler::Get().HasInvokes(Life().get()); }

}  // namespace engine
