#pragma once
// AManager<T>: the base of the game's single-instance manager components.
//
// Rules:
// - One live instance per T, kept in `Instance` as a handle, so an instance
//   whose object was destroyed (by Destroy, a scene change, anything) reads
//   as absent at once.
// - Registration runs in the creation callback (inside AddComponent, or when
//   a scene or template holding the manager is built): the first instance
//   runs InternalInit (DontDOnLoad, then Init) and only then becomes
//   `Instance`, so Init must not use I() or Exist(). A second instance
//   destroys its own object and logs "Two singletons at a time!" with the
//   registered instance's object as context.
// - I() makes an instance on demand: a new root object named after T's
//   simple type name ("Game", "TheObjectPool") with a T added to it.
// - A derived class that overrides OnCreate must call AManager<T>::OnCreate.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/core/World.h"

namespace game {

template <class T>
class AManager : public engine::Component {
 public:
  // The instance, made first when absent.
  static T* I() {
    if (!Instance) Create();
    return Instance.Get();
  }
  // True while an instance is registered; never makes one.
  static bool Exist() { return static_cast<bool>(Instance); }
  // Destroys the instance's object (now when `immediate`, else at the end of
  // the frame); the instance is absent afterwards in every case.
  static void Destroy(bool immediate) {
    if (T* instance = Instance.Get()) {
      engine::GameObject* go = &instance->GetGameObject();
      if (immediate)
        engine::DestroyImmediate(go);
      else
        engine::Destroy(go);
    }
    Instance = nullptr;
  }

  // Plain end-of-frame destruction of any object. Without it, `Destroy(obj)`
  // inside a manager would silently pick Destroy(bool) and destroy the manager.
  static void Destroy(engine::Object* object) { engine::Destroy(object); }

  // Whether the instance's object survives scene loads.
  virtual bool DontDOnLoad() const { return false; }
  virtual void StartUp() {}

  bool bInitialized = false;

 protected:
  static inline engine::Handle<T> Instance;

  virtual void Init() {}

  static void Create() {
    engine::GameObject* go = engine::GameObject::Create(engine::SimpleTypeName<T>());
    T* component = go->AddComponent<T>();
    Instance = component;
  }

  void InternalInit() {
    if (DontDOnLoad()) engine::DontDestroyOnLoad(&GetGameObject());
    Init();
    bInitialized = true;
  }

  void OnCreate() override {
    T* self = static_cast<T*>(this);
    if (!Instance) {
      if (!bInitialized) InternalInit();
      Instance = self;
    } else if (Instance.Get() != self) {
      engine::Destroy(&GetGameObject());
      engine::Log::Error("Two singletons at a time!", &Instance->GetGameObject());
    }
  }
};

}  // namespace game
