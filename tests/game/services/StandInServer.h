#pragma once
// The stand-in game server as a child process of a test: started on a free
// loopback port with a fresh data folder, its port and certificate read
// from what it prints, its request log (stderr) kept in a file the test can
// search, stopped with SIGTERM when the object dies.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/loop/Loop.h"
#include "game/services/ServerConnection.h"

namespace game::test {

// Steps frames until `done` holds; false when it never did. The requests
// run against real sockets on a machine that may be loaded (sanitizers,
// parallel tests): the bound is only there so that a hung test ends, and
// a test never depends on how fast an answer comes.
template <class F>
bool StepFramesUntil(F&& done, std::chrono::seconds limit = std::chrono::seconds(120)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    engine::Loop::Step(1.0f / 60.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Time limits for talking to the stand-in: long enough that a loaded
// machine never turns a slow answer into a network error.
inline FServerSettings GenerousTimeLimits(FServerSettings settings) {
  settings.RequestTimeoutSeconds = 60;
  settings.PingTimeoutSeconds = 60;
  settings.OurServerPingTimeoutSeconds = 60;
  return settings;
}

class StandInServer {
 public:
  explicit StandInServer(std::vector<std::string> extraArgs = {});
  ~StandInServer();
  StandInServer(const StandInServer&) = delete;
  StandInServer& operator=(const StandInServer&) = delete;

  bool Ok() const { return Port_ > 0 && !CertPath_.empty(); }
  int Port() const { return Port_; }
  const std::string& CertPath() const { return CertPath_; }
  const std::string& DataDir() const { return DataDir_; }
  // Why it did not start (empty when it did).
  const std::string& Problem() const { return Problem_; }

  // How many logged requests contain `text` ("POST /api/User/GetToken/ ").
  int CountLog(const std::string& text) const;
  // Waits (bounded, generously) until the log contains `text`.
  bool WaitForLog(const std::string& text) const;

 private:
  pid_t Pid_ = -1;
  int Port_ = 0;
  std::string CertPath_;
  std::string DataDir_;
  std::string LogPath_;
  std::string Problem_;
};

// A socket on 127.0.0.1 that accepts connections in the kernel and never
// answers: every request to it runs into its time limit.
class SilentSocket {
 public:
  SilentSocket();
  ~SilentSocket();
  SilentSocket(const SilentSocket&) = delete;
  SilentSocket& operator=(const SilentSocket&) = delete;
  int Port() const { return Port_; }

 private:
  int Fd_ = -1;
  int Port_ = 0;
};

}  // namespace game::test
