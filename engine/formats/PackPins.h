#pragma once
// The packs a build was made with: each pack's name, SHA-256 and size, as
// compiled into the program. A pack from outside (a download, a cache) is
// used only when its digest is the one pinned here.
#include <cstdint>
#include <span>
#include <string_view>

namespace engine {

struct FPackPin {
  std::string_view Name;
  std::string_view Sha256;  // 64 lower-case hexadecimal digits
  std::uint64_t Size = 0;
};

struct FPackPinSet {
  std::span<const FPackPin> Pins;
  std::string_view PacksFolder;  // where the build wrote the packs
  const FPackPin* Find(std::string_view name) const {
    for (const FPackPin& p : Pins)
      if (p.Name == name) return &p;
    return nullptr;
  }
};

}  // namespace engine
