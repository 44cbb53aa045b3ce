#pragma once
// The game server transport: which server, the request address, the headers,
// the bearer token with its expiry, the time limit, the two reachability
// probes, and how every request reports.
//
// Rules:
// - A request is a resumable task. The caller runs it on one of its own
//   components (`co_await server->GetRequest(...)` inside a task, or
//   `StartTask(server->GetRequest(...))`); when that component stops its
//   tasks or dies, the request is aborted and never reports.
// - Every request that runs to its end reports exactly once: through the
//   callback (the answer text, or none for any failure: network error,
//   HTTP error, time limit, no token), or, when no callback was given, by
//   filling the response record. Given both, only the callback is served;
//   the record then gets its status code and nothing more.
// - Signed requests carry "Authorization: Bearer <token>". When no token can
//   be had, the request is not sent at all.
// - The token lives in memory only and is never logged.
// - The HTTP client is polled once per frame by a PreUpdate loop hook that
//   the component holds while it lives.
// - Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/formats/DateTime.h"
#include "engine/loop/Loop.h"
#include "engine/loop/Task.h"
#include "engine/net/HttpTypes.h"

namespace engine {
class HttpClient;
}  // namespace engine

namespace game {

// Where the servers are. The defaults are the shipped values; the desktop
// build points LOCAL at the stand-in server on this machine.
struct FServerSettings {
  int LocalPort = 8443;  // the stand-in server's port
  std::string DevelopmentServerUrl = "https://dev.arena-game.net/api/";
  std::string ReleaseServerUrl = "https://api.arena-game.net/api/";
  // HEAD of this tells whether the internet is reachable at all.
  std::string PingUrl = "https://www.example.com/";
  // GET of this tells whether the game server is reachable; empty: the
  // release server's root ("https://host[:port]/").
  std::string OurServerRootUrl;
  // A PEM certificate trusted besides the system's CAs (the stand-in
  // server's self-made one); empty: the system's CAs only.
  std::string TrustedCertFile;
  int RequestTimeoutSeconds = 3;
  int PingTimeoutSeconds = 3;
  int OurServerPingTimeoutSeconds = 1;

  template <class A>
  void Reflect(A& a) {
    a.Field("LocalPort", LocalPort);
    a.Field("DevelopmentServerUrl", DevelopmentServerUrl);
    a.Field("ReleaseServerUrl", ReleaseServerUrl);
    a.Field("PingUrl", PingUrl);
    a.Field("OurServerRootUrl", OurServerRootUrl);
    a.Field("TrustedCertFile", TrustedCertFile);
    a.Field("RequestTimeoutSeconds", RequestTimeoutSeconds);
    a.Field("PingTimeoutSeconds", PingTimeoutSeconds);
    a.Field("OurServerPingTimeoutSeconds", OurServerPingTimeoutSeconds);
  }

  std::string LocalServerUrl() const { return "https://127.0.0.1:" + std::to_string(LocalPort) + "/api/"; }
  // OurServerRootUrl, or the root of ReleaseServerUrl.
  std::string OurServerRoot() const;
};

class ServerConnection : public engine::Component {
 public:
  enum class ServerType { LOCAL = 0, DEVELOPMENT = 1, RELEASE = 2 };

  // Filled by a request given no callback; the caller waits for the task
  // and then reads it.
  struct ResponseData {
    bool IsNetworkError = false;
    std::optional<std::string> Data;  // the answer of a successful request
    std::int64_t StatusCode = 0;

    bool DataReceived() const { return !IsNetworkError && Data && !Data->empty(); }
    // "IsNetworkError: {0}, Data: {1}"
    std::string ToString() const;
  };

  // The answer text, or none for a failed request.
  using RequestResultCallback = std::function<void(const std::optional<std::string>&)>;
  using BoolCallback = std::function<void(bool)>;
  using NowFn = std::function<engine::DateTime()>;

  // The part of a token's payload that is read.
  struct TokenPayload {
    static constexpr std::string_view TypeName = "ServerConnection+TokenPayload";
    static constexpr std::string_view LibraryName = "Assembly-CSharp";
    std::int64_t exp = 0;  // seconds since 1970-01-01 00:00:00 UTC
    template <class A> void Reflect(A& a) { a.Field("exp", exp); }
  };

