/*
 * Checks signed identity proofs and returns the player id they prove. VerifyAssertion tests the
 * shape, signature, id, path and expiry, and offers the signature to the ledger last, so an
 * assertion refused by an earlier test is neither remembered nor used up. The ledger's map is
 * shared between threads and guarded by its mutex.
 */
#include "tools/server/Identity.h"

#include <openssl/evp.h>

#include <nlohmann/json.hpp>

#include "tools/server/Crypto.h"
#include "tools/server/ServerLog.h"

namespace gameserver {

std::string PlayerIdOf(std::string_view rawPublicKey) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(rawPublicKey.data(), rawPublicKey.size(), digest, &size, EVP_sha256(), nullptr) != 1 || size < 16)
    return {};
  return "dg" + HexLower(std::string_view(reinterpret_cast<const char*>(digest), 16));
}

namespace {

// Ed25519 does its own hashing and takes the message in one call, hence the null digest. Both free
// functions accept null, so a failed context allocation takes the same way out.
bool VerifyEd25519(std::string_view publicKey, std::string_view message, std::string_view signature) {
  EVP_PKEY* key = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                              reinterpret_cast<const unsigned char*>(publicKey.data()),
                                              publicKey.size());
  if (!key) return false;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  const bool bOk = ctx && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, key) == 1 &&
                   EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                                    reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
  EVP_MD_CTX_free(ctx);
  EVP_PKEY_free(key);
  return bOk;
}

}  // namespace

// Pruning, lookup and insertion happen under one lock, so two threads offering the same signature
// cannot both get true. Pruning comes before the size test so that expired entries do not count
// towards the limit; it walks the whole map on each call.
bool AssertionLedger::FirstUse(std::string_view signature, std::int64_t expires, std::int64_t now) {
  std::lock_guard lock(Mutex_);
  // An expired assertion is refused by its "exp" anyway: it need not be kept.
  std::erase_if(Seen_, [now](const auto& entry) { return entry.second <= now; });
  if (Seen_.contains(signature)) return false;
  if (Seen_.size() >= kMaxRemembered) {
    ServerLog::Warning("Too many live identity proofs; refusing new ones until some expire");
    return false;
  }
  Seen_.emplace(std::string(signature), expires);
  return true;
}

std::size_t AssertionLedger::Size() const {
  std::lock_guard lock(Mutex_);
  return Seen_.size();
}

std::optional<std::string> VerifyAssertion(std::string_view assertion, std::string_view path, std::int64_t now,
                                           AssertionLedger* ledger) {
  const auto dot = assertion.find('.');
  if (dot == std::string_view::npos || assertion.find('.', dot + 1) != std::string_view::npos) return std::nullopt;
  const std::string_view payloadText = assertion.substr(0, dot);
  const auto payloadBytes = Base64UrlDecode(payloadText);
  const auto signature = Base64UrlDecode(assertion.substr(dot + 1));
  if (!payloadBytes || !signature || signature->size() != 64) return std::nullopt;

  // With exceptions off, malformed JSON comes back as a discarded value, which the object test
  // below refuses.
  const auto payload = nlohmann::json::parse(*payloadBytes, nullptr, false);
  if (!payload.is_object()) return std::nullopt;
  const auto id = payload.find("id");
  const auto pub = payload.find("pub");
  const auto signedPath = payload.find("path");
  const auto exp = payload.find("exp");
  if (id == payload.end() || !id->is_string() || pub == payload.end() || !pub->is_string() ||
      signedPath == payload.end() || !signedPath->is_string() || exp == payload.end() || !exp->is_number_integer())
    return std::nullopt;

  const auto publicKey = Base64UrlDecode(pub->get<std::string>());
  if (!publicKey || publicKey->size() != 32) return std::nullopt;
  // The signature covers the payload text as received, so nothing is serialised again. The key
  // comes from the payload itself: this step shows only that the signer holds that key, and the id
  // comparison below ties it to a player.
  if (!VerifyEd25519(*publicKey, payloadText, *signature)) return std::nullopt;
  // The key speaks only for the id it derives, only for this request, only briefly.
  if (id->get<std::string>() != PlayerIdOf(*publicKey)) return std::nullopt;
  if (signedPath->get<std::string>() != path) return std::nullopt;
  const std::int64_t expires = exp->get<std::int64_t>();
  // At now = 1000, expiries from 1001 to 1600 pass. The ledger drops an entry under the same `<=
  // now` condition, so it does not forget an assertion that this test would still accept.
  if (expires <= now || expires > now + kMaxAssertionLifetime) return std::nullopt;
  // Keyed by the signature's bytes, not its text: two spellings of one
  // base64url signature are the same assertion.
  if (ledger && !ledger->FirstUse(*signature, expires, now)) return std::nullopt;
  return id->get<std::string>();
}

}  // namespace gameserver
