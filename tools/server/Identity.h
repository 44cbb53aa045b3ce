#pragma once
// Games-service identities: a player proves an identity with an assertion
// that the desktop games service signs with the player's Ed25519 key
// (engine/platform/GamesService.h has the client's side):
//
//   <payload>.<signature>   both base64url without padding
//   payload   {"id": ID, "pub": base64url(raw public key), "path": P, "exp": s,
//              "nonce": any (optional; makes each assertion unique)}
//   signature Ed25519 over the payload's base64url text
//
// An assertion proves identity ID for one request when the signature
// verifies with "pub", ID is the id that key derives ("dg" + the first 16
// bytes of SHA-256 of the key, lower-case hex), "path" is exactly the
// request's path below "/api/" (decoded, no query), "exp" lies ahead
// of now by no more than kMaxAssertionLifetime, and the assertion has not
// proven anything before (an AssertionLedger remembers each one until it
// expires; a client makes each unique with a "nonce" member). Nothing else
// is a proof: a captured assertion cannot be sent a second time.
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace gameserver {

inline constexpr std::int64_t kMaxAssertionLifetime = 600;
// The request header (lower case) that carries the assertion.
inline constexpr const char* kAssertionHeader = "games-service-assertion";

// The id a raw 32-byte Ed25519 public key stands for.
std::string PlayerIdOf(std::string_view rawPublicKey);

// The assertions that have proven something and have not expired yet, so
// that none proves twice. Safe to call from the server's worker threads.
class AssertionLedger {
 public:
  // Beyond this many live entries new proofs are refused (and logged)
  // rather than the memory growing without end.
  static constexpr std::size_t kMaxRemembered = 100'000;

  // True the first time `signature` (raw bytes) is offered before it
  // expires at `expires`; false when it was seen, or the ledger is full.
  bool FirstUse(std::string_view signature, std::int64_t expires, std::int64_t now);
  std::size_t Size() const;

 private:
  mutable std::mutex Mutex_;
  std::map<std::string, std::int64_t, std::less<>> Seen_;  // signature -> exp
};

// The proven id, or none. With a ledger, an assertion proves only once.
std::optional<std::string> VerifyAssertion(std::string_view assertion, std::string_view path, std::int64_t now,
                                           AssertionLedger* ledger = nullptr);

}  // namespace gameserver
