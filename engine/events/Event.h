#pragma once
// Multicast events, typed by signature, e.g. `Event<void(int, float)>`.
//
// Rules:
// - Subscribers run in subscription order.
// - Remove by identity: the `Connection` that `Add` returned, the same
//   (object, member function) pair, or the same free function.
// - Changing the list while invoked is safe: a subscriber removed during an
//   invoke is not called afterwards in it (a subscriber may remove itself), one
//   added during an invoke is first called by the next invoke. The event
//   itself may be destroyed by a subscriber; the invoke then stops.
// - Owned subscriptions (`Add(owner, fn)`, and `Add(obj, &C::Method)` when
//   C is an engine Object) end when the owner is destroyed.
// - `ScopedConnection` removes its subscription when it goes out of scope.
// - Publisher/subscriber split: the owner keeps the `Event` and invokes it;
//   it hands out `Sink()` so others can only add and remove.
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

namespace detail {
// Identity of a subscriber that is not a plain lambda.
struct SubscriberKey {
  const void* Target = nullptr;
  unsigned char Method[2 * sizeof(void*)] = {};
  bool bSet = false;
  bool operator==(const SubscriberKey& o) const {
    return bSet && o.bSet && Target == o.Target && std::memcmp(Method, o.Method, sizeof(Method)) == 0;
  }
};

struct EventStateBase {
  virtual ~EventStateBase() = default;
  virtual void Remove(uint64_t id) = 0;
};
}  // namespace detail

// A subscription's identity. Copyable; `Disconnect` is idempotent and safe
// after the event is gone.
class Connection {
 public:
  Connection() = default;
  Connection(std::weak_ptr<detail::EventStateBase> state, uint64_t id) : State_(std::move(state)), Id_(id) {}
  void Disconnect() {
    if (auto s = State_.lock()) s->Remove(Id_);
    State_.reset();
  }
  bool Connected() const { return !State_.expired() && Id_ != 0; }
  uint64_t Id() const { return Id_; }

 private:
  std::weak_ptr<detail::EventStateBase> State_;
  uint64_t Id_ = 0;
};

// Disconnects on destruction. Move-only.
class ScopedConnection {
 public:
  ScopedConnection() = default;
  ScopedConnection(Connection c) : C_(std::move(c)) {}
  ScopedConnection(ScopedConnection&& o) noexcept : C_(std::exchange(o.C_, {})) {}
  ScopedConnection& operator=(ScopedConnection&& o) noexcept {
    if (this != &o) {
      C_.Disconnect();
      C_ = std::exchange(o.C_, {});
    }
    return *this;
  }
  ~ScopedConnection() { C_.Disconnect(); }
  void Disconnect() { C_.Disconnect(); }
  Connection Release() { return std::exchange(C_, {}); }

 private:
  Connection C_;
};

template <class Signature>
class Event;
template <class Signature>
class Sink;

template <class... Args>
class Event<void(Args...)> {
  struct Entry {
    uint64_t Id = 0;
    // On the heap: the list may move while it runs.
    std::unique_ptr<const std::function<void(Args...)>> Fn;
    detail::SubscriberKey Key;
    std::shared_ptr<LifeToken> Owner;  // set for owned subscriptions
    uint64_t DeathId = 0;
    // Invokes running it now: a removal then leaves its function (and what
    // it captured) to the last of them, which drops it as the call returns.
    int Running = 0;
    bool bRemoved = false;
  };
  struct State final : detail::EventStateBase {
    std::vector<Entry> Entries;
    uint64_t NextId = 1;
    int Depth = 0;  // nested invokes in progress
    bool bDirty = false;
    bool bEventGone = false;  // the Event was destroyed (invokes may still hold the state)
    // Set when the Event goes while invoked: the outermost invoke lets go of
    // the state as it returns. Invokes hold no reference of their own (one
    // per call would be an atomic add and subtract).
    std::shared_ptr<State> KeptByInvoke;
    void Remove(uint64_t id) override {
      for (auto& e : Entries)
        if (e.Id == id && !e.bRemoved) {
          MarkRemoved(e);
          break;
        }
      Compact();
    }
    void MarkRemoved(Entry& e) {
      e.bRemoved = true;
      if (e.Owner && e.DeathId && e.Owner->bAlive && e.Owner->Ptr) e.Owner->Ptr->RemoveDeathCallback(e.DeathId);
      e.Owner.reset();
      if (e.Running == 0) e.Fn.reset();
      bDirty = true;
    }
    void Compact() {
      if (Depth > 0 || !bDirty) return;
      std::erase_if(Entries, [](const Entry& e) { return e.bRemoved; });
      bDirty = false;
    }
    ~State() override {
      for (auto& e : Entries)
        if (!e.bRemoved && e.Owner && e.DeathId && e.Owner->bAlive && e.Owner->Ptr)
          e.Owner->Ptr->RemoveDeathCallback(e.DeathId);
    }
  };

 public:
  using Function = std::function<void(Args...)>;

