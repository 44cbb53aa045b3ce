// The game executable playing whole matches by itself: one result line on
// standard output, the same line for the same seed, a result on every map.
#ifdef GAME_APP_EXE
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace game::app {
namespace {

// The line of `--autoplay --scene Map_Desert --heroes 4 --seed 1` from a
// fresh data folder. Made against the maps built from their text grids,
// with the navigation mesh each builds at load (bots walk and fight).
// When the maps or the match rules change it on purpose, regenerate it:
//   D=$(mktemp -d); build/release/app/game --headless --autoplay \
//     --scene Map_Desert --heroes 4 --seed 1 --data-dir $D 2>/dev/null
// and say why in the commit message.
constexpr const char* kGoldenLine =
    R"({"map":"Map_Desert","mode":"DEATHMATCH","result":"DEFEAT","winner":1,"heroes":4,"kills":[2,1,0,0],)"
    R"("seconds":31.700,"frames":2007,"reward":15,"hash":"7da7b03b37145e6e"})";

// The errors and warnings of a run's log: a clean match logs none.
std::vector<std::string> LogFaults(const std::string& log) {
  std::vector<std::string> out;
  for (size_t at = 0; at < log.size();) {
    const size_t end = log.find('\n', at);
    const std::string line = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (line.rfind("[error]", 0) == 0 || line.rfind("[warning]", 0) == 0) out.push_back(line);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return out;
}

struct GameRun {
  int Exit = -1;
  std::string Out;
  std::string Err;
  // The "match: " line, without its prefix; empty when there is none.
  std::string Match() const {
    for (size_t at = 0; at < Out.size();) {
      const size_t end = Out.find('\n', at);
      const std::string line = Out.substr(at, end == std::string::npos ? std::string::npos : end - at);
      if (line.rfind("match: ", 0) == 0) return line.substr(7);
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return {};
  }
  // The value of a top-level field of the match line, as written.
  std::string Field(const std::string& name) const {
    const std::string m = Match();
    const size_t at = m.find("\"" + name + "\":");
    if (at == std::string::npos) return {};
    size_t from = at + name.size() + 3;
    size_t to = from;
    if (m[from] == '[') to = m.find(']', from) + 1;
    else if (m[from] == '"') to = m.find('"', from + 1) + 1;
    else to = m.find_first_of(",}", from);
    return m.substr(from, to - from);
  }
};

class Autoplay : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const auto& d : Dirs_) std::filesystem::remove_all(d);
  }
  static GameRun Exec(const std::vector<std::string>& args);
  std::string FreshDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "autoplay-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return {};
    Dirs_.push_back(pattern);
    return pattern;
  }
  // Runs the game headless in a fresh data folder with these options.
  GameRun Play(std::vector<std::string> args) {
    args.insert(args.begin(), {"--headless", "--autoplay", "--data-dir", FreshDir()});
    return Exec(args);
  }

 private:
  std::vector<std::string> Dirs_;
};

