/*
 * Chooses which game server the connection talks to and supplies the bearer token that signed
 * requests carry. At start-up SetUpGameServer finds or creates the component, has the server kind
 * parsed and its settings applied, then starts a reachability probe. Later, RetrieveToken turns
 * the current user's credentials into a stored token through the same PostRequest path that other
 * calls use. The server must be configured before requests are sent, because the settings hold the
 * addresses.
 */
#include "game/services/ServerManager.h"

#include <fstream>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/formats/Json.h"
#include "game/core/Constants.h"
#include "game/services/RequestNames.h"

ENGINE_REGISTER_COMPONENT(game::ServerManager)

namespace game {

engine::Task ServerManager::GetRequest(std::string uri, bool sendToken, RequestResultCallback callback,
                                       std::shared_ptr<ResponseData> responseData) {
  // The extra version argument selects the base class overload; without it the call would resolve
  // to this same function again.
  return GetRequest(std::move(uri), std::string(API_VERSION), sendToken, std::move(callback),
                    std::move(responseData));
}

engine::Task ServerManager::PostRequest(std::string uri, std::string json, bool sendToken,
                                        RequestResultCallback callback, std::shared_ptr<ResponseData> responseData) {
  return PostRequest(std::move(uri), std::string(API_VERSION), std::move(json), sendToken, std::move(callback),
                     std::move(responseData));
}

engine::Task ServerManager::RetrieveToken() {
  // Expiry has to be checked first: a stale token is still a non-empty string and would otherwise
  // end the fetch on the next line.
  ClearTokenIfExpired();
  if (!Token.empty()) co_return;

  const std::optional<AuthData> credentials = Credentials_ ? Credentials_() : std::nullopt;
  // With no credentials the token stays empty and the task simply finishes, so callers have to
  // look at the token, not at the task, to learn the outcome.
  if (!credentials) co_return;

  // The answer is shared with the request and read after the await, which is why no callback is
  // passed. sendToken is false because this request is what obtains the token; asking for a signed
  // one would need the token it is fetching.
  auto answer = std::make_shared<ResponseData>();
  // A named task, not a temporary of the co_await (see ServerConnection.cpp).
  engine::Task fetch =
      PostRequest(std::string(RequestNames::GET_TOKEN), engine::JsonUtility::ToJson(*credentials), false, nullptr, answer);
  co_await std::move(fetch);
  if (answer->DataReceived()) SaveToken(*answer->Data);
}

std::optional<ServerConnection::ServerType> ParseServerType(std::string_view name) {
  if (name == "local") return ServerConnection::ServerType::LOCAL;
  if (name == "development") return ServerConnection::ServerType::DEVELOPMENT;
  if (name == "release") return ServerConnection::ServerType::RELEASE;
  return std::nullopt;
}

FServerSettings DesktopServerSettings(ServerConnection::ServerType type, int localPort, std::string trustedCertFile) {
  FServerSettings settings;
  settings.LocalPort = localPort;
  settings.TrustedCertFile = std::move(trustedCertFile);
  if (type == ServerConnection::ServerType::LOCAL) {
    const std::string root = "https://127.0.0.1:" + std::to_string(localPort) + "/";
    settings.PingUrl = root;
    settings.OurServerRootUrl = root;
  }
  return settings;
}

void ConfigureServer(ServerConnection& server, ServerConnection::ServerType type, const FServerSettings& settings) {
  server.EServerType = type;
  server.SetSettings(settings);
}

bool ConfigureDesktopServer(ServerConnection& server, std::string_view kind, const std::string& standInDir) {
  const auto type = ParseServerType(kind);
  if (!type) {
    engine::Log::Error("Unknown server kind: " + std::string(kind));
    return false;
  }
  FServerSettings settings;
  if (*type == ServerConnection::ServerType::LOCAL) {
    int port = 0;
    std::ifstream portFile(standInDir + "/server.port");
    // Refuses a missing file, text that is not a number and anything outside 1 to 65535, so 0 and
    // 70000 both fail. This happens before the connection is touched.
    if (!(portFile >> port) || port <= 0 || port > 65535) {
      engine::Log::Error("No stand-in server port in " + standInDir + "/server.port");
      return false;
    }
    settings = DesktopServerSettings(*type, port, standInDir + "/server.crt");
  }
  ConfigureServer(server, *type, settings);
  return true;
}

ServerManager* SetUpGameServer(std::string_view kind, const std::string& standInDir) {
  ServerManager* server = engine::FindFirstObjectOfType<ServerManager>(true);
  if (!server) {
    engine::GameObject* holder = engine::GameObject::Create("ServerManager");
    engine::DontDestroyOnLoad(holder);
    server = holder->AddComponent<ServerManager>();
  }
  const std::string dir =
      standInDir.empty() ? Constants::DirectoryPath::PersistentDataPath() + "/server" : standInDir;
  if (!ConfigureDesktopServer(*server, kind, dir)) return nullptr;
  LogServerReachability(*server);
  return server;
}

void LogServerReachability(ServerConnection& server) {
  // The probe finishes later, so the callback holds a handle and checks it instead of relying on a
  // reference to a component that may be gone.
  engine::Handle<ServerConnection> self(&server);
  server.StartTask(server.PingOurServer([self](bool bReachable) {
    if (bReachable && self) engine::Log::Info("Game server reachable: " + self->SERVER_URL());
  }));
}

}  // namespace game
