#pragma once
// Bearer tokens: compact JSON Web Tokens signed with HMAC-SHA256.
// Payload {"sub": "<UID in decimal>", "iat": s, "exp": s}; the client reads
// only `exp`. Verification accepts exactly the header alg "HS256", a valid
// signature over the first two parts, a decimal subject above 0 and an
// `exp` in the future; anything else is no token.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace gameserver {

// Seconds since 1970-01-01 UTC; injectable so tests can move time.
using Clock = std::function<std::int64_t()>;
std::int64_t SystemNow();

struct IssuedToken {
  std::string Token;
  std::int64_t Expires = 0;  // the `exp` claim
};

class TokenService {
 public:
  TokenService(std::string secret, std::int64_t ttlSeconds, Clock clock = SystemNow);

  IssuedToken Issue(std::int64_t uid) const;
  // The subject UID of a valid token.
  std::optional<std::int64_t> Verify(std::string_view token) const;

 private:
  std::string Secret_;
  std::int64_t Ttl_;
  Clock Now_;
};

// The token of an "Authorization: Bearer <token>" header value.
std::optional<std::string_view> BearerToken(std::string_view headerValue);

}  // namespace gameserver
