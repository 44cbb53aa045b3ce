/*
 * Forks the server executable, reads its standard output through a pipe until certificate and port
 * are known, and sends its standard error to a file that the log methods reread on each call. A
 * failed start leaves Ok() false with the reason in Problem_, so callers check that first. The
 * silent socket listens without accepting.
 */
#include "tests/game/services/StandInServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#ifndef GAME_SERVER_EXE
#error "GAME_SERVER_EXE must name the game_server executable"
#endif

namespace game::test {

namespace {

using Clock = std::chrono::steady_clock;

// Reads one line from `fd`, waiting at most until `deadline`.
bool ReadLine(int fd, std::string& line, Clock::time_point deadline) {
  line.clear();
  for (;;) {
    // Recomputed for each byte, so a slow trickle of output cannot stretch the wait beyond the
    // deadline.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
    char c = 0;
    // Single bytes keep text after the newline in the pipe for the next call. End of file returns
    // false.
    if (::read(fd, &c, 1) != 1) return false;
    if (c == '\n') return true;
    line.push_back(c);
  }
}

}  // namespace

StandInServer::StandInServer(std::vector<std::string> extraArgs) {
  // mkdtemp replaces the six X characters in place, so the string must be writable.
  std::string dirTemplate = (std::filesystem::temp_directory_path() / "standin-XXXXXX").string();
  if (!::mkdtemp(dirTemplate.data())) {
    Problem_ = "no temporary folder";
    return;
  }
  DataDir_ = dirTemplate;
  LogPath_ = DataDir_ + "/server.log";

  int out[2];
  if (::pipe(out) != 0) {
    Problem_ = "no pipe";
    return;
  }
  std::vector<std::string> args = {GAME_SERVER_EXE, "--port", "0", "--data-dir", DataDir_ + "/data"};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());

  Pid_ = ::fork();
  if (Pid_ == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    const int log = ::open(LogPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (log >= 0) ::dup2(log, STDERR_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    // The pointers refer to the strings in args, and execv needs the closing null.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  if (Pid_ < 0) {
    ::close(out[0]);
    Problem_ = "fork failed";
    return;
  }

  const auto deadline = Clock::now() + std::chrono::seconds(120);
  std::string line;
  // The parent's write end is closed by now, so a server that exits early ends this loop through
  // end of file instead of after 120 s.
  while (ReadLine(out[0], line, deadline)) {
    constexpr std::string_view kCert = "certificate: ";
    constexpr std::string_view kListening = "listening on 127.0.0.1:";
    if (line.starts_with(kCert)) CertPath_ = line.substr(kCert.size());
    if (line.starts_with(kListening)) {
      Port_ = std::atoi(line.c_str() + kListening.size());
      // Reading ends here, so the certificate line has to come before the port line.
      break;
    }
  }
  ::close(out[0]);
  if (!Ok()) Problem_ = "the server printed no port or certificate (log: " + LogPath_ + ")";
}

StandInServer::~StandInServer() {
  // Without a child Pid_ is -1, and kill with -1 would signal every process the user may signal.
  if (Pid_ > 0) {
    ::kill(Pid_, SIGTERM);
    // Waiting comes before the folder is removed, so the server is no longer writing there.
    int status = 0;
    ::waitpid(Pid_, &status, 0);
  }
  if (!DataDir_.empty()) {
    // The error code overload reports failure without throwing from the destructor.
    std::error_code ec;
    std::filesystem::remove_all(DataDir_, ec);
  }
}

int StandInServer::CountLog(const std::string& text) const {
  std::ifstream in(LogPath_);
  std::string line;
  int n = 0;
  // Counts lines, not occurrences; an unreadable file gives 0.
  while (std::getline(in, line))
    if (line.find(text) != std::string::npos) ++n;
  return n;
}

bool StandInServer::WaitForLog(const std::string& text) const {
  const auto deadline = Clock::now() + std::chrono::seconds(120);
  while (Clock::now() < deadline) {
    if (CountLog(text) > 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

SilentSocket::SilentSocket() {
  Fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed port lets the kernel choose one, which getsockname reads back below.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (Fd_ < 0 || ::bind(Fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(Fd_, 16) != 0)
    return;
  socklen_t len = sizeof addr;
  ::getsockname(Fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  Port_ = ntohs(addr.sin_port);
}

SilentSocket::~SilentSocket() {
  if (Fd_ >= 0) ::close(Fd_);
}

}  // namespace game::test
