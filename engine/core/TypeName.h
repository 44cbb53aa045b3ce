#pragma once
// The simple (unqualified) name of a C++ type, e.g. "Game" for game::Game.
// Used to name singleton objects and as the default component type name.
#include <string>
#include <typeinfo>

namespace engine {

// "ns::Outer::Inner<int>" -> "Inner" style: namespaces and template
// arguments are dropped.
std::string SimpleTypeName(const std::type_info& type);

template <class T>
std::string SimpleTypeName() {
  return SimpleTypeName(typeid(T));
}

}  // namespace engine
