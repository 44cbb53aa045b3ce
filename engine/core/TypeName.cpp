/*
 * Demangles a type's runtime name through the C++ ABI, falling back to the raw name on failure,
 * and shortens it by plain string search.
 */
#include "engine/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string SimpleTypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, hence free as the deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string full = (status == 0 && demangled) ? demangled.get() : type.name();
  // Drop template arguments, then namespaces and enclosing classes.
  if (auto lt = full.find('<'); lt != std::string::npos) full.resize(lt);
  // Needs the arguments cut first: in a::Box<b::Item> the last :: would otherwise be the inner
  // one, leaving Item>.
  if (auto colon = full.rfind("::"); colon != std::string::npos) full.erase(0, colon + 2);
  return full;
}

}  // namespace engine
