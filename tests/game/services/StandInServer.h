#pragma once
// The stand-in game server as a child process of a test: started on a free
// loopback port with a fresh data folder, its port and certificate read
// from what it prints, its request log (stderr) kept in a file the test can
// search, stopped with SIGTERM when the object dies.
#include <sys/types.h>

#include <string>
#include <vector>

namespace game::test {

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
  // Waits (bounded, a few seconds) until the log contains `text`.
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
