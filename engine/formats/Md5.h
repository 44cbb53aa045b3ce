#pragma once
// MD5 digests (RFC 1321) through OpenSSL. Used to compare downloaded config
// files with the server's list, never for security.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine::Md5 {

std::array<std::uint8_t, 16> Digest(std::span<const std::uint8_t> bytes);
// 32 lower-case hexadecimal digits, two per byte, in digest order.
std::string HexDigest(std::span<const std::uint8_t> bytes);
inline std::string HexDigest(std::string_view text) {
  return HexDigest(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace engine::Md5
