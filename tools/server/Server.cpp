#include "tools/server/Server.h"

#include "tools/server/ServerLog.h"
#include "tools/server/Accounts.h"
#include "tools/server/Api.h"
#include "tools/server/Certificate.h"
#include "tools/server/Files.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>

namespace gameserver {
namespace {

constexpr std::size_t kMaxBody = 1 << 20;  // a user record is a few kilobytes

ApiRequest ToApi(const httplib::Request& req) {
  ApiRequest out;
  out.Method = req.method;
  out.Path = req.path;
  for (const auto& [key, value] : req.params) out.Params.emplace(key, value);
  for (const auto& [key, value] : req.headers) {
    std::string name = key;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    out.Headers.emplace(std::move(name), value);
  }
  out.Body = req.body;
  return out;
}

}  // namespace

GameServer::GameServer(FServerDef def) : Def_(std::move(def)) {}

GameServer::~GameServer() {
  Stop();
  Wait();
}

bool GameServer::Start() {
  if (Def_.DataDir.empty() || !EnsurePrivateDir(Def_.DataDir)) {
    ServerLog::Error("Cannot use the data folder: " + Def_.DataDir);
    return false;
  }
  const CertificatePaths cert = EnsureCertificate(Def_.DataDir);
  if (cert.Cert.empty()) return false;
  CertPath_ = cert.Cert;

  std::string secret = LoadOrCreateTokenSecret(Def_.DataDir);
  if (secret.empty()) return false;
  Tokens_ = std::make_unique<TokenService>(std::move(secret), Def_.TokenTtlSeconds, Def_.Now);
  Accounts_ = std::make_unique<AccountStore>(Def_.DataDir + "/accounts.sqlite", Def_.Pbkdf2Iterations);
  if (!Accounts_->Ok()) return false;
  Api_ = std::make_unique<Api>(*Accounts_, *Tokens_, ContentFolder(Def_.ConfigDir), Def_.Now);

  Http_ = std::make_unique<httplib::SSLServer>(cert.Cert.c_str(), cert.Key.c_str());
  if (!Http_->is_valid()) {
    ServerLog::Error("Cannot set up TLS with " + cert.Cert);
    return false;
  }
  Http_->set_payload_max_length(kMaxBody);
  // The library's default adds SO_REUSEPORT, which lets a second server
  // bind the same port and take a share of the connections. Only
  // SO_REUSEADDR: a restart can reuse the port, a busy port is an error.
  Http_->set_socket_options([](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  auto serve = [this](const httplib::Request& req, httplib::Response& res) {
    const ApiResponse answer = Api_->Handle(ToApi(req));
    res.status = answer.Status;
    res.set_content(answer.Body, answer.ContentType.c_str());
  };
  const char* kAny = R"(/.*)";
  Http_->Get(kAny, serve);
  Http_->Post(kAny, serve);
  Http_->Put(kAny, serve);
  Http_->Patch(kAny, serve);
  Http_->Delete(kAny, serve);
  Http_->Options(kAny, serve);
  // Method, path and status only: bodies and headers carry passwords and tokens.
  Http_->set_logger([](const httplib::Request& req, const httplib::Response& res) {
    ServerLog::Info(req.method + " " + req.path + " " + std::to_string(res.status));
  });

  if (Def_.Port == 0) {
    Port_ = Http_->bind_to_any_port(Def_.Bind);
    if (Port_ <= 0) Port_ = 0;
  } else if (Http_->bind_to_port(Def_.Bind, Def_.Port)) {
    Port_ = Def_.Port;
  }
  if (Port_ == 0) {
    ServerLog::Error("Cannot listen on " + Def_.Bind + ":" + std::to_string(Def_.Port));
    return false;
  }
  PortFile_ = Def_.DataDir + "/server.port";
  if (!WriteFileAtomic(PortFile_, std::to_string(Port_) + "\n", 0644))
    ServerLog::Warning("Cannot write the port file: " + PortFile_);

  bListenerEnded_ = false;
  Thread_ = std::thread([this] {
    Http_->listen_after_bind();
    bListenerEnded_ = true;
  });
  // Stop() only reaches a listener that runs; wait until it does, or until it
  // has given up, which would otherwise leave this loop spinning for ever.
  while (!Http_->is_running() && !bListenerEnded_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!Http_->is_running()) {
    Thread_.join();
    ServerLog::Error("The listener stopped at once on " + Def_.Bind + ":" + std::to_string(Port_));
    return false;
  }
  return true;
}

void GameServer::Stop() {
  if (Http_) Http_->stop();
}

void GameServer::Wait() {
  if (Thread_.joinable()) Thread_.join();
}

}  // namespace gameserver
