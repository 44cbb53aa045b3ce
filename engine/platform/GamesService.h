#pragma once
// The games service: who the player is on this machine, and a proof of it
// that the game server can check.
//
// Rules:
// - `SetUp()` readies the service; it may sign the player in silently (a
//   player who signed in before is signed in again). `IsAuthenticated()`
//   tells the state; `Authenticate(done)` asks for a sign-in and always
//   answers once, with a success flag and a status text; `SignOut()` ends it.
// - `LocalPlayerId()` is the signed-in player's identifier, empty while
//   signed out.
// - `IdentityAssertion(path)` is a short-lived signed statement that the
//   signed-in player is `LocalPlayerId()` and sends a request to `path`
//   (the request path relative to the server's base address, not
//   percent-encoded, no query); empty while signed out. It is a secret for
//   its lifetime: it goes into the request's `kAssertionHeader` header and
//   never into a log.
// - Achievements: `UnlockAchievement(id)` reports one as unlocked (once is
//   enough; again is harmless), while signed in; `UnlockedAchievements()`
//   lists them.
// - One service is installed at a time (`SetGamesService`); until one is, a
//   service that never signs in serves. `DesktopGamesService` (below) keeps
//   an Ed25519 key in a file; `FakeGamesService`
//   (engine/platform/GamesServiceFake.h) is for tests.
// - Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GamesService {
 public:
  // Request header that carries IdentityAssertion.
  static constexpr std::string_view kAssertionHeader = "Games-Service-Assertion";
  using AuthCallback = std::function<void(bool success, const std::string& status)>;

  virtual ~GamesService() = default;
  virtual void SetUp() = 0;
  virtual bool IsAuthenticated() const = 0;
  virtual void Authenticate(AuthCallback done) = 0;
  virtual void SignOut() = 0;
  virtual std::string LocalPlayerId() const = 0;
  virtual std::string IdentityAssertion(std::string_view path) const = 0;
  virtual void UnlockAchievement(std::string_view id) = 0;
  virtual std::vector<std::string> UnlockedAchievements() const = 0;
};

// The installed service (never null).
GamesService& Games();
// nullptr puts back the service that never signs in.
void SetGamesService(std::shared_ptr<GamesService> service);
// False while that service serves: there is no games service to set up.
bool HasGamesService();

// A path segment with everything but unreserved characters (RFC 3986:
// letters, digits, "-", ".", "_", "~") written as %XX, so an identifier
// can go into a request path whatever it holds.
std::string PercentEncodeSegment(std::string_view text);

// The desktop's games service: the player is an Ed25519 key pair kept in
// `keyFile` (PEM, mode 0600; made at the first sign-in). The player id is
// derived from the public key, so the same key file is the same player on
// any machine. An assertion is "<payload>.<signature>", both base64url
// without padding: the payload is the JSON {"id", "pub" (the raw public key,
// base64url), "path", "exp" (seconds since 1970, `lifetimeSeconds` ahead),
// "nonce" (16 random bytes, base64url: the server accepts each assertion
// once)} and the signature is Ed25519 over the payload's base64url text.
// Signing out keeps the key file; unlocked achievements are kept in
// `keyFile` + ".achievements", one per line.
class DesktopGamesService final : public GamesService {
 public:
  using NowFn = std::function<std::int64_t()>;  // seconds since 1970 (UTC)
  static constexpr std::int64_t kDefaultLifetimeSeconds = 300;
  // The key file's name in the game's data folder.
  static constexpr std::string_view kKeyFileName = "games_service.key";

  explicit DesktopGamesService(std::string keyFile, NowFn now = {},
                               std::int64_t lifetimeSeconds = kDefaultLifetimeSeconds);
  ~DesktopGamesService() override;
  DesktopGamesService(const DesktopGamesService&) = delete;
  DesktopGamesService& operator=(const DesktopGamesService&) = delete;

  void SetUp() override;
  bool IsAuthenticated() const override;
  void Authenticate(AuthCallback done) override;
  void SignOut() override;
  std::string LocalPlayerId() const override;
  std::string IdentityAssertion(std::string_view path) const override;
  void UnlockAchievement(std::string_view id) override;
  std::vector<std::string> UnlockedAchievements() const override;

  // The player id of a raw 32-byte Ed25519 public key: "dg" and the first
  // 16 bytes of its SHA-256 in lower-case hex. The server derives it the
  // same way.
  static std::string PlayerIdOf(std::string_view rawPublicKey);

 private:
  bool LoadKey();
  bool CreateKey();

  std::string KeyFile_;
  NowFn Now_;
  std::int64_t Lifetime_;
  void* Key_ = nullptr;  // EVP_PKEY
  std::string PublicKey_;  // raw 32 bytes
  std::string PlayerId_;
  bool bSignedIn_ = false;
};

}  // namespace engine
