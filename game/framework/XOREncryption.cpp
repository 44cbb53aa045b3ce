/*
 * Ciphers a text by XOR with a repeating key and carries the result as Base64. Encrypt runs Encode
 * and then Base64; Decrypt undoes the Base64 first and runs the same Encode again, so both need
 * the same key.
 */
#include "game/framework/XOREncryption.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/formats/Base64.h"

namespace game {

namespace {
std::span<const std::uint8_t> BytesOf(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}
}  // namespace

std::span<std::uint8_t> XOREncryption::Encode(std::span<std::uint8_t> bytes, std::span<const std::uint8_t> key) {
  if (key.empty()) return bytes;
  std::size_t j = 0;
  for (auto& b : bytes) {
    b ^= key[j];
    // With a 3-byte key, byte 3 meets key[0] again.
    if (++j == key.size()) j = 0;
  }
  return bytes;
}

std::string XOREncryption::Encrypt(std::string_view value, std::string_view key) {
  if (value.empty()) return {};
  if (key.empty()) {
    engine::Log::Error(kEmptyKey);
    return {};
  }
  std::vector<std::uint8_t> bytes(value.begin(), value.end());
  Encode(bytes, BytesOf(key));
  return engine::Base64::Encode(bytes);
}

std::optional<std::string> XOREncryption::Decrypt(std::string_view value, std::string_view key, std::string* error) {
  std::vector<std::uint8_t> bytes;
  if (!engine::Base64::Decode(value, bytes)) {
    if (error) *error = kNotBase64;
    return std::nullopt;
  }
  // Tested before the key, so an empty text decrypts to an empty text even without one, just as
  // Encrypt accepts it.
  if (bytes.empty()) return std::string();
  if (key.empty()) {
    if (error) *error = kEmptyKey;
    return std::nullopt;
  }
  Encode(bytes, BytesOf(key));
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace game
