/*
 * Identifies the player by an Ed25519 key file and signs short statements with it. SetUp or
 * Authenticate loads the key, and Authenticate makes one when there is no file; loading fills the
 * key, the raw public key and the player id together. From then on one signed-in flag decides
 * whether the id and the assertions are given out, and signing out clears only that flag.
 * Achievements live in a text file beside the key and are read again at each use. A do-nothing
 * service fills the slot while no other is installed.
 */
#include "engine/platform/GamesService.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include "engine/core/Log.h"

namespace engine {

namespace {

class NoGamesService final : public GamesService {
 public:
  void SetUp() override {}
  bool IsAuthenticated() const override { return false; }
  void Authenticate(AuthCallback done) override {
    if (done) done(false, "no games service");
  }
  void SignOut() override {}
  std::string LocalPlayerId() const override { return {}; }
  std::string IdentityAssertion(std::string_view) const override { return {}; }
  void UnlockAchievement(std::string_view) override {}
  std::vector<std::string> UnlockedAchievements() const override { return {}; }
};

// Starts with the do-nothing service, and SetGamesService never stores null, so Games() can
// dereference it unchecked.
std::shared_ptr<GamesService>& Installed() {
  static std::shared_ptr<GamesService> service = std::make_shared<NoGamesService>();
  return service;
}

EVP_PKEY* Pkey(void* key) { return static_cast<EVP_PKEY*>(key); }

// Each 3 bytes become 4 characters of 6 bits, and the tail gets no "=" padding: "Man" gives
// "TWFu", "Ma" gives "TWE" and "M" gives "TQ". A 32-byte key thus takes 43 characters.
std::string Base64Url(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  if (i < bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    if (i + 1 < bytes.size()) out += kAlphabet[(v >> 6) & 63];
  }
  return out;
}

// A JSON string literal of `text` (quotes, backslashes and controls escaped).
std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::int64_t SystemSeconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

GamesService& Games() { return *Installed(); }

bool HasGamesService() { return dynamic_cast<NoGamesService*>(Installed().get()) == nullptr; }

void SetGamesService(std::shared_ptr<GamesService> service) {
  Installed() = service ? std::move(service) : std::make_shared<NoGamesService>();
}

// Works byte by byte, so "a/b" becomes "a%2Fb" and a UTF-8 character of two bytes becomes two
// escapes: "é" gives "%C3%A9".
std::string PercentEncodeSegment(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    const bool bUnreserved = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                             c == '-' || c == '.' || c == '_' || c == '~';
    if (bUnreserved) {
      out += c;
    } else {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  return out;
}

DesktopGamesService::DesktopGamesService(std::string keyFile, NowFn now, std::int64_t lifetimeSeconds)
    : KeyFile_(std::move(keyFile)), Now_(now ? std::move(now) : NowFn(&SystemSeconds)), Lifetime_(lifetimeSeconds) {}

DesktopGamesService::~DesktopGamesService() { EVP_PKEY_free(Pkey(Key_)); }

// 16 bytes give 32 hex digits, so an id has 34 characters with the "dg". Empty when the digest
// fails.
std::string DesktopGamesService::PlayerIdOf(std::string_view rawPublicKey) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(rawPublicKey.data(), rawPublicKey.size(), digest, &size, EVP_sha256(), nullptr) != 1) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id = "dg";
  for (unsigned i = 0; i < 16 && i < size; ++i) {
    id += kHex[digest[i] >> 4];
    id += kHex[digest[i] & 15];
  }
  return id;
}

bool DesktopGamesService::LoadKey() {
  // A loaded key stays for the object's life, so signing in again does not parse the file again.
  if (Key_) return true;
  FILE* file = std::fopen(KeyFile_.c_str(), "rb");
  if (!file) return false;
  EVP_PKEY* key = PEM_read_PrivateKey(file, nullptr, nullptr, nullptr);
  std::fclose(file);
  unsigned char raw[32];
  std::size_t rawSize = sizeof raw;
  // The null test comes first, as the calls after it need a key. Another key type, such as RSA, is
  // refused here, before any member changes.
  if (!key || EVP_PKEY_get_id(key) != EVP_PKEY_ED25519 ||
      EVP_PKEY_get_raw_public_key(key, raw, &rawSize) != 1 || rawSize != sizeof raw) {
    EVP_PKEY_free(key);
    // The path only: the file's content is the secret.
    Log::Warning("Games service: unreadable key file " + KeyFile_);
    return false;
  }
  Key_ = key;
  PublicKey_.assign(reinterpret_cast<const char*>(raw), rawSize);
  PlayerId_ = PlayerIdOf(PublicKey_);
  return true;
}

bool DesktopGamesService::CreateKey() {
  EVP_PKEY* key = nullptr;
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
  const bool bMade = ctx && EVP_PKEY_keygen_init(ctx) == 1 && EVP_PKEY_keygen(ctx, &key) == 1;
  EVP_PKEY_CTX_free(ctx);
  if (!bMade) {
    Log::Error("Games service: cannot make a key");
    return false;
  }
  // Written to a private temporary file and renamed, so a crash never
  // leaves half a key and the key is never readable by others.
  const std::string temp = KeyFile_ + ".tmp";
  ::unlink(temp.c_str());
  // O_EXCL fails when the name exists, so a temporary file left by a crash has to be unlinked
  // first.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
  bool bWritten = file && PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  if (file) {
    // fflush hands the stdio buffer to the kernel before fsync sends it to the disk; a sync first
    // would miss those bytes. Both must succeed before the rename below.
    bWritten = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0 && bWritten;
    std::fclose(file);
  } else if (fd >= 0) {
    ::close(fd);
  }
  EVP_PKEY_free(key);
  if (!bWritten || std::rename(temp.c_str(), KeyFile_.c_str()) != 0) {
    ::unlink(temp.c_str());
    Log::Error("Games service: cannot write the key file " + KeyFile_);
    return false;
  }
  return LoadKey();
}

void DesktopGamesService::SetUp() {
  // A player whose key is here signed in before: silently signed in again.
  struct stat st {};
  // Never makes a key: with no file the player stays signed out until Authenticate.
  if (!bSignedIn_ && ::stat(KeyFile_.c_str(), &st) == 0 && LoadKey()) bSignedIn_ = true;
}

bool DesktopGamesService::IsAuthenticated() const { return bSignedIn_; }

// Does its work before returning, so `done` runs inside this call. When already signed in it only
// answers with success.
void DesktopGamesService::Authenticate(AuthCallback done) {
  if (!bSignedIn_) {
    struct stat st {};
    const bool bHaveFile = ::stat(KeyFile_.c_str(), &st) == 0;
    // An unreadable key file is kept for the player to look at, not replaced.
    bSignedIn_ = bHaveFile ? LoadKey() : CreateKey();
  }
  if (done) done(bSignedIn_, bSignedIn_ ? "signed in" : "no usable key file");
}

void DesktopGamesService::SignOut() { bSignedIn_ = false; }

std::string DesktopGamesService::LocalPlayerId() const { return bSignedIn_ ? PlayerId_ : std::string(); }

// With the clock at 1000 and a lifetime of 300 the payload says "exp":1300. The JSON is encoded
// first and the signature covers that text, so a checker can verify the bytes it received without
// building the JSON again.
std::string DesktopGamesService::IdentityAssertion(std::string_view path) const {
  if (!bSignedIn_ || !Key_) return {};
  // The server takes each assertion once; Ed25519 signs the same payload
  // the same way, so two requests to one path within a second need the
  // nonce to differ.
  unsigned char nonce[16];
  if (RAND_bytes(nonce, sizeof nonce) != 1) return {};
  const std::string payload =
      "{\"id\":" + JsonString(PlayerId_) + ",\"pub\":" + JsonString(Base64Url(PublicKey_)) +
      ",\"path\":" + JsonString(path) + ",\"exp\":" + std::to_string(Now_() + Lifetime_) + ",\"nonce\":" +
      JsonString(Base64Url(std::string_view(reinterpret_cast<const char*>(nonce), sizeof nonce))) + "}";
  const std::string signedPart = Base64Url(payload);
  unsigned char signature[64];
  std::size_t signatureSize = sizeof signature;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  // Ed25519 does its own hashing, so the digest argument is null and the whole text is signed in
  // one call.
  const bool bSigned =
      ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, Pkey(Key_)) == 1 &&
      EVP_DigestSign(ctx, signature, &signatureSize, reinterpret_cast<const unsigned char*>(signedPart.data()),
                     signedPart.size()) == 1;
  EVP_MD_CTX_free(ctx);
  if (!bSigned) return {};
  return signedPart + "." +
         Base64Url(std::string_view(reinterpret_cast<const char*>(signature), signatureSize));
}

void DesktopGamesService::UnlockAchievement(std::string_view id) {
  // A newline inside an id would read back as two achievements, as the file holds one per line.
  if (!bSignedIn_ || id.empty() || id.find('\n') != std::string_view::npos) return;
  const std::vector<std::string> known = UnlockedAchievements();
  for (const std::string& k : known)
    if (k == id) return;
  const std::string path = KeyFile_ + ".achievements";
  // Not through a link: a link in its place would have us append to its target.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  const std::string line = std::string(id) + "\n";
  [[maybe_unused]] const ssize_t n = ::write(fd, line.data(), line.size());
  ::close(fd);
}

// A file that is not there reads as an empty list. Signing out does not hide the list.
std::vector<std::string> DesktopGamesService::UnlockedAchievements() const {
  std::vector<std::string> out;
  std::ifstream in(KeyFile_ + ".achievements");
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) out.push_back(line);
  return out;
}

}  // namespace engine
