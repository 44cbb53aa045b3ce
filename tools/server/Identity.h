#pragma once
// Games-service identities: a player proves an identity with an assertion
// that the desktop games service signs with the player's Ed25519 key
// (engine/platform/GamesService.h has the client's side):
//
//   <payload>.<signature>   both base64url without padding
//   payload   {"id": ID, "pub": base64url(raw public key), "path": P, "exp": s}
//   signature Ed25519 over the payload's base64url text
//
// An assertion proves identity ID for one request when the signature
// verifies with "pub", ID is the id that key derives ("dg" + the first 16
// bytes of SHA-256 of the key, lower-case hex), "path" is exactly the
// request's path below "/api/" (decoded, no query), and "exp" lies ahead
// of now by no more than kMaxAssertionLifetime. Nothing else is a proof.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gameserver {

inline constexpr std::int64_t kMaxAssertionLifetime = 600;
// The request header (lower case) that carries the assertion.
inline constexpr const char* kAssertionHeader = "games-service-assertion";

// The id a raw 32-byte Ed25519 public key stands for.
std::string PlayerIdOf(std::string_view rawPublicKey);

// The proven id, or none.
std::optional<std::string> VerifyAssertion(std::string_view assertion, std::string_view path, std::int64_t now);

}  // namespace gameserver
