#pragma once
// The registry of component types that scenes and templates may name.
//
// Register each type once, by name, from its .cpp:
//   ENGINE_REGISTER_COMPONENT(SpriteRenderer);             // name "SpriteRenderer"
//   ENGINE_REGISTER_COMPONENT_AS(SpriteRenderer, "Sprite"); // another name
// or explicitly from a module's start-up function (safer in static libraries,
// where an object file nobody references may be left out by the linker):
//   engine::ComponentRegistry::Get().Register<SpriteRenderer>();
// A type needs a default constructor; its fields come from its `Reflect`
// member template (none when it has no Reflect). Registering the same type
// again is a no-op; a name taken by another type is refused with an error.
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"

namespace engine {

struct ComponentType {
  std::string Name;
  const std::type_info* Type = nullptr;
  Component* (*Create)() = nullptr;
  void (*Serialize)(Component&, FieldArchive&) = nullptr;
};

class ComponentRegistry {
 public:
  static ComponentRegistry& Get();

  template <class T>
  const ComponentType* Register(std::string name = {}) {
    static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
    ComponentType t;
    t.Name = name.empty() ? SimpleTypeName<T>() : std::move(name);
    t.Type = &typeid(T);
    t.Create = []() -> Component* { return new T(); };
    t.Serialize = [](Component& c, FieldArchive& a) {
      if constexpr (HasReflect<T>) static_cast<T&>(c).Reflect(a);
    };
    return Add(std::move(t));
  }

  const ComponentType* Find(std::string_view name) const;
  const ComponentType* Find(const std::type_info& type) const;
  std::vector<std::string> Names() const;

 private:
  const ComponentType* Add(ComponentType type);
  std::vector<std::unique_ptr<ComponentType>> Types_;
};

}  // namespace engine

#define ENGINE_REGISTER_CAT2(a, b) a##b
#define ENGINE_REGISTER_CAT(a, b) ENGINE_REGISTER_CAT2(a, b)
#define ENGINE_REGISTER_COMPONENT(T)                                                                 \
  namespace {                                                                                        \
  [[maybe_unused]] const bool ENGINE_REGISTER_CAT(kRegistered_, __LINE__) =                          \
      (::engine::ComponentRegistry::Get().Register<T>(), true);                                      \
  }
#define ENGINE_REGISTER_COMPONENT_AS(T, NAME)                                                        \
  namespace {                                                                                        \
  [[maybe_unused]] const bool ENGINE_REGISTER_CAT(kRegistered_, __LINE__) =                          \
      (::engine::ComponentRegistry::Get().Register<T>(NAME), true);                                  \
  }
