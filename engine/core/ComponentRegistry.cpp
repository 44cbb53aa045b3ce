/*
 * Keeps the component types in one process-wide list, which both lookups scan from the front. Type
 * pointers are compared by the type_info they point to, not by address.
 */
#include "engine/core/ComponentRegistry.h"

#include "engine/core/Log.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Get() {
  // Built on the first call, so registrations that run during static initialisation find it ready.
  static ComponentRegistry instance;
  return instance;
}

const ComponentType* ComponentRegistry::Add(ComponentType type) {
  for (const auto& t : Types_) {
    if (*t->Type == *type.Type) return t.get();
    if (t->Name == type.Name) {
      Log::Error("Component type name '" + type.Name + "' is already taken");
      return nullptr;
    }
  }
  // Each entry has its own allocation, so pointers handed out earlier survive growth of the
  // vector.
  Types_.push_back(std::make_unique<ComponentType>(std::move(type)));
  return Types_.back().get();
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  for (const auto& t : Types_)
    if (t->Name == name) return t.get();
  return nullptr;
}

const ComponentType* ComponentRegistry::Find(const std::type_info& type) const {
  for (const auto& t : Types_)
    if (*t->Type == type) return t.get();
  return nullptr;
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> out;
  for (const auto& t : Types_) out.push_back(t->Name);
  return out;
}

}  // namespace engine
