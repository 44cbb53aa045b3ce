// game_server: the stand-in game server on a loopback address.
//
//   game_server --port N --data-dir DIR [--config-dir DIR] [--bind 127.0.0.1]
//               [--token-ttl SECONDS]
//   game_server --data-dir DIR --add-gift UID TYPE:AMOUNT[,TYPE:AMOUNT...]
//
// Prints "certificate: PATH" and then "listening on HOST:PORT" once it
// accepts connections; runs until SIGINT or SIGTERM. With --add-gift it
// only adds a gift for account UID to DIR's accounts (a running server
// may share the folder) and exits.
#include "tools/server/Server.h"

#include "tools/server/Accounts.h"
#include "tools/server/Gifts.h"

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
               "[--token-ttl SECONDS]\n"
               "       game_server --data-dir DIR --add-gift UID TYPE:AMOUNT[,TYPE:AMOUNT...]\n");
}

bool ParseInt(std::string_view text, long long& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

int AddGift(const std::string& dataDir, long long uid, const std::string& rewardJson) {
  gameserver::AccountStore accounts(dataDir + "/accounts.sqlite");
  if (!accounts.Ok()) return 1;
  const auto id = accounts.AddGift(uid, rewardJson);
  if (!id) {
    std::fprintf(stderr, "game_server: no account %lld in %s\n", uid, dataDir.c_str());
    return 1;
  }
  std::printf("gift %lld for account %lld\n", static_cast<long long>(*id), uid);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  gameserver::FServerDef def;
  bool bHavePort = false;
  long long giftUid = 0;
  std::string giftJson;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--add-gift") {
      if (i + 2 >= argc || !ParseInt(argv[i + 1], giftUid) || giftUid <= 0) {
        Usage();
        return 2;
      }
      const auto json = gameserver::ParseGiftSpec(argv[i + 2]);
      if (!json) {
        std::fprintf(stderr, "game_server: unreadable gift %s (e.g. ADS_FREE:1,SOFT:100)\n", argv[i + 2]);
        return 2;
      }
      giftJson = *json;
      i += 2;
      continue;
    }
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
  if (!giftJson.empty()) {
    if (def.DataDir.empty() || bHavePort) {
      Usage();
      return 2;
    }
    return AddGift(def.DataDir, giftUid, giftJson);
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