  Event() = default;
  ~Event() {
    S_->bEventGone = true;
    if (S_->Depth > 0) {
      State& s = *S_;
      s.KeptByInvoke = std::move(S_);
    }
  }
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // A plain subscriber; remove it with the returned connection.
  Connection Add(Function fn) { return Push(std::move(fn), {}, nullptr); }
  // A free function; removable by the same pointer.
  Connection Add(void (*fn)(Args...)) {
    detail::SubscriberKey key;
    key.Target = reinterpret_cast<const void*>(fn);
    key.bSet = true;
    return Push(fn, key, nullptr);
  }
  // A member function; removable by the same pair. Owned by `obj` when C is
  // an engine Object.
  template <class C>
  Connection Add(C* obj, void (C::*method)(Args...)) {
    auto key = MemberKey(obj, method);
    std::shared_ptr<LifeToken> owner;
    if constexpr (std::is_base_of_v<Object, C>) owner = obj->Life();
    return Push([obj, method](Args... a) { (obj->*method)(a...); }, key, std::move(owner));
  }
  // A subscriber that ends when `owner` is destroyed.
  template <class F>
    requires std::is_invocable_v<F&, Args...>
  Connection Add(const Object* owner, F&& fn) {
    return Push(Function(std::forward<F>(fn)), {}, owner ? owner->Life() : nullptr);
  }

  void Remove(const Connection& c) { S_->Remove(c.Id()); }
  void Remove(void (*fn)(Args...)) {
    detail::SubscriberKey key;
    key.Target = reinterpret_cast<const void*>(fn);
    key.bSet = true;
    RemoveKey(key);
  }
  template <class C>
  void Remove(C* obj, void (C::*method)(Args...)) {
    RemoveKey(MemberKey(obj, method));
  }
  void Clear() {
    for (auto& e : S_->Entries)
      if (!e.bRemoved) S_->MarkRemoved(e);
    S_->Compact();
  }

  // Live subscribers (removed ones not counted).
  int Count() const {
    int n = 0;
    for (auto& e : S_->Entries)
      if (!e.bRemoved && (!e.Owner || e.Owner->bAlive)) ++n;
    return n;
  }
  bool Empty() const { return Count() == 0; }

  void Invoke(Args... args) {
    State* s = S_.get();  // outlives the event while Depth > 0
    ++s->Depth;
    const size_t n = s->Entries.size();
    for (size_t i = 0; i < n; ++i) {
      Entry& e = s->Entries[i];
      if (e.bRemoved) continue;
      if (e.Owner && !e.Owner->bAlive) {
        s->MarkRemoved(e);
        continue;
      }
      ++e.Running;
      const Function& fn = *e.Fn;  // stays put when the list grows
      fn(args...);
      Entry& after = s->Entries[i];  // the list may have moved
      if (--after.Running == 0 && after.bRemoved) after.Fn.reset();
      // The event was destroyed (by this subscriber or a nested invoke's).
      if (s->bEventGone) break;
    }
    --s->Depth;
    s->Compact();
    if (s->Depth == 0 && s->KeptByInvoke) {
      std::shared_ptr<State> last = std::move(s->KeptByInvoke);  // frees the state
    }
  }
  void operator()(Args... args) { Invoke(args...); }

  Sink<void(Args...)> GetSink() { return Sink<void(Args...)>(*this); }

 private:
  template <class C, class M>
  static detail::SubscriberKey MemberKey(C* obj, M method) {
    static_assert(sizeof(M) <= sizeof(detail::SubscriberKey::Method));
    detail::SubscriberKey key;
    key.Target = obj;
    std::memcpy(key.Method, &method, sizeof(M));
    key.bSet = true;
    return key;
  }
  void RemoveKey(const detail::SubscriberKey& key) {
    for (auto& e : S_->Entries)
      if (!e.bRemoved && e.Key == key) {
        S_->MarkRemoved(e);
        break;
      }
    S_->Compact();
  }
  Connection Push(Function fn, detail::SubscriberKey key, std::shared_ptr<LifeToken> owner) {
    if (owner && (!owner->bAlive || !owner->Ptr)) return {};
    Entry e;
    e.Id = S_->NextId++;
    e.Fn = std::make_unique<const Function>(std::move(fn));
    e.Key = key;
    if (owner) {
      std::weak_ptr<State> weak = S_;
      uint64_t id = e.Id;
      e.DeathId = owner->Ptr->AddDeathCallback([weak, id] {
        if (auto s = weak.lock()) {
          for (auto& x : s->Entries)
            if (x.Id == id && !x.bRemoved) {
              x.DeathId = 0;  // the object is running its callbacks now
              s->MarkRemoved(x);
            }
          s->Compact();
        }
      });
      e.Owner = std::move(owner);
    }
    S_->Entries.push_back(std::move(e));
    return Connection(S_, S_->Entries.back().Id);
  }

  std::shared_ptr<State> S_ = std::make_shared<State>();
};

// The subscriber side of an event: add and remove, no invoke.
template <class... Args>
class Sink<void(Args...)> {
 public:
  explicit Sink(Event<void(Args...)>& e) : E_(&e) {}
  template <class... A>
  Connection Add(A&&... a) {
    return E_->Add(std::forward<A>(a)...);
  }
  template <class... A>
  void Remove(A&&... a) {
    E_->Remove(std::forward<A>(a)...);
  }

 private:
  Event<void(Args...)>* E_;
};

}  // namespace engine
