// A child process writes in a loop and reports each write on a pipe after the
// call returned; the parent kills it at a random moment, many times, then
// checks that the file is sound and holds every reported write.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "engine/store/KeyValueStore.h"
#include "tests/engine/store/StoreTestUtil.h"

namespace engine {
namespace {

std::string KeyOf(int round, int i) { return "r" + std::to_string(round) + "/k" + std::to_string(i); }
std::string TextOf(int i) { return std::string(static_cast<size_t>(i % 300), 'a' + i % 26) + std::to_string(i); }

// The child: never returns. Three kinds of writes in turn, plus a counter
// that is overwritten every time.
[[noreturn]] void WriteUntilKilled(const FKeyValueStoreDef& def, int round, int fd) {
  KeyValueStore store(def);
  for (int i = 0;; ++i) {
    bool bOk = false;
    switch (i % 3) {
      case 0: bOk = store.SetInt(KeyOf(round, i), i); break;
      case 1: bOk = store.SetFloat(KeyOf(round, i), static_cast<float>(i) + 0.5f); break;
      default: bOk = store.SetString(KeyOf(round, i), TextOf(i)); break;
    }
    bOk = bOk && store.SetInt("counter", round * 1000000 + i);
    if (!bOk) _exit(3);
    char line[32];
    const int n = std::snprintf(line, sizeof line, "%d\n", i);
    if (::write(fd, line, static_cast<size_t>(n)) != n) _exit(4);
  }
}

std::string IntegrityCheck(const std::string& path) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
      result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return result;
}

class StoreCrash : public ::testing::TestWithParam<bool> {};

TEST_P(StoreCrash, AcknowledgedWritesSurviveKill) {
  test::TempFolder tmp;
  FKeyValueStoreDef def;
  def.DataDir = tmp.Path();
  def.bSyncEveryWrite = GetParam();

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delayUs(0, 8000);

  constexpr int kRounds = 30;
  std::map<int, int> lastAcked;  // round -> last acknowledged index, -1 none
  int totalAcked = 0;
  for (int round = 0; round < kRounds; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      WriteUntilKilled(def, round, fds[1]);
    }
    ::close(fds[1]);

    // Wait for the first acknowledgement so every round writes, then let it
    // run a random while before the kill.
    std::string acks;
    char buf[4096];
    ssize_t n = ::read(fds[0], buf, 1);
    if (n > 0) acks.append(buf, static_cast<size_t>(n));
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself with " << WEXITSTATUS(status);
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) acks.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);

    // Only whole lines are acknowledgements; a torn last line is not.
    int last = -1;
    std::istringstream lines(acks);
    for (std::string line; std::getline(lines, line);)
      if (!lines.eof()) last = std::stoi(line);
    lastAcked[round] = last;
    totalAcked += last + 1;

    ASSERT_EQ(IntegrityCheck(tmp.Path() + "/prefs.sqlite"), "ok") << "round " << round;
    KeyValueStore store(def);
    ASSERT_TRUE(store.IsPersistent());
    for (const auto& [r, lastIndex] : lastAcked) {
      for (int i = 0; i <= lastIndex; ++i) {
        const std::string key = KeyOf(r, i);
        switch (i % 3) {
          case 0: ASSERT_EQ(store.GetInt(key, -1), i) << key; break;
          case 1: ASSERT_EQ(store.GetFloat(key, -1.0f), static_cast<float>(i) + 0.5f) << key; break;
          default: ASSERT_EQ(store.GetString(key), TextOf(i)) << key; break;
        }
      }
    }
    // The counter may be one write ahead of the last acknowledgement.
    if (last >= 0) {
      EXPECT_GE(store.GetInt("counter", -1), round * 1000000 + last);
    }
  }
  EXPECT_GT(totalAcked, kRounds);
}

INSTANTIATE_TEST_SUITE_P(Sync, StoreCrash, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("Full") : std::string("Normal"); });

}  // namespace
}  // namespace engine