GameRun Autoplay::Exec(const std::vector<std::string>& args) {
  GameRun run;
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) return run;
  const pid_t pid = ::fork();
  if (pid < 0) return run;
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    for (int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
    std::vector<char*> argv{const_cast<char*>(GAME_APP_EXE)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(GAME_APP_EXE, argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.Out, &run.Err};
  int open = 2;
  char buffer[4096];
  while (open > 0) {
    if (::poll(fds, 2, -1) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.Exit = WEXITSTATUS(status);
  return run;
}

const std::vector<std::string> kShortMatch = {"--scene", "Map_Desert", "--heroes", "4"};

std::vector<std::string> With(std::vector<std::string> args, std::initializer_list<std::string> more) {
  args.insert(args.end(), more);
  return args;
}

TEST_F(Autoplay, ShortFreeMatchGivesTheGoldenLine) {
  const GameRun run = Play(With(kShortMatch, {"--seed", "1"}));
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(run.Match(), kGoldenLine);
  EXPECT_TRUE(LogFaults(run.Err).empty()) << run.Err;
}

TEST_F(Autoplay, SameSeedSameLineAnotherSeedAnotherHash) {
  const GameRun first = Play(With(kShortMatch, {"--seed", "7"}));
  const GameRun again = Play(With(kShortMatch, {"--seed", "7"}));
  const GameRun other = Play(With(kShortMatch, {"--seed", "8"}));
  ASSERT_FALSE(first.Match().empty()) << first.Out << first.Err;
  EXPECT_EQ(first.Match(), again.Match());
  ASSERT_FALSE(other.Field("hash").empty()) << other.Out << other.Err;
  EXPECT_NE(first.Field("hash"), other.Field("hash"));
}

TEST_F(Autoplay, EveryMapEndsWithAResult) {
  // Well past a free match's time-out and the win wait, from the boot on.
  const std::string cap = "12000";
  for (const char* map : {"Map_Desert", "Map_Factory", "Map_Forest", "Map_Snow"}) {
    SCOPED_TRACE(map);
    const GameRun run = Play({"--scene", map, "--heroes", "6", "--seed", "3", "--frames", cap});
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Field("map"), std::string("\"") + map + "\"");
    EXPECT_EQ(run.Field("mode"), "\"DEATHMATCH\"");
    EXPECT_NE(run.Field("result"), "\"NONE\"") << run.Match();
    EXPECT_EQ(run.Field("heroes"), "6");
    EXPECT_TRUE(LogFaults(run.Err).empty()) << run.Err;
  }
}

TEST_F(Autoplay, FirstStartPlaysTheFirstCampaignLocation) {
  const GameRun run = Play({"--seed", "5", "--frames", "20000"});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(run.Field("map"), "\"Map_Desert\"");
  EXPECT_EQ(run.Field("mode"), "\"ROAYLE\"");
  EXPECT_EQ(run.Field("heroes"), "4");
  EXPECT_NE(run.Field("result"), "\"NONE\"") << run.Match();
  EXPECT_TRUE(LogFaults(run.Err).empty()) << run.Err;
}

TEST_F(Autoplay, LaterStartPlaysOnFromTheLobby) {
  const std::string dir = FreshDir();
  const std::vector<std::string> args = {"--headless", "--autoplay", "--data-dir", dir, "--seed", "5", "--frames", "20000"};
  ASSERT_EQ(Exec(args).Exit, 0);
  const GameRun second = Exec(args);
  ASSERT_EQ(second.Exit, 0) << second.Err;
  EXPECT_NE(second.Err.find("Scene loaded: Lobby"), std::string::npos) << second.Err;
  EXPECT_EQ(second.Field("mode"), "\"ROAYLE\"");
  EXPECT_NE(second.Field("result"), "\"NONE\"") << second.Match();
  EXPECT_TRUE(LogFaults(second.Err).empty()) << second.Err;
}

TEST_F(Autoplay, SmallestAndLargestMatchesLogNoFault) {
  // The largest has more bots than there are bot names.
  for (const char* heroes : {"2", "99"}) {
    SCOPED_TRACE(heroes);
    const GameRun run = Play({"--scene", "Map_Forest", "--heroes", heroes, "--seed", "3"});
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Field("heroes"), heroes);
    EXPECT_TRUE(LogFaults(run.Err).empty()) << run.Err;
  }
}

TEST_F(Autoplay, FramesCapStopsAMatchThatStillRuns) {
  const GameRun run = Play(With(kShortMatch, {"--seed", "1", "--frames", "120"}));
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(run.Field("result"), "\"NONE\"");
  EXPECT_EQ(run.Field("frames"), "120");
}

TEST_F(Autoplay, UnknownMapFails) {
  const GameRun run = Play({"--scene", "Map_Nowhere", "--frames", "10"});
  EXPECT_EQ(run.Exit, 1);
  EXPECT_TRUE(run.Match().empty());
  EXPECT_NE(run.Err.find("The match's map could not be loaded: Map_Nowhere"), std::string::npos) << run.Err;
}

}  // namespace
}  // namespace game::app
#endif
