#pragma once
// GameObject: a named node of the scene tree with a Transform and components.
//
// Rules:
// - Objects are made with `GameObject::Create` (or by loading a scene or
//   instantiating a template) and owned by the world; destroy them with
//   `Destroy` (end of frame) or `DestroyImmediate` (engine/core/World.h).
// - Layer is 0..31; a bad layer is refused with an error.
// - `ActiveSelf` is the object's own flag; `ActiveInHierarchy` is true when it
//   and every ancestor are active. Only components of objects active in the
//   hierarchy receive callbacks.
// - Component queries skip destroyed components; type queries use
//   dynamic_cast (remembered per dynamic type, engine/core/CastCache.h), so
//   an interface type finds every component implementing it.
//   "InChildren" and "InParent" queries include the object itself; they skip
//   inactive objects unless `bIncludeInactive` (an inactive object's
//   components are found on the object itself by GetComponent).
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/CastCache.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Scene;

class GameObject final : public Object {
 public:
  // A new active root object in the active scene.
  static GameObject* Create(std::string name = "GameObject");
  ~GameObject() override;

  Transform& GetTransform() { return Transform_; }
  const Transform& GetTransform() const { return Transform_; }
  Scene& GetScene() const { return *Scene_; }

  const std::string& Tag() const { return Tag_; }
  void SetTag(std::string tag) { Tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return Tag_ == tag; }
  int Layer() const { return Layer_; }
  void SetLayer(int layer);

  bool ActiveSelf() const { return bActiveSelf_; }
  bool ActiveInHierarchy() const { return bActiveInHierarchy_; }
  void SetActive(bool bActive);

  // Constructs T, attaches it and runs its creation callback (and its enable
  // callback when the object is active) before returning.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    T* c = new T(std::forward<Args>(args)...);
    return AttachAndCreate(c) ? c : nullptr;
  }
  // Adds a component by its registered type name; nullptr (and an error) for
  // an unknown name.
  Component* AddComponent(std::string_view typeName);

  template <class T>
  T* GetComponent() const {
    for (Component* c : Components_)
      if (T* t = Cast<T>(c)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (Component* c : Components_)
      if (T* t = Cast<T>(c)) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool bIncludeInactive = false) const {
    T* found = nullptr;
    Walk(bIncludeInactive, [&](Component* c) { return (found = Cast<T>(c)) != nullptr; });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool bIncludeInactive = false) const {
    std::vector<T*> out;
    Walk(bIncludeInactive, [&](Component* c) {
      if (T* t = Cast<T>(c)) out.push_back(t);
      return false;
    });
    return out;
  }
  template <class T>
  T* GetComponentInParent(bool bIncludeInactive = false) const {
    for (const Transform* t = &Transform_; t; t = t->Parent()) {
      const GameObject& go = t->GetGameObject();
      if (!bIncludeInactive && !go.ActiveInHierarchy()) continue;
      if (T* c = go.GetComponent<T>()) return c;
    }
    return nullptr;
  }
  // Every attached component, destroyed ones included until the end of frame.
  const std::vector<Component*>& Components() const { return Components_; }

  // First live object with this name / tag in the loaded scenes (active ones
  // only unless `bIncludeInactive`).
  static GameObject* Find(std::string_view name, bool bIncludeInactive = false);
  static GameObject* FindWithTag(std::string_view tag);

 private:
  friend class World;
  friend class Transform;
  friend class Scene;
  explicit GameObject(std::string name);

  // A template on the component's type too, so that the alive check reads
  // Component (incomplete here) where the query is used, inline.
  template <class T, class C>
  static T* Cast(C* c) {
    if (!c || !c->IsAlive()) return nullptr;
    return detail::CachedCast<T>(c);
  }
  // Depth-first over this object and its descendants; `visit` returns true to stop.
  template <class F>
  bool Walk(bool bIncludeInactive, F&& visit) const {
    if (!IsAlive() || (!bIncludeInactive && !bActiveInHierarchy_)) return false;
    for (Component* c : Components_)
      if (visit(c)) return true;
    for (Transform* child : Transform_.Children())
      if (child->GetGameObject().Walk(bIncludeInactive, visit)) return true;
    return false;
  }
  // Deletes `c` and returns false when this object is destroyed.
  bool AttachAndCreate(Component* c);

  Transform Transform_{*this};
  Scene* Scene_ = nullptr;
  std::string Tag_ = "Untagged";
  int Layer_ = 0;
  bool bActiveSelf_ = true;
  bool bActiveInHierarchy_ = true;
  bool bReleasing_ = false;  // its memory is being released (DestroyImmediate, end of frame)
  size_t RootSlot_ = static_cast<size_t>(-1);  // slot among its scene's roots
  std::vector<Component*> Components_;
};

// Root objects of every loaded scene (the DontDestroyOnLoad scene last).
std::vector<GameObject*> AllRootObjects();

// First live component of type T in the loaded scenes (depth-first, scene
// order; active objects only unless `bIncludeInactive`).
template <class T>
T* FindFirstObjectOfType(bool bIncludeInactive = false) {
  for (GameObject* root : AllRootObjects())
    if (T* c = root->GetComponentInChildren<T>(bIncludeInactive)) return c;
  return nullptr;
}
// Every live component of type T in the loaded scenes.
template <class T>
std::vector<T*> FindObjectsOfType(bool bIncludeInactive = false) {
  std::vector<T*> out;
  for (GameObject* root : AllRootObjects())
    for (T* c : root->GetComponentsInChildren<T>(bIncludeInactive)) out.push_back(c);
  return out;
}

}  // namespace engine
