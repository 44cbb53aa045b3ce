/*
 * Issues and checks HS256 JSON Web Tokens that carry a user id, and cuts the token out of a bearer
 * header value. Issue and Verify share the secret and the clock passed to the constructor. Issued
 * tokens are not recorded, so one stays valid until it expires or the secret changes.
 */
#include "tools/server/Token.h"

#include "tools/server/Crypto.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <charconv>
#include <chrono>

namespace gameserver {

std::int64_t SystemNow() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

TokenService::TokenService(std::string secret, std::int64_t ttlSeconds, Clock clock)
    : Secret_(std::move(secret)), Ttl_(ttlSeconds), Now_(std::move(clock)) {}

IssuedToken TokenService::Issue(std::int64_t uid) const {
  // The clock is read once, so the expiry inside the token and the one returned to the caller
  // agree.
  const std::int64_t now = Now_();
  const nlohmann::json header = {{"alg", "HS256"}, {"typ", "JWT"}};
  // The id travels as a string because Verify refuses a "sub" of any other type.
  const nlohmann::json payload = {{"sub", std::to_string(uid)}, {"iat", now}, {"exp", now + Ttl_}};
  std::string signingInput = Base64UrlEncode(header.dump()) + "." + Base64UrlEncode(payload.dump());
  const std::string signature = Base64UrlEncode(HmacSha256(Secret_, signingInput));
  return {signingInput + "." + signature, now + Ttl_};
}

std::optional<std::int64_t> TokenService::Verify(std::string_view token) const {
  const std::size_t dot1 = token.find('.');
  if (dot1 == std::string_view::npos) return std::nullopt;
  const std::size_t dot2 = token.find('.', dot1 + 1);
  if (dot2 == std::string_view::npos || token.find('.', dot2 + 1) != std::string_view::npos) return std::nullopt;

  // The signature is checked before any part is parsed.
  const std::string_view signingInput = token.substr(0, dot2);
  const auto signature = Base64UrlDecode(token.substr(dot2 + 1));
  // The HMAC is computed over the encoded text as received; a signature that is not 32 bytes long
  // fails on length alone.
  if (!signature || !ConstantTimeEqual(*signature, HmacSha256(Secret_, signingInput))) return std::nullopt;

  const auto headerText = Base64UrlDecode(token.substr(0, dot1));
  const auto payloadText = Base64UrlDecode(token.substr(dot1 + 1, dot2 - dot1 - 1));
  if (!headerText || !payloadText) return std::nullopt;
  const auto header = nlohmann::json::parse(*headerText, nullptr, false);
  const auto payload = nlohmann::json::parse(*payloadText, nullptr, false);
  if (!header.is_object() || !payload.is_object()) return std::nullopt;
  const auto alg = header.find("alg");
  if (alg == header.end() || !alg->is_string() || alg->get<std::string>() != "HS256") return std::nullopt;

  const auto exp = payload.find("exp");
  // The expiry second itself is already too late: a token issued at 1000 with a lifetime of 3600
  // passes at 4599 and fails at 4600.
  if (exp == payload.end() || !exp->is_number_integer() || Now_() >= exp->get<std::int64_t>()) return std::nullopt;

  const auto sub = payload.find("sub");
  if (sub == payload.end() || !sub->is_string()) return std::nullopt;
  const std::string& subject = sub->get_ref<const std::string&>();
  std::int64_t uid = 0;
  const auto [end, ec] = std::from_chars(subject.data(), subject.data() + subject.size(), uid);
  // The whole subject must be a positive number that fits 64 bits, so "12a", "0" and "-3" are
  // refused.
  if (ec != std::errc() || end != subject.data() + subject.size() || uid <= 0) return std::nullopt;
  return uid;
}

// The scheme matches in any letter case, and spaces around the token are dropped: "bearer  abc "
// gives "abc". The result is a view into the caller's text and must not outlive it.
std::optional<std::string_view> BearerToken(std::string_view value) {
  constexpr std::string_view kScheme = "Bearer ";
  if (value.size() <= kScheme.size()) return std::nullopt;
  for (std::size_t i = 0; i < kScheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(value[i])) != std::tolower(static_cast<unsigned char>(kScheme[i])))
      return std::nullopt;
  value.remove_prefix(kScheme.size());
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  if (value.empty()) return std::nullopt;
  return value;
}

}  // namespace gameserver
