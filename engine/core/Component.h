#pragma once
// Component: a behaviour attached to a GameObject.
//
// Lifecycle, in this order (each callback at most once unless noted):
//   1. OnCreate    inside AddComponent (or, for loaded scenes and templates,
//                  after every object of the file exists and every field is
//                  set), whether or not the object is active.
//   2. OnEnable    right after OnCreate when the component is enabled and its
//                  object active in the hierarchy; again on every later
//                  disabled -> enabled change (SetEnabled, SetActive, SetParent).
//   3. Start       once, before the component's first FixedUpdate or Update:
//                  at the start of the next fixed step or update phase in
//                  which it is enabled and active. A component added during
//                  a frame's update phase starts in the next phase that runs.
//   4. FixedUpdate 0..n times per frame (fixed steps), then the physics hook.
//      Update      once per frame.
//      (tasks and delayed calls run here)
//      LateUpdate  once per frame.
//      Only for started, enabled, active, not destroyed components; a
//      component added during a phase is not called in that phase.
//      The base hooks are empty: a component whose type does not override
//      one leaves that phase's list the first time it is called there, so
//      the passes walk only components with work to do. An override
//      therefore never calls Component::Update (or FixedUpdate, LateUpdate).
//   5. OnDisable   on every enabled -> disabled change, and before OnDestroy
//                  when it was enabled.
//   6. OnDestroy   once. `Destroy` marks the component (or object) dead at
//                  once - every handle reads it as absent, it gets no more
//                  callbacks, its tasks stop - and runs OnDisable/OnDestroy at
//                  the end of the frame, then frees it. `DestroyImmediate`
//                  does all of that at once (never call it on an object whose
//                  callback is running).
// Tasks stop when their owner is disabled, deactivated or destroyed; delayed
// calls (Invoke) are cancelled when their owner is destroyed. Scoped event
// subscriptions (Listen) end when their owner is destroyed.
//
// Editor-set fields are declared once per type with a `Reflect` member
// template and the type is registered by name (engine/core/ComponentRegistry.h):
//
//   class SpriteRenderer : public engine::Component {
//    public:
//     std::string Sprite;
//     engine::Color Tint;
//     int Order = 0;
//     template <class A> void Reflect(A& a) {
//       a.Field("Sprite", Sprite);
//       a.Field("Color", Tint);
//       a.Field("Order", Order);
//     }
//   };
// A derived type that adds fields calls its base first:
//   template <class A> void Reflect(A& a) { SpriteRenderer::Reflect(a); a.Field("Speed", Speed); }
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/loop/Task.h"

namespace engine {

using InvokeId = uint64_t;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& GetGameObject() const { return *Owner_; }
  Transform& GetTransform() const { return Owner_->GetTransform(); }
  const std::string& Name() const override { return Owner_ ? Owner_->Name() : Name_; }
  void SetName(std::string name) override { if (Owner_) Owner_->SetName(std::move(name)); }

  bool Enabled() const { return bEnabled_; }
  void SetEnabled(bool bEnabled);
  // Enabled, object active in the hierarchy, and not destroyed.
  bool IsActiveAndEnabled() const {
    return IsAlive() && bEnabled_ && Owner_ && Owner_->IsAlive() && Owner_->ActiveInHierarchy();
  }

  template <class T> T* GetComponent() const { return Owner_->GetComponent<T>(); }
  template <class T> std::vector<T*> GetComponents() const { return Owner_->GetComponents<T>(); }
  template <class T> T* GetComponentInChildren(bool bIncludeInactive = false) const {
    return Owner_->GetComponentInChildren<T>(bIncludeInactive);
  }
  template <class T> T* GetComponentInParent(bool bIncludeInactive = false) const {
    return Owner_->GetComponentInParent<T>(bIncludeInactive);
  }

  // Runs `task` up to its first wait, then from the frame loop. Logs an error
  // and returns an empty handle when this component is not active and enabled.
  TaskHandle StartTask(Task task);
  void StopAllTasks();

  // Calls `fn` after `seconds` of scaled time, owned by this component.
  InvokeId Invoke(std::function<void()> fn, float seconds);
  // Calls a member function of this component: Invoke(&Door::Close, 2.0f).
  template <class C>
    requires std::is_base_of_v<Component, C>
  InvokeId Invoke(void (C::*method)(), float seconds) {
    C* self = static_cast<C*>(this);
    return Invoke([self, method] { (self->*method)(); }, seconds);
  }
  // Calls `fn` after `delay`, then every `interval` seconds.
  InvokeId InvokeRepeating(std::function<void()> fn, float delay, float interval);
  void CancelInvoke(InvokeId id);
  void CancelInvokes();
  bool IsInvoking() const;

  // Subscribes to an event for as long as this component lives:
  //   Listen(health->OnDied, [this](int id) { ... });
  template <class EventT, class F>
  auto Listen(EventT& event, F&& fn) {
    return event.Add(this, std::forward<F>(fn));
  }

 protected:
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // Empty; see the lifecycle above for what reaching them means.
  virtual void FixedUpdate();
  virtual void Update();
  virtual void LateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class World;
  friend class GameObject;

  GameObject* Owner_ = nullptr;
  // Slots in the world's per-phase lists.
  size_t FixedSlot_ = static_cast<size_t>(-1);
  size_t UpdateSlot_ = static_cast<size_t>(-1);
  size_t LateSlot_ = static_cast<size_t>(-1);
  size_t StartSlot_ = static_cast<size_t>(-1);      // slot in the world's pending starts
  bool bEnabled_ = true;
  bool bCreated_ = false;
  bool bStarted_ = false;
  bool bEnabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool bDestroyCalled_ = false;
};

}  // namespace engine
