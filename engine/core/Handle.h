#pragma once
// A weak reference to an engine object that reads as absent (null) from the
// moment the object is destroyed, through every copy at once.
//
//   Handle<Health> target = enemy->GetComponent<Health>();
//   ...
//   if (Health* h = target.Get()) h->Damage(5);   // or: if (target) target->Damage(5);
#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/CastCache.h"
#include "engine/core/Object.h"

namespace engine {

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* object) {
    if (const Object* o = object ? ToObject(object) : nullptr) Life_ = o->Life();
  }
  template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
  Handle(const Handle<U>& other) : Handle(other.Get()) {}

  // The object, or nullptr once destroyed.
  T* Get() const {
    if (!Life_ || !Life_->bAlive || !Life_->Ptr) return nullptr;
    if constexpr (std::is_base_of_v<Object, T>)
      return static_cast<T*>(Life_->Ptr);
    else
      return detail::CachedCast<T>(Life_->Ptr);
  }
  explicit operator bool() const { return Get() != nullptr; }
  // Whether this is a handle to `object`, dead or alive, in one comparison:
  // for a live object, the same answer as Get() == &object.
  bool Refers(const Object& object) const { return Life_ == object.Life(); }
  T* operator->() const {
    T* p = Get();
    assert(p && "dereferenced an absent handle");
    return p;
  }
  T& operator*() const { return *operator->(); }
  void Reset() { Life_.reset(); }

  // Same object (both absent handles compare equal).
  friend bool operator==(const Handle& a, const Handle& b) {
    return a.Get() == b.Get();
  }
  friend bool operator==(const Handle& a, std::nullptr_t) { return !a; }

 private:
  static const Object* ToObject(T* p) {
    if constexpr (std::is_base_of_v<Object, T>)
      return p;
    else
      return dynamic_cast<const Object*>(p);
  }
  std::shared_ptr<LifeToken> Life_;
};

}  // namespace engine
