#include "game/services/ServerConnection.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/formats/Base64.h"
#include "engine/formats/Json.h"
#include "engine/net/HttpClient.h"

using ServerTypeNames = engine::EnumFieldNames<game::ServerConnection::ServerType>;

std::optional<game::ServerConnection::ServerType> ServerTypeNames::Parse(std::string_view s) {
  using T = game::ServerConnection::ServerType;
  if (s == "LOCAL") return T::LOCAL;
  if (s == "DEVELOPMENT") return T::DEVELOPMENT;
  if (s == "RELEASE") return T::RELEASE;
  return std::nullopt;
}

std::string_view ServerTypeNames::Name(game::ServerConnection::ServerType t) {
  using T = game::ServerConnection::ServerType;
  switch (t) {
    case T::LOCAL: return "LOCAL";
    case T::DEVELOPMENT: return "DEVELOPMENT";
    case T::RELEASE: return "RELEASE";
  }
  return "LOCAL";
}

ENGINE_REGISTER_COMPONENT(game::ServerConnection)

namespace game {

namespace {

// 1970-01-01 00:00:00 in DateTime ticks.
constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000LL;

// Aborts the request when the task that waits for it is destroyed before it
// ended (its owner stopped or died): the request then never reports.
struct AbortOnExit {
  engine::HttpRequest& Request;
  ~AbortOnExit() {
    if (Request.IsValid() && !Request.IsDone()) Request.Abort();
  }
};

const char* BoolText(bool b) { return b ? "True" : "False"; }

// The error text of a failed exchange, never empty.
std::string ErrorText(const engine::FHttpResult& r) {
  if (!r.Error.empty()) return r.Error;
  if (r.Outcome == engine::EHttpOutcome::Aborted) return "request aborted";
  return std::string(engine::ToString(r.Outcome));
}

// Every awaitable below is a named local, never a temporary of the co_await
// expression: GCC 12 destroys such temporaries twice.

// base64url (RFC 4648 section 5) to bytes: the URL-safe alphabet mapped back
// and the padding put back before the standard decoder runs.
bool DecodeBase64Url(std::string_view text, std::vector<std::uint8_t>& out) {
  std::string standard(text);
  for (char& c : standard) {
    if (c == '-') c = '+';
    else if (c == '_') c = '/';
  }
  while (standard.size() % 4 != 0) standard.push_back('=');
  return engine::Base64::Decode(standard, out);
}

}  // namespace

std::string FServerSettings::OurServerRoot() const {
  if (!OurServerRootUrl.empty()) return OurServerRootUrl;
  const auto scheme = ReleaseServerUrl.find("://");
  if (scheme == std::string::npos) return ReleaseServerUrl;
  const auto path = ReleaseServerUrl.find('/', scheme + 3);
  return (path == std::string::npos ? ReleaseServerUrl : ReleaseServerUrl.substr(0, path)) + "/";
}

std::string ServerConnection::ResponseData::ToString() const {
  return std::string("IsNetworkError: ") + BoolText(IsNetworkError) + ", Data: " + (Data ? *Data : std::string());
}

ServerConnection::ServerConnection() { MakeClient(); }

ServerConnection::~ServerConnection() {
  if (PollHook_) engine::Loop::RemoveHook(PollHook_);
}

void ServerConnection::OnCreate() {
  // A scene sets the fields before this runs: the client trusts what they say.
  MakeClient();
  // Every request of this connection moves on once per frame, before the
  // updates and the task phase that waits for it.
  PollHook_ = engine::Loop::AddHook(engine::Phase::Network, [this] {
    if (Http_) Http_->Poll();
  });
}

void ServerConnection::OnDestroy() {
  if (PollHook_) engine::Loop::RemoveHook(PollHook_);
  PollHook_ = 0;
  // Requests in flight end here as aborted; their tasks report a failure.
  if (Http_) Http_->AbortAll();
}

void ServerConnection::SetSettings(const FServerSettings& settings) {
  Settings_ = settings;
  REQUEST_TIMEOUT = settings.RequestTimeoutSeconds;
  MakeClient();
}

void ServerConnection::MakeClient() {
  engine::FHttpClientDef def;
  def.ExtraCaFile = Settings_.TrustedCertFile;
  Http_ = std::make_unique<engine::HttpClient>(def);
}

std::string ServerConnection::SERVER_URL() const {
  switch (EServerType) {
    case ServerType::LOCAL: return Settings_.LocalServerUrl();
    case ServerType::DEVELOPMENT: return Settings_.DevelopmentServerUrl;
    case ServerType::RELEASE: return Settings_.ReleaseServerUrl;
  }
  return {};
}

engine::Task ServerConnection::GetRequest(std::string uri, std::string ApiVersion, bool sendToken,
                                          RequestResultCallback callback,
                                          std::shared_ptr<ResponseData> responseData) {
  return Request(false, std::move(uri), std::move(ApiVersion), {}, sendToken, std::move(callback),
                 std::move(responseData));
}

engine::Task ServerConnection::PostRequest(std::string uri, std::string ApiVersion, std::string json,
                                           bool sendToken, RequestResultCallback callback,
                                           std::shared_ptr<ResponseData> responseData) {
  return Request(true, std::move(uri), std::move(ApiVersion), std::move(json), sendToken, std::move(callback),
                 std::move(responseData));
}

engine::Task ServerConnection::Request(bool bPost, std::string uri, std::string apiVersion, std::string json,
                                       bool sendToken, RequestResultCallback callback,
                                       std::shared_ptr<ResponseData> responseData) {
  // This task runs on the caller's component; the connection may die while
  // it waits, so it is reached through a handle after every wait.
  engine::Handle<ServerConnection> self(this);

  // A failure without an answer: the callback hears none, the record is
  // left without data.
  auto reportNoAnswer = [&callback] {
    if (callback) callback(std::nullopt);
  };

  if (!self) {  // started after the connection died
    reportNoAnswer();
    co_return;
  }
  engine::FHttpRequestDef def;
  def.Method = bPost ? engine::EHttpMethod::Post : engine::EHttpMethod::Get;
  def.Url = SERVER_URL() + uri;
  if (bPost) {
    def.Body = std::move(json);
    def.Headers.push_back({"Content-Type", "application/json"});
  }

  if (sendToken) {
    engine::TaskHandle fetch = StartTask(RetrieveToken());
    engine::TaskAwaiter fetched{fetch.State()};
    co_await fetched;
    if (!self || self->Token.empty()) {
      reportNoAnswer();
      co_return;
    }
    def.Headers.push_back({"Authorization", "Bearer " + self->Token});
  }

  def.TimeoutSeconds = self->REQUEST_TIMEOUT;
  def.Headers.push_back({"api-version", apiVersion});
  if (self->RequestHeaders_)
    for (engine::FHttpHeader& header : self->RequestHeaders_(uri)) def.Headers.push_back(std::move(header));
  engine::HttpRequest request = self->Http_->Send(std::move(def));
  AbortOnExit abortOnExit{request};
  engine::WaitUntil answered([request] { return request.IsDone(); });
  co_await answered;

  const engine::FHttpResult& result = request.Result();
  if (responseData) responseData->StatusCode = result.StatusCode;
  // Served at most one way: the callback when there is one, else the record.
  ResponseData* record = callback ? nullptr : responseData.get();

  if (result.IsSuccess()) {
    if (callback) callback(result.Body);
    else if (record) record->Data = result.Body;
  } else if (result.IsHttpError()) {
    engine::Log::Warning(std::string(bPost ? "Post request error. Error: " : "Get request error. Error: ") +
                         ErrorText(result));
    reportNoAnswer();
  } else {
    // Network errors, the time limit, and a request aborted because the
    // connection went away all mean the server was not reached.
    engine::Log::Warning("Can't connect to the server: Error: " + ErrorText(result) + " uri = " + uri);
    if (callback) callback(std::nullopt);
    else if (record) record->IsNetworkError = true;
  }
}

engine::Task ServerConnection::Ping(BoolCallback callback) { return Probe(false, std::move(callback)); }

engine::Task ServerConnection::PingOurServer(BoolCallback callback) { return Probe(true, std::move(callback)); }

engine::Task ServerConnection::Probe(bool bOurServer, BoolCallback callback) {
  if (!callback) co_return;
  engine::FHttpRequestDef def;
  def.Method = bOurServer ? engine::EHttpMethod::Get : engine::EHttpMethod::Head;
  def.Url = bOurServer ? Settings_.OurServerRoot() : Settings_.PingUrl;
  def.TimeoutSeconds = bOurServer ? Settings_.OurServerPingTimeoutSeconds : Settings_.PingTimeoutSeconds;
  engine::HttpRequest request = Http_->Send(std::move(def));
  AbortOnExit abortOnExit{request};
  engine::WaitUntil answered([request] { return request.IsDone(); });
  co_await answered;

  const engine::FHttpResult& result = request.Result();
  // Our server answering with an error status is still our server answering.
  const bool bReachable = bOurServer ? (result.IsSuccess() || result.IsHttpError()) : result.IsSuccess();
  if (!bReachable) engine::Log::Warning(bOurServer ? "No internet connection." : "Some problem with connection.");
  callback(bReachable);
}

engine::Task ServerConnection::RetrieveToken() {
  co_await engine::NextFrame();
  ClearTokenIfExpired();
}

void ServerConnection::ClearTokenIfExpired() {
  if (Now() >= TokenEndTime) {
    Token.clear();
    TokenEndTime = engine::DateTime::MinValue();
  }
}

void ServerConnection::SaveToken(const std::string& tokenBase64Str) {
  Token = tokenBase64Str;

  // A JSON Web Token: header.payload.signature, each part base64url.
  // Nothing of the token itself goes into the log.
  const auto first = tokenBase64Str.find('.');
  const auto second = first == std::string::npos ? std::string::npos : tokenBase64Str.find('.', first + 1);
  if (second == std::string::npos) {
    engine::Log::Error("Unable to read the token: it has no payload part");
    return;
  }
  std::vector<std::uint8_t> bytes;
  if (!DecodeBase64Url(std::string_view(tokenBase64Str).substr(first + 1, second - first - 1), bytes)) {
    engine::Log::Error("Unable to read the token: its payload is not base64url");
    return;
  }
  std::string error;
  const auto payload = engine::JsonUtility::FromJson<TokenPayload>(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &error);
  if (!payload) {
    engine::Log::Error("Unable to read the token: its payload is not a JSON record");
    return;
  }
  // Clamped so that a wild `exp` cannot overflow the tick count.
  constexpr std::int64_t kMaxSeconds =
      (engine::DateTime::MaxTicks - kUnixEpochTicks) / engine::DateTime::TicksPerSecond;
  constexpr std::int64_t kMinSeconds = -kUnixEpochTicks / engine::DateTime::TicksPerSecond;
  const std::int64_t seconds = std::clamp(payload->exp, kMinSeconds, kMaxSeconds);
  const engine::DateTime endUtc(kUnixEpochTicks + seconds * engine::DateTime::TicksPerSecond,
                                engine::DateTimeKind::Utc);
  TokenEndTime = endUtc.ToLocalTime();
}

}  // namespace game
