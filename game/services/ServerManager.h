#pragma once
// The game's server connection: protocol version "1.0" on every request, and
// a bearer token fetched for the signed-in user at "User/GetToken/" and kept
// until it expires.
//
// Rules:
// - A valid token is reused for every signed request until its end time;
//   an expired one is dropped and fetched again before the next one.
// - Requests started in the same frame without a valid token each fetch
//   one; the last answer wins.
// - The credentials come from the user manager through `SetCredentials`;
//   without them (or for a user with no server account) no token is fetched
//   and signed requests fail without being sent.
// - The password goes only into the body of the token request.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/data/ServerRecords.h"
#include "game/services/ServerConnection.h"

namespace game {

class ServerManager : public ServerConnection {
 public:
  static constexpr std::string_view API_VERSION = "1.0";

  // The sign-in record of the current user (its UID as `ID`, its
  // password); none while there is no user.
  using CredentialsFn = std::function<std::optional<AuthData>()>;

  ServerType SType() const { return EServerType; }

  // The base operations with ApiVersion "1.0".
  engine::Task GetRequest(std::string uri, bool sendToken, RequestResultCallback callback,
                          std::shared_ptr<ResponseData> responseData = nullptr);
  engine::Task PostRequest(std::string uri, std::string json, bool sendToken, RequestResultCallback callback,
                           std::shared_ptr<ResponseData> responseData = nullptr);
  using ServerConnection::GetRequest;
  using ServerConnection::PostRequest;

  // Asked at every token fetch, so a user created or restored later signs in.
  void SetCredentials(CredentialsFn credentials) { Credentials_ = std::move(credentials); }

 protected:
  engine::Task RetrieveToken() override;

 private:
  CredentialsFn Credentials_;
};

// The server kinds by their command-line names ("local", "development",
// "release"); none for anything else.
std::optional<ServerConnection::ServerType> ParseServerType(std::string_view name);

// The desktop build's settings for a server kind: the shipped addresses,
// and for LOCAL the stand-in server on this machine at `localPort`, whose
// certificate `trustedCertFile` is trusted; both probes then ask the
// stand-in too, so a machine without internet can play against it.
FServerSettings DesktopServerSettings(ServerConnection::ServerType type, int localPort,
                                      std::string trustedCertFile);

// Puts the connection on `type` with those settings.
void ConfigureServer(ServerConnection& server, ServerConnection::ServerType type, const FServerSettings& settings);

// The game executable's "--server KIND" ("local", "development",
// "release"). LOCAL is the stand-in server whose data folder is
// `standInDir`: its port is read from DIR/server.port and its certificate
// DIR/server.crt is trusted. False, with an error logged, for an unknown
// kind or a stand-in folder without a port file; the connection is then
// left as it was.
bool ConfigureDesktopServer(ServerConnection& server, std::string_view kind, const std::string& standInDir);

// The game executable's wiring: applies "--server KIND" to the game's
// ServerManager (the root object's, found in the loaded scenes; while no
// root provides one, a ServerManager on an object of its own that survives
// scene loads), then logs whether that server answers. The stand-in's data
// folder, when `standInDir` is empty, is "server" in the game's data folder. Null when the kind
// or the stand-in folder is unusable (logged).
ServerManager* SetUpGameServer(std::string_view kind, const std::string& standInDir);

// Probes the selected game server once, on the connection's own tasks,
// and logs whether it answered ("Game server reachable: " + its base
// address), so a run shows at once whether it can play online.
void LogServerReachability(ServerConnection& server);

}  // namespace game
