#pragma once
// GUIDs: random (version 4) identifiers and their standard 36-character text
// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" in lower-case hexadecimal.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

struct Guid {
  // The bytes in text order.
  std::array<std::uint8_t, 16> Bytes{};

  // From the system's cryptographic random source.
  static Guid NewGuid();
  // Accepts the 36-character form, either case; false otherwise.
  static bool TryParse(std::string_view text, Guid& out);

  std::string ToString() const;
  bool IsEmpty() const { return *this == Guid{}; }
  bool operator==(const Guid&) const = default;
};

}  // namespace engine
