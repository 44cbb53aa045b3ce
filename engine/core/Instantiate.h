#pragma once
// Deep copies of templates and live objects.
//
// Rules:
// - A copy has every registered component of the original subtree with its
//   fields; references between objects and components inside the subtree
//   point into the copy, references to anything outside keep their target.
// - Components of unregistered types cannot be copied: they are skipped with
//   an error.
// - The copy's components run OnCreate/OnEnable after the whole copy exists
//   and every field is set.
// - Without a parent the copy is a root of the active scene.
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

GameObject* Instantiate(GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(GameObject& original, Vec3 position, float rotation, Transform* parent = nullptr);
// A copy of the template's single root; nullptr (and an error) when the
// template cannot be found or read.
GameObject* Instantiate(std::string_view templateName, Transform* parent = nullptr);
GameObject* Instantiate(std::string_view templateName, Vec3 position, float rotation, Transform* parent = nullptr);

// A copy of the component's object; returns the copy's counterpart of it.
template <class T>
  requires std::is_base_of_v<Component, T>
T* Instantiate(T& original, Transform* parent = nullptr);

}  // namespace engine

#include "engine/core/Component.h"

namespace engine {
namespace detail {
// Index of `c` among its object's components, and the matching component of `copy`.
Component* Counterpart(Component& c, GameObject& copy);
}  // namespace detail

template <class T>
  requires std::is_base_of_v<Component, T>
T* Instantiate(T& original, Transform* parent) {
  GameObject* copy = Instantiate(original.GetGameObject(), parent);
  return copy ? dynamic_cast<T*>(detail::Counterpart(original, *copy)) : nullptr;
}

}  // namespace engine
