#pragma once
// The game's protocol, independent of the HTTP library: one request in,
// one answer out. The HTTP glue (Server.h) converts to and from these
// records; unit tests call `Api::Handle` directly.
//
// Served under "/api/" (the client's base address ends in "/api/"):
//   GET  Config/?version=21          JSON array [{"name": N, "md5": hex}]
//   GET  Config/NAME                 Base64 of NAME.bytes
//   GET  Locale/hash/CODE?version=21 lower-case hex MD5 of Locale_CODE.bytes
//   GET  Locale/CODE/                Base64 of Locale_CODE.bytes
//   POST User/          (the User)   {"ID": uid, "Password": text}
//   POST User/GetToken/ {"ID","Password"}  the token text (a JWT)
//   POST User/Update/   (the User, Bearer token) {"HasCompletedAchievements": false}
//   POST User/BattleEnd/ {"Result": 0..2, "Kills": n} (Bearer token) "OK"; the
//                        result is kept for the token's account
//   GET  User/GSID       (proof of GSID) the User bound to GSID, no password;
//                        empty when no account holds GSID
//   GET  User/SetGoogleGamerId/GSID (Bearer token, proof of GSID) binds GSID
//                        to the token's account: 200, or 409 when another
//                        account holds it
//   GET  User/Migrate/GSID (Bearer token, proof of GSID) moves GSID to the
//                        token's account: "OK"
//   GET  User/GetHeroesAndGuns/ (Bearer token) {"Heroes","Guns","Hats"} of
//                        the stored user
//   GET  Gift/?granted=ID,... (Bearer token) confirms the gifts the client
//                        granted and saved, then answers the JSON array of
//                        the gifts still waiting (Reward objects, each with
//                        its "GiftID")
// and GET "/" answers the reachability probe.
//
// Rules: every signed request without a valid token gets 401 before its body
// is read; a token only updates its own UID (403 otherwise); the password
// appears only in the answer that created it; a request that names a
// games-service identity needs the identity's proof (the assertion header,
// Identity.h) for exactly its path, used once, else 401: nobody is handed an
// account, or binds or moves an identity, without it. "User/GetToken/" also accepts,
// instead of the password, the proof of the identity bound to the account
// (a device that took its profile from the server has no password). Unknown
// paths get 404, a known path with another method 405; a bad config or
// language name 400.
#include <cstdint>
#include <map>
#include <string>

#include "tools/server/Accounts.h"
#include "tools/server/Content.h"
#include "tools/server/Identity.h"
#include "tools/server/Token.h"

namespace gameserver {

inline constexpr const char* kDataVersion = "21";
inline constexpr const char* kApiVersion = "1.0";

struct ApiRequest {
  std::string Method;                         // "GET", "POST", ...
  std::string Path;                           // decoded, without the query
  std::map<std::string, std::string> Params;  // query parameters
  std::map<std::string, std::string> Headers; // names in lower case
  std::string Body;
};

struct ApiResponse {
  int Status = 200;
  std::string ContentType = "text/plain";
  std::string Body;
};

class Api {
 public:
  Api(AccountStore& accounts, const TokenService& tokens, ContentFolder content, Clock now = SystemNow)
      : Accounts_(accounts), Tokens_(tokens), Content_(std::move(content)), Now_(std::move(now)) {}

  ApiResponse Handle(const ApiRequest& request);

 private:
  ApiResponse ConfigList(const ApiRequest& request) const;
  ApiResponse ConfigFile(const std::string& name) const;
  ApiResponse LocaleHash(const std::string& code, const ApiRequest& request) const;
  ApiResponse LocaleFile(const std::string& code) const;
  ApiResponse CreateUser(const ApiRequest& request);
  ApiResponse GetToken(const ApiRequest& request);
  ApiResponse UpdateUser(const ApiRequest& request);
  ApiResponse BattleEnd(const ApiRequest& request);
  ApiResponse LookUpUser(const ApiRequest& request, const std::string& path, const std::string& gamerId);
  ApiResponse BindGamerId(const ApiRequest& request, const std::string& path, const std::string& gamerId,
                          bool bMove);
  ApiResponse HeroesAndGuns(const ApiRequest& request);
  ApiResponse Gifts(const ApiRequest& request);
  // The games-service id the request's assertion proves for `path`.
  std::optional<std::string> ProvenGamerId(const ApiRequest& request, const std::string& path) const;
  // The UID of the request's valid bearer token.
  std::optional<std::int64_t> Authenticate(const ApiRequest& request) const;

  AccountStore& Accounts_;
  const TokenService& Tokens_;
  ContentFolder Content_;
  Clock Now_;
  // Each identity proof proves once.
  mutable AssertionLedger Ledger_;
};

}  // namespace gameserver
