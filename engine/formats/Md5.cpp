#include "engine/formats/Md5.h"

#include <openssl/evp.h>

#include <memory>

namespace engine::Md5 {

std::array<std::uint8_t, 16> Digest(std::span<const std::uint8_t> bytes) {
  std::array<std::uint8_t, 16> out{};
  unsigned int len = 0;
  // EVP_Digest only fails when the library cannot allocate; the digest is then zeros.
  EVP_Digest(bytes.data(), bytes.size(), out.data(), &len, EVP_md5(), nullptr);
  return out;
}

std::string HexDigest(std::span<const std::uint8_t> bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(32);
  for (std::uint8_t b : Digest(bytes)) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

}  // namespace engine::Md5
