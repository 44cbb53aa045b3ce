#pragma once
// Small wrappers over OpenSSL's C API for the server: randomness, digests,
// HMAC, password hashing and the text encodings the protocol uses.
// None of them throw; a failure of the library itself aborts, since the
// server cannot run safely without working randomness or hashing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gameserver {

// `count` bytes from OpenSSL's CSPRNG.
std::string RandomBytes(std::size_t count);

std::string HexLower(std::string_view bytes);
std::string Md5HexLower(std::string_view bytes);
std::string HmacSha256(std::string_view key, std::string_view data);

// Standard Base64 with padding (config and locale file bodies).
std::string Base64Encode(std::string_view bytes);
// URL-safe Base64 without padding (token parts).
std::string Base64UrlEncode(std::string_view bytes);
// Strict URL-safe decoding: padding optional, any other character refused.
std::optional<std::string> Base64UrlDecode(std::string_view text);

// PBKDF2-HMAC-SHA256, 32 bytes.
std::string Pbkdf2Sha256(std::string_view password, std::string_view salt, int iterations);

// Compares in time that depends only on the lengths.
bool ConstantTimeEqual(std::string_view a, std::string_view b);

}  // namespace gameserver
