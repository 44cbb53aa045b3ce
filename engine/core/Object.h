#pragma once
// Objects and their lifetime.
//
// Rules:
// - Every engine object (GameObject, Component) shares a `LifeToken` with all
//   handles to it. `Destroy` clears `bAlive` at once, so every handle reads
//   the object as absent from that moment; the memory lives on until the end
//   of the frame (or until `DestroyImmediate`), when `Ptr` is cleared.
// - Code that keeps an object past the current call, or across a co_await,
//   keeps a `Handle<T>` (engine/core/Handle.h), never a raw pointer.
// - Death callbacks run once, when the object is marked destroyed; scoped
//   event subscriptions use them to end with their owner.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Object;
namespace detail {
struct TaskState;
}

struct LifeToken {
  Object* Ptr = nullptr;  // null once the memory is released
  bool bAlive = true;     // false from the moment of Destroy
  uint64_t NextCallbackId = 1;
  std::vector<std::pair<uint64_t, std::function<void()>>> OnDeath;
  // Heads of this owner's tasks and delayed calls, kept by the scheduler
  // (engine/loop/Scheduler.h) so that stopping them never searches.
  detail::TaskState* FirstTask = nullptr;
  uint32_t FirstInvoke = UINT32_MAX;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // A GameObject's own name; a component answers with its object's name.
  virtual const std::string& Name() const { return Name_; }
  virtual void SetName(std::string name) { Name_ = std::move(name); }
  // Unique until ResetEngine, which starts the count again (a new run makes
  // the same ids in the same order).
  uint64_t InstanceId() const { return Id_; }
  // False from the moment the object is destroyed.
  bool IsAlive() const { return Life_->bAlive; }
  const std::shared_ptr<LifeToken>& Life() const { return Life_; }

  // Runs `fn` once when this object is destroyed; returns an id for removal.
  uint64_t AddDeathCallback(std::function<void()> fn);
  void RemoveDeathCallback(uint64_t id);

  // Finds a live object by instance id (nullptr when absent).
  static Object* FindByInstanceId(uint64_t id);

 protected:
  std::string Name_;

 private:
  friend class World;
  // Marks the object destroyed and runs its death callbacks.
  void MarkDead();

  // Instance ids start again from 1 (a new run, once every object is gone).
  static void RestartInstanceIds();

  std::shared_ptr<LifeToken> Life_;
  uint64_t Id_ = 0;
  size_t PendingSlot_ = static_cast<size_t>(-1);  // slot in the world's end-of-frame queue
};

// True for a non-null object that has not been destroyed.
inline bool IsAlive(const Object* object) { return object && object->IsAlive(); }

}  // namespace engine
