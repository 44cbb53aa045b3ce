#pragma once
// One entry of the server's config list: a config name and the lower-case
// hexadecimal MD5 digest of its file. The list is a bare JSON array of
// {"name": ..., "md5": ...} objects (read through JsonWrapper).
#include <string>
#include <string_view>

#include "engine/formats/Reflect.h"

namespace game {

struct ConfigMeta {
  static constexpr std::string_view TypeName = "CommonTypes.Config.ConfigMeta";
  static constexpr std::string_view LibraryName = "CommonTypes";

  std::string name;
  std::string md5;

  bool operator==(const ConfigMeta&) const = default;

  template <class A>
  void Reflect(A& a) {
    a.Field("name", name);
    a.Field("md5", md5);
  }
};

}  // namespace game