  ServerConnection();
  ~ServerConnection() override;

  ServerType EServerType = ServerType::LOCAL;
  int REQUEST_TIMEOUT = 3;
  std::string Token;                  // empty when none
  engine::DateTime TokenEndTime;      // local time; MinValue when unknown

  // Editor-set fields; the HTTP client is made from them at creation.
  template <class A>
  void Reflect(A& a) {
    a.Field("EServerType", EServerType);
    a.Field("REQUEST_TIMEOUT", REQUEST_TIMEOUT);
    a.Field("Settings", Settings_);
  }

  // Replaces the settings; the HTTP client is made again (requests in
  // flight end as failures). Also sets REQUEST_TIMEOUT.
  void SetSettings(const FServerSettings& settings);
  const FServerSettings& Settings() const { return Settings_; }
  // Headers some requests must carry besides the token (a proof of the
  // player's games-service identity): asked with each request's `uri`
  // before it is sent. They may be secrets: never logged.
  using RequestHeadersFn = std::function<std::vector<engine::FHttpHeader>(std::string_view uri)>;
  void SetRequestHeaders(RequestHeadersFn headers) { RequestHeaders_ = std::move(headers); }
  // The clock the token expiry is judged by (local time); tests move it.
  void SetClock(NowFn now) { Now_ = now ? std::move(now) : NowFn(&engine::DateTime::Now); }
  engine::DateTime Now() const { return Now_(); }
  engine::HttpClient& Http() { return *Http_; }

  // The base address of the selected server; empty for an unknown kind.
  std::string SERVER_URL() const;

  // GET of SERVER_URL() + uri.
  virtual engine::Task GetRequest(std::string uri, std::string ApiVersion, bool sendToken,
                                  RequestResultCallback callback,
                                  std::shared_ptr<ResponseData> responseData = nullptr);
  // POST of the JSON text `json` to SERVER_URL() + uri.
  virtual engine::Task PostRequest(std::string uri, std::string ApiVersion, std::string json, bool sendToken,
                                   RequestResultCallback callback,
                                   std::shared_ptr<ResponseData> responseData = nullptr);

  // Is the internet reachable (HEAD of the public address, neither a network
  // nor an HTTP error). Nothing happens for a null callback.
  engine::Task Ping(BoolCallback callback);
  // Is the game server reachable (GET of the release server's root; an
  // HTTP error still counts as reachable). Nothing happens for a null
  // callback.
  engine::Task PingOurServer(BoolCallback callback);

 protected:
  void OnCreate() override;
  void OnDestroy() override;

  // Makes sure `Token` holds a valid token when one can be had. This one
  // only drops an expired token, a frame later; subclasses fetch.
  virtual engine::Task RetrieveToken();
  // Keeps the token text and its end time (from the payload's `exp`). A
  // payload that cannot be read leaves the end time as it was.
  void SaveToken(const std::string& tokenBase64Str);
  // Drops the token when the clock is at or past its end time.
  void ClearTokenIfExpired();

 private:
  engine::Task Request(bool bPost, std::string uri, std::string apiVersion, std::string json, bool sendToken,
                       RequestResultCallback callback, std::shared_ptr<ResponseData> responseData);
  engine::Task Probe(bool bOurServer, BoolCallback callback);
  void MakeClient();

  FServerSettings Settings_;
  std::unique_ptr<engine::HttpClient> Http_;
  NowFn Now_ = &engine::DateTime::Now;
  RequestHeadersFn RequestHeaders_;
  engine::HookId PollHook_ = 0;
};

}  // namespace game

// The server kind reads and writes by name in scene files. Declared here so
// every file that reads a ServerConnection's fields (the manager's too)
// sees the same names.
namespace engine {
template <class E>
struct EnumFieldNames;
template <>
struct EnumFieldNames<game::ServerConnection::ServerType> {
  static std::optional<game::ServerConnection::ServerType> Parse(std::string_view s);
  static std::string_view Name(game::ServerConnection::ServerType t);
};
}  // namespace engine
