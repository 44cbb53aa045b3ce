#pragma once
// The local store's text cipher: the UTF-8 bytes of a text XORed with the
// repeating UTF-8 bytes of a key, carried as standard Base64 with padding.
// Encode is its own inverse.
//
// An empty key cannot cipher anything: Encrypt then gives an empty text and
// logs kEmptyKey rather than handing back the plain text. Decrypt gives none
// (with the reason) for a text that is not valid Base64.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace game {

class XOREncryption {
 public:
  static constexpr std::string_view kEmptyKey = "XOR key must not be empty!";
  static constexpr std::string_view kNotBase64 = "The input is not a valid Base-64 string.";

  static std::string Encrypt(std::string_view value, std::string_view key);
  static std::optional<std::string> Decrypt(std::string_view value, std::string_view key, std::string* error = nullptr);

  // In place: bytes[i] ^= key[i % key.size()]. Nothing happens for an empty key.
  static std::span<std::uint8_t> Encode(std::span<std::uint8_t> bytes, std::span<const std::uint8_t> key);
};

}  // namespace game
