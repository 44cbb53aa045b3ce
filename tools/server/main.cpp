// game_server: the stand-in game server on a loopback address.
//
//   game_server --port N --data-dir DIR [--config-dir DIR] [--bind 127.0.0.1]
//               [--token-ttl SECONDS]
//
// Prints "certificate: PATH" and then "listening on HOST:PORT" once it
// accepts connections; runs until SIGINT or SIGTERM.
#include "tools/server/Server.h"

#include <pthread.h>
#include <signal.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: game_server --port N --data-dir DIR [--config-dir DIR] [--bind 127.0.0.1] "
               "[--token-ttl SECONDS]\n");
}

bool ParseInt(std::string_view text, long long& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
  gameserver::FServerDef def;
  bool bHavePort = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (i + 1 >= argc) {
      Usage();
      return 2;
    }
    const std::string_view value = argv[++i];
    long long number = 0;
    if (arg == "--port" && ParseInt(value, number) && number >= 0 && number <= 65535) {
      def.Port = static_cast<int>(number);
      bHavePort = true;
    } else if (arg == "--data-dir") {
      def.DataDir = value;
    } else if (arg == "--config-dir") {
      def.ConfigDir = value;
    } else if (arg == "--bind") {
      def.Bind = value;
    } else if (arg == "--token-ttl" && ParseInt(value, number) && number > 0) {
      def.TokenTtlSeconds = number;
    } else {
      Usage();
      return 2;
    }
  }
  if (!bHavePort || def.DataDir.empty()) {
    Usage();
    return 2;
  }
  if (def.Bind != "127.0.0.1" && def.Bind != "localhost" && def.Bind != "::1")
    std::fprintf(stderr, "game_server: warning: binding to %s, not a loopback address\n", def.Bind.c_str());

  // Signals go to one waiting thread, not to the workers.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  gameserver::GameServer server(def);
  if (!server.Start()) return 1;
  std::printf("certificate: %s\n", server.CertPath().c_str());
  std::printf("listening on %s:%d\n", def.Bind.c_str(), server.Port());
  std::fflush(stdout);

  int received = 0;
  sigwait(&signals, &received);
  server.Stop();
  server.Wait();
  return 0;
}
