#pragma once
// The running server: data folder, certificate, token secret, accounts and
// the HTTPS listener on a loopback address. Used by `game_server` and by
// tests that start it in-process.
//
// Start order: data folder (0700) → certificate → token secret → account
// database → bind → DIR/server.port (the bound port, one line) → serve on
// worker threads until Stop().
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "tools/server/Token.h"

namespace httplib {
class SSLServer;
}

namespace gameserver {

class AccountStore;
class Api;

struct FServerDef {
  std::string DataDir;
  std::string ConfigDir;  // empty: no configs or locales are served
  std::string Bind = "127.0.0.1";
  int Port = 0;           // 0: any free port
  std::int64_t TokenTtlSeconds = 3600;
  Clock Now = SystemNow;  // tests move time with their own clock
  int Pbkdf2Iterations = 100000;
};

class GameServer {
 public:
  explicit GameServer(FServerDef def);
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // Prepares everything and starts serving on a thread of its own; false
  // (logged) when any step fails.
  bool Start();
  void Stop();
  // Blocks until the listener ends (after Stop()).
  void Wait();

  int Port() const { return Port_; }
  const std::string& CertPath() const { return CertPath_; }
  const std::string& PortFilePath() const { return PortFile_; }

 private:
  FServerDef Def_;
  std::unique_ptr<AccountStore> Accounts_;
  std::unique_ptr<TokenService> Tokens_;
  std::unique_ptr<Api> Api_;
  std::unique_ptr<httplib::SSLServer> Http_;
  std::thread Thread_;
  std::atomic<bool> bListenerEnded_{false};
  int Port_ = 0;
  std::string CertPath_;
  std::string PortFile_;
};

}  // namespace gameserver
