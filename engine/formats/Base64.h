#pragma once
// Standard Base64 (RFC 4648 alphabet, '=' padding).
//
// Decoding follows the runtime's rules: white space anywhere is ignored, the
// length without it must be a multiple of four, padding only at the end.
// Anything else is refused (false), never guessed at.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::Base64 {

std::string Encode(std::span<const std::uint8_t> bytes);
inline std::string Encode(std::string_view text) {
  return Encode(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool Decode(std::string_view text, std::vector<std::uint8_t>& out);

}  // namespace engine::Base64
