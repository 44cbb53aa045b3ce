// The start-up chain in-process, the way the game executable runs it: the
// real "Loading" scene, the built configs and packs, a data folder of the
// test's own; offline, and online against the stand-in server.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/loop/Loop.h"
#include "engine/render/RenderHook.h"
#include "game/core/Constants.h"
#include "game/core/Game.h"
#include "game/core/GameStarter.h"
#include "game/data/User.h"
#include "game/data/UserManager.h"
#include "game/services/ServerManager.h"
#ifdef GAME_SERVER_EXE
#include "tests/game/services/StandInServer.h"
#endif

namespace game::test {
namespace {

namespace fs = std::filesystem;
using engine::LogLevel;

class StartupChain : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngine();
    engine::RegisterRenderComponents();  // the scenes draw; the game executable registers them too
    std::string pattern = (fs::temp_directory_path() / "startup-chain-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    Dir = pattern;
    Constants::DirectoryPath::SetPersistentDataPath(Dir.string());
  }
  void TearDown() override {
    engine::ResetEngine();
    Constants::DirectoryPath::SetPersistentDataPath(".");
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }

  // Loads "Loading" and steps frames until a scene other than it has loaded
  // or the chain has stopped (bounded in real time: packs are read off the
  // main thread, requests go over sockets). Gives the arrived scene's name.
  std::string Run(engine::LogCapture& log, const std::function<void()>& afterLoad = {}, bool bErrorsFail = true) {
    if (!engine::SceneManager::LoadScene(Constants::Scenes::Loading)) return "no Loading scene";
    if (afterLoad) afterLoad();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      engine::Loop::Step(1.0f / 60.0f);
      const std::string active = engine::SceneManager::ActiveScene().Name();
      if (active != Constants::Scenes::Loading) return active;
      if (log.CountLevel(LogLevel::Error) > 0) {
        for (const auto& e : log.Entries())
          if (e.Level == LogLevel::Error && bErrorsFail) ADD_FAILURE() << "logged: " << e.Message;
        return "stopped";
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return "timed out";
  }

  static std::vector<std::string> StepLines(const engine::LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& e : log.Entries())
      if (e.Message.starts_with(GameStarter::kStep) || e.Message.starts_with(Game::kSceneLoaded))
        out.push_back(e.Message);
    return out;
  }

  fs::path Dir;
};

TEST_F(StartupChain, FreshPlayerStartsOnTheFirstMapThenComesBackToTheLobby) {
  {
    engine::LogCapture log;
    EXPECT_EQ(Run(log), "Map_Desert");
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0);
    const std::vector<std::string> expected = {
        "Start-up: root initialised",
        "Start-up: configs loaded",
        "Start-up: assets initialised",
        "Start-up: ads initialised (stand-in: no ads yet)",
        "Start-up: locale initialised (stand-in: keys as texts)",
        "Start-up: connection check (stand-in: not probed)",
        "Start-up: terms of use (stand-in: accepted)",
        "Start-up: user ready",
        "Start-up: launch: first campaign map",
        "Scene loaded: Map_Desert",
    };
    EXPECT_EQ(StepLines(log), expected);
    ASSERT_TRUE(Game::Exist());
    const User* user = Game::I()->User();
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->UID, -1) << "offline: not registered";
    EXPECT_EQ(user->Name, Constants::DEFAULT_USER_NAME);
    EXPECT_FALSE(user->Inventory->ActiveHatUID.empty()) << "default hats were given";
  }
  engine::ResetEngine();
  {
    // The stored profile and the visit of the first run: no terms, the lobby.
    engine::LogCapture log;
    EXPECT_EQ(Run(log), "Lobby");
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Info, "Start-up: terms of use (stand-in: accepted)"), 0);
    EXPECT_EQ(log.Count(LogLevel::Info, "Start-up: launch: lobby"), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "Scene loaded: Lobby"), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "Lobby ready"), 1);
    EXPECT_NE(Game::I()->Lobby(), nullptr);
  }
}

TEST_F(StartupChain, FailedConfigLoadStopsTheChain) {
  // A downloaded General that does not read: the hub fails its load.
  fs::create_directories(Constants::DirectoryPath::CONFIG_PATH());
  std::ofstream(fs::path(Constants::DirectoryPath::CONFIG_PATH()) / "General.bytes") << "not a config";
  engine::LogCapture log;
  EXPECT_EQ(Run(log, {}, false), "stopped");
  for (int i = 0; i < 30; ++i) engine::Loop::Step(1.0f / 60.0f);
  EXPECT_EQ(log.Count(LogLevel::Error, GameStarter::kConfigsFailed), 1);
  EXPECT_EQ(StepLines(log), std::vector<std::string>{"Start-up: root initialised"});
  EXPECT_EQ(engine::SceneManager::ActiveScene().Name(), "Loading");
}

#ifdef GAME_SERVER_EXE
TEST_F(StartupChain, OnlineSyncsConfigsAndRegistersTheNewUser) {
  StandInServer server;
  ASSERT_TRUE(server.Ok()) << server.Problem();
  engine::LogCapture log;
  const std::string arrived = Run(log, [&] {
    // What the executable's --server local does once the scene has the root.
    // The root finds its managers at the first frame; the scene holds them already.
    ServerManager* manager = engine::FindFirstObjectOfType<ServerManager>(true);
    ASSERT_NE(manager, nullptr);
    ConfigureServer(*manager, ServerConnection::ServerType::LOCAL,
                    DesktopServerSettings(ServerConnection::ServerType::LOCAL, server.Port(), server.CertPath()));
    Game::I()->bUseServer = true;
  });
  EXPECT_EQ(arrived, "Map_Desert");
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
  EXPECT_GE(server.CountLog("GET /api/Config/"), 1) << "configs synced with the server first";
  EXPECT_EQ(server.CountLog("POST /api/User/ "), 1);
  const User* user = Game::I()->User();
  ASSERT_NE(user, nullptr);
  EXPECT_GT(user->UID, 0);
  EXPECT_EQ(user->Name, std::string(Constants::DEFAULT_USER_NAME) + "#" + std::to_string(user->UID));
}
#endif

}  // namespace
}  // namespace game::test

#ifdef GAME_APP_EXE
namespace game::test {
namespace {

// Runs the game executable headless and gives its exit code and its log.
int RunGameExe(const std::string& dataDir, std::string& output) {
  const std::string command = std::string(GAME_APP_EXE) + " --headless --frames 3000 --data-dir '" + dataDir + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  output.clear();
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  const int status = ::pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(StartupChain, GameExecutableArrivesInTheLobbyOnItsSecondStart) {
  std::string out;
  ASSERT_EQ(RunGameExe(Dir.string(), out), 0) << out;
  EXPECT_NE(out.find("[info] Scene loaded: Map_Desert"), std::string::npos) << out;
  EXPECT_EQ(out.find("[error]"), std::string::npos) << out;
  ASSERT_EQ(RunGameExe(Dir.string(), out), 0) << out;
  const size_t user = out.find("[info] Start-up: user ready");
  const size_t lobby = out.find("[info] Scene loaded: Lobby");
  ASSERT_NE(user, std::string::npos) << out;
  ASSERT_NE(lobby, std::string::npos) << out;
  EXPECT_LT(user, lobby);
  EXPECT_EQ(out.find("[error]"), std::string::npos) << out;
}

}  // namespace
}  // namespace game::test
#endif
