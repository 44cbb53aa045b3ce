/*
 * Creates scene objects, changes their layer and active state, adds components and searches by
 * name or tag. Both AddComponent forms end in AttachAndCreate, which hands the component to the
 * world. The searches start at AllRootObjects and descend through each Transform's children.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(std::string name) { Name_ = std::move(name); }
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) { return World::Get().NewObject(std::move(name)); }

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Error("Layer must be in 0..31", this);
    return;
  }
  if (Layer_ != layer) GetTransform().NotifyWatcher();
  Layer_ = layer;
}

void GameObject::SetActive(bool bActive) {
  // Setting the same value again does nothing, so RefreshActive runs only on a real change, after
  // the new flag is stored.
  if (bActiveSelf_ == bActive) return;
  bActiveSelf_ = bActive;
  if (bActive && Transform_.IsWatchedPoint()) Transform_.TouchPoint();
  World::Get().RefreshActive(*this);
}

bool GameObject::AttachAndCreate(Component* c) {
  if (!IsAlive()) {
    Log::Error("Cannot add a component to a destroyed object", this);
    // Takes ownership even on failure: the caller's pointer is dangling once this returns false,
    // which is why AddComponent then returns nullptr.
    delete c;
    return false;
  }
  World& world = World::Get();
  world.Attach(*this, c);
  world.RunCreate(*c);
  return true;
}

Component* GameObject::AddComponent(std::string_view typeName) {
  const ComponentType* type = ComponentRegistry::Get().Find(typeName);
  if (!type) {
    Log::Error("Unknown component type '" + std::string(typeName) + "'", this);
    return nullptr;
  }
  Component* c = type->Create();
  return AttachAndCreate(c) ? c : nullptr;
}

GameObject* GameObject::Find(std::string_view name, bool bIncludeInactive) {
  GameObject* found = nullptr;
  for (GameObject* root : AllRootObjects()) {
    std::vector<const GameObject*> stack{root};
    while (!stack.empty()) {
      const GameObject* go = stack.back();
      stack.pop_back();
      // Skipping happens before the children are pushed, so a dead or excluded object hides its
      // whole subtree.
      if (!go->IsAlive() || (!bIncludeInactive && !go->ActiveInHierarchy())) continue;
      if (go->Name() == name) return const_cast<GameObject*>(go);
      const auto& children = go->GetTransform().Children();
      // Pushed in reverse so the first child is popped first: children A, B go on as B, A, and A's
      // descendants are searched before B.
      for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->GetGameObject());
    }
  }
  return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  for (GameObject* root : AllRootObjects()) {
    std::vector<const GameObject*> stack{root};
    while (!stack.empty()) {
      const GameObject* go = stack.back();
      stack.pop_back();
      if (!go->IsAlive() || !go->ActiveInHierarchy()) continue;
      if (go->CompareTag(tag)) return const_cast<GameObject*>(go);
      const auto& children = go->GetTransform().Children();
      for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->GetGameObject());
    }
  }
  return nullptr;
}

}  // namespace engine
