// The start-up chain in-process, the way the game executable runs it: the
// real "Loading" scene, the built configs and packs, a data folder of the
// test's own; offline, and online against the stand-in server. The
// start-up's questions are answered as a player would press their buttons.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/AnalyticsFake.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/core/SceneManager.h"
#include "engine/loop/Loop.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/render/RenderHook.h"
#include "game/core/Constants.h"
#include "game/core/Game.h"
#include "game/core/GameStarter.h"
#include "game/data/User.h"
#include "game/data/UserManager.h"
#include "game/services/ServerManager.h"
#include "engine/render/Camera.h"
#include "game/data/BoostConfig.h"
#include "game/data/BulletConfig.h"
#include "game/battle/BrawlDataGenerator.h"
#include "game/data/Configs.h"
#include "game/data/ServerRecords.h"
#include "game/data/GunConfig.h"
#include "game/framework/ExtensionMethods.h"
#include "game/framework/TheObjectPool.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/AssetsStorage.h"
#include "game/ui/NoInternetPanel.h"
#include "game/ui/StartupErrorPanel.h"
#include "game/ui/TermsPanel.h"
#include "game/services/Locale.h"
#include "game/ui/LoaderHelp.h"
#include "game/ui/UILoaderBetween.h"
#include "tests/game/services/StandInServer.h"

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
    engine::SetAnalytics(Events);  // the loading scene's analytics keep a service already installed
  }
  void TearDown() override {
    engine::ResetEngine();
    engine::SetAnalytics(nullptr);
    Constants::DirectoryPath::SetPersistentDataPath(".");
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }

  // What a run does with logged errors: each one fails the test and stops
  // the run, each one only stops it, or the run goes on.
  enum class EErrors { Fail, Stop, Ignore };

  // Loads "Loading" and steps frames until a scene other than it has loaded
  // or the chain has stopped (bounded in real time by the shared helper:
  // packs are read off the main thread, requests go over sockets). Gives
  // the arrived scene's name.
  std::string Run(engine::LogCapture& log, const std::function<void()>& afterLoad = {},
                  EErrors errors = EErrors::Fail) {
    if (!engine::SceneManager::LoadScene(Constants::Scenes::Loading)) return "no Loading scene";
    if (afterLoad) afterLoad();
    return StepUntilArrived(log, errors);
  }

  // Steps until a scene other than `from` is the active one.
  std::string StepUntilArrived(engine::LogCapture& log, EErrors errors = EErrors::Fail,
                               const std::string& from = std::string(Constants::Scenes::Loading)) {
    std::string arrived;
    const auto errorsBefore = log.CountLevel(LogLevel::Error);
    const bool bEnded = StepFramesUntil([&] {
      AnswerStartUpQuestions();
      if (const std::string active = engine::SceneManager::ActiveScene().Name(); active != from) {
        arrived = active;
        return true;
      }
      if (errors == EErrors::Ignore || log.CountLevel(LogLevel::Error) == errorsBefore) return false;
      for (const auto& e : log.Entries())
        if (e.Level == LogLevel::Error && errors == EErrors::Fail) ADD_FAILURE() << "logged: " << e.Message;
      arrived = "stopped";
      return true;
    });
    return bEnded ? arrived : "timed out";
  }

  // Presses the button of a fully open start-up question, as a player
  // would, and notes which it was.
  void AnswerStartUpQuestions() {
    if (TermsPanel* terms = engine::FindFirstObjectOfType<TermsPanel>(); terms && Ready(*terms)) {
      Answered.push_back("terms");
      terms->AcceptButton->Press();
    }
    if (NoInternetPanel* offline = engine::FindFirstObjectOfType<NoInternetPanel>(); offline && Ready(*offline)) {
      Answered.push_back("no connection");
      offline->OkButton->Press();
    }
  }
  static bool Ready(const Panel& p) { return p.IsPanelShown && !p.IsShowingAnim && !p.IsClosingAnim; }

  // What reached the analytics service.
  std::shared_ptr<engine::FakeAnalytics> Events = std::make_shared<engine::FakeAnalytics>();

  // The step lines; the localisation's line names the desktop's language,
  // so it reads as "locale initialised (..)".
  static std::vector<std::string> StepLines(const engine::LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& e : log.Entries()) {
      if (!e.Message.starts_with(GameStarter::kStep) && !e.Message.starts_with(Game::kSceneLoaded)) continue;
      const bool bLocale = e.Message.starts_with("Start-up: locale initialised (") && e.Message.ends_with(")");
      out.push_back(bLocale ? "Start-up: locale initialised (..)" : e.Message);
    }
    return out;
  }

  // The logged errors, one a line, for failure messages.
  static std::string Errors(const engine::LogCapture& log) {
    std::string out;
    for (const auto& e : log.Entries())
      if (e.Level == LogLevel::Error) out += e.Message + "\n";
    return out;
  }

  fs::path Dir;
  std::vector<std::string> Answered;
};

TEST_F(StartupChain, FreshPlayerStartsOnTheFirstMapThenComesBackToTheLobby) {
  {
    engine::LogCapture log;
    EXPECT_EQ(Run(log), "Map_Desert");
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << Errors(log);
    // The map builds its navigation mesh as it loads: its bots walk, and
    // nothing warns.
    for (const auto& e : log.Entries())
      if (e.Level == LogLevel::Warning) ADD_FAILURE() << "warned: " << e.Message;
    EXPECT_NE(engine::NavMeshCache::Global().Find("Map_Desert"), nullptr);
    const std::vector<std::string> expected = {
        "Start-up: root initialised",
        "Start-up: configs loaded",
        "Start-up: assets initialised",
        "Start-up: ads initialised",
        "Start-up: locale initialised (..)",
        "Start-up: connection check: no game server, playing offline",
        "Start-up: terms of use shown",
        "Start-up: terms of use accepted",
        "Start-up: user ready",
        "Start-up: launch: first campaign map",
        "Scene loaded: Map_Desert",
    };
    EXPECT_EQ(StepLines(log), expected);
    EXPECT_EQ(Answered, std::vector<std::string>{"terms"});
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
    Answered.clear();
    engine::LogCapture log;
    EXPECT_EQ(Run(log), "Lobby");
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << Errors(log);
    EXPECT_EQ(log.Count(LogLevel::Info, "Start-up: terms of use shown"), 0);
    EXPECT_TRUE(Answered.empty());
    EXPECT_EQ(log.Count(LogLevel::Info, "Start-up: launch: lobby"), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "Scene loaded: Lobby"), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "Lobby ready"), 1);
    EXPECT_NE(Game::I()->Lobby(), nullptr);

    // The lobby arrived behind its overlay, which fades out by itself.
    UILoaderBetween* lobbyLoader = Game::SceneLoader();
    ASSERT_NE(lobbyLoader, nullptr);
    EXPECT_TRUE(lobbyLoader->GetGameObject().ActiveSelf());
    for (int i = 0; i < 40; ++i) engine::Loop::Step(1.0f / 60.0f);
    EXPECT_FALSE(lobbyLoader->GetGameObject().ActiveSelf());

    // Into a match: the overlay covers the lobby with tip 0 before the map
    // loads, and the map's overlay shows the same tip as it fades out.
    Game::I()->LoadSceneBehindLoader(Game::SceneTypes::CAMPAIGN);
    ASSERT_TRUE(lobbyLoader->LoaderHelp);
    EXPECT_TRUE(lobbyLoader->LoaderHelp->GetGameObject().ActiveSelf());
    EXPECT_EQ(lobbyLoader->LoaderHelp->HelpLabel->Value(), Game::I()->Locale()->Get("SID_LOADER_HELP_0"));
    EXPECT_EQ(engine::SceneManager::ActiveScene().Name(), "Lobby") << "not before the overlay covers it";
    EXPECT_EQ(StepUntilArrived(log, EErrors::Fail, "Lobby"), "Map_Desert");
    UILoaderBetween* mapLoader = Game::SceneLoader();
    ASSERT_NE(mapLoader, nullptr);
    ASSERT_TRUE(mapLoader->LoaderHelp);
    EXPECT_TRUE(mapLoader->LoaderHelp->GetGameObject().ActiveSelf());
    EXPECT_EQ(mapLoader->LoaderHelp->HelpLabel->Value(), Game::I()->Locale()->Get("SID_LOADER_HELP_0"));
  }
}

TEST_F(StartupChain, FailedConfigLoadShowsTheMessageAndRetryGoesOn) {
  // A downloaded General that does not read: the hub fails its load.
  fs::create_directories(Constants::DirectoryPath::CONFIG_PATH());
  const fs::path bad = fs::path(Constants::DirectoryPath::CONFIG_PATH()) / "General.bytes";
  std::ofstream(bad) << "not a config";
  engine::LogCapture log;
  EXPECT_EQ(Run(log, {}, EErrors::Stop), "stopped");
  StartupErrorPanel* panel = engine::FindFirstObjectOfType<StartupErrorPanel>();
  ASSERT_NE(panel, nullptr) << "the message panel is open";
  EXPECT_EQ(panel->MessageKey(), GameStarter::Messages::Configs);
  // No language table was loaded: the message still reads as a text.
  EXPECT_FALSE(panel->MessageLabel->Value().starts_with("SID_")) << panel->MessageLabel->Value();
  for (int i = 0; i < 60; ++i) engine::Loop::Step(1.0f / 60.0f);
  EXPECT_EQ(log.Count(LogLevel::Error, GameStarter::kConfigsFailed), 1);
  // Nothing after the configs ran: no assets, ads, localisation or user.
  EXPECT_EQ(StepLines(log), std::vector<std::string>{"Start-up: root initialised"});
  EXPECT_EQ(engine::SceneManager::ActiveScene().Name(), "Loading");
  ASSERT_TRUE(Ready(*panel));

  // The player mends the cause and presses Retry: the chain goes on from
  // the configs to the first scene.
  fs::remove(bad);
  panel->RetryButton->Press();
  panel->RetryButton->Press();  // a second press while it closes is one retry
  EXPECT_EQ(StepUntilArrived(log, EErrors::Ignore), "Map_Desert");
  EXPECT_EQ(log.Count(LogLevel::Info, "Start-up: retry"), 1);
  EXPECT_EQ(log.Count(LogLevel::Info, "Start-up: configs loaded"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, GameStarter::kConfigsFailed), 1);
  EXPECT_EQ(Answered, std::vector<std::string>{"terms"});
}

TEST_F(StartupChain, MissingAdsManagerIsLoggedAndTheGameStillStarts) {
  engine::LogCapture log;
  const std::string arrived = Run(log, [] {
    // Before the first frame, when the root finds its managers.
    AdsManager* ads = engine::FindFirstObjectOfType<AdsManager>(true);
    ASSERT_NE(ads, nullptr);
    engine::DestroyImmediate(ads);
  }, EErrors::Ignore);
  EXPECT_EQ(arrived, "Map_Desert");
  EXPECT_EQ(log.Count(LogLevel::Error, GameStarter::kUnassigned), 1);
  EXPECT_EQ(log.Count(LogLevel::Info, "Start-up: ads initialised"), 0);
  EXPECT_EQ(log.Count(LogLevel::Info, "Start-up: user ready"), 1);
}

TEST_F(StartupChain, RestoredPlayerWithBattlesButNoVisitGoesToTheLobby) {
  {
    engine::LogCapture log;
    ASSERT_EQ(Run(log), "Map_Desert");
    // Battles played elsewhere, as a profile restored from the server has.
    User* user = Game::I()->User();
    ASSERT_TRUE(user && user->Stats);
    user->Stats->SetWins(2);
    Game::I()->UserManager()->Save(false);
  }
  engine::ResetEngine();
  {
    // This device never counted a visit.
    engine::FKeyValueStoreDef def;
    def.DataDir = Dir.string();
    engine::KeyValueStore store(def);
    ASSERT_TRUE(store.HasKey("LastActiveTime"));
    store.DeleteKey("LastActiveTime");
  }
  Answered.clear();
  engine::LogCapture log;
  EXPECT_EQ(Run(log), "Lobby");
  EXPECT_EQ(log.Count(LogLevel::Info, "Start-up: launch: lobby"), 1);
  EXPECT_TRUE(Answered.empty()) << "a stored profile: no terms";
}

TEST_F(StartupChain, UnreachableServerShowsTheNoConnectionNoticeThenTheTerms) {
  engine::LogCapture log;
  const std::string arrived = Run(log, [] {
    // A server is chosen but nothing answers on its port.
    ServerManager* manager = engine::FindFirstObjectOfType<ServerManager>(true);
    ASSERT_NE(manager, nullptr);
    ConfigureServer(*manager, ServerConnection::ServerType::LOCAL,
                    DesktopServerSettings(ServerConnection::ServerType::LOCAL, 1, ""));
    Game::I()->bUseServer = true;
  }, EErrors::Ignore);
  EXPECT_EQ(arrived, "Map_Desert");
  EXPECT_EQ((std::vector<std::string>{"no connection", "terms"}), Answered);
  EXPECT_EQ(log.Count(LogLevel::Info, "Start-up: connection check: no connection"), 1);
  EXPECT_EQ(log.Count(LogLevel::Info, "Start-up: no-connection notice taken, playing without the internet"), 1);
  EXPECT_EQ(Events->Named("play_without_internet").size(), 1u);
  const User* user = Game::I()->User();
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->UID, -1) << "offline: not registered";
}

TEST_F(StartupChain, StartUpConnectsTheExtensionHooks) {
  engine::LogCapture log;
  ASSERT_EQ(Run(log), "Map_Desert");
  const Configs* configs = Game::I()->GameConfigs();
  ASSERT_NE(configs, nullptr);
  ASSERT_TRUE(configs->AllGuns);

  // A shipped gun whose rarity scales its damage: it deals its bullet's
  // damage times that coefficient.
  std::shared_ptr<GunInfo> gun;
  std::shared_ptr<BulletInfo> bullet;
  float coef = 1.0f;
  for (const auto& g : configs->AllGuns->Data) {
    auto b = configs->GetBulletInfo(g->BulletUID);
    const float c = configs->GetDamageCoefForGun(g->UID);
    if (b && std::nearbyint(b->Damage * c) != std::nearbyint(b->Damage)) {
      gun = g;
      bullet = b;
      coef = c;
      break;
    }
  }
  ASSERT_TRUE(gun) << "no shipped gun has a damage coefficient";
  EXPECT_EQ(ExtensionMethods::GetDamage(gun.get(), bullet.get()), std::nearbyint(bullet->Damage * coef)) << gun->UID;
  // The boost look-up reaches the config hub.
  ASSERT_TRUE(configs->Boosts);
  ASSERT_FALSE(configs->Boosts->Data.empty());
  const std::shared_ptr<BoostInfo> boost = configs->Boosts->Data.front();  // outlives the hub
  EXPECT_EQ(ExtensionMethods::GetBoostInfo(boost->UID), boost);

  // A declared effect played where the map's camera looks gives an object;
  // far outside its view, none.
  engine::TemplateRef effect = Game::I()->GameAssets()->GetTemplate("VFX_HeroDead", "vfx");
  ASSERT_FALSE(effect.Name.empty());
  engine::Camera* cam = engine::Camera::Main();
  ASSERT_NE(cam, nullptr);
  TheObjectPool* pool = TheObjectPool::I();
  pool->Cam = cam;
  pool->RuntimeAdd(effect, 2, TheObjectPool::ResizePolicy::LIMIT);
  const engine::Vec3 centre = cam->GetTransform().Position();
  EXPECT_EQ(TheObjectPool::PlayVFX("VFX_HeroDead", centre + engine::Vec3{1000, 0, 0}, 0.0f), nullptr);
  EXPECT_NE(TheObjectPool::PlayVFX("VFX_HeroDead", centre + engine::Vec3{1, 1, 0}, 0.0f), nullptr);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << Errors(log);

  // The root's end disconnects them.
  engine::ResetEngine();
  EXPECT_EQ(ExtensionMethods::GetBoostInfo(boost->UID), nullptr);
  EXPECT_EQ(ExtensionMethods::GetDamage(gun.get(), bullet.get()), std::nearbyint(bullet->Damage));
}

TEST_F(StartupChain, LeaderboardNamesLeaveOutThePlayersOwnName) {
  engine::LogCapture log;
  ASSERT_EQ(Run(log), "Map_Desert");
  Configs* configs = Game::I()->GameConfigs();
  ASSERT_NE(configs, nullptr);
  ASSERT_TRUE(configs->BDGenerator());
  User* user = Game::I()->User();
  ASSERT_NE(user, nullptr);
  user->Name = "Kestrel";
  std::vector<std::string>& names = configs->BDGenerator()->AvailableUserNames();
  names.clear();

  // Start-up points the hub at the user: a board of nothing but the
  // player's own name gives the bots no name.
  std::vector<LeaderboardEntry> board(12);
  for (LeaderboardEntry& e : board) e.UserName = "Kestrel";
  configs->UpdatePlayersNamesForBrawl(&board);
  EXPECT_TRUE(names.empty());
  for (LeaderboardEntry& e : board) e.UserName = "Osprey";
  configs->UpdatePlayersNamesForBrawl(&board);
  EXPECT_FALSE(names.empty());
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
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << Errors(log);
  EXPECT_EQ(log.Count(LogLevel::Info, "Start-up: connection check: online"), 1);
  EXPECT_EQ(Answered, std::vector<std::string>{"terms"}) << "a fresh install asks for the terms first";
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

// Runs the game executable headless, without a frame limit, until its log
// shows `until` (bounded by the shared helper's real-time limit: start-up
// reads files off the main thread, so no frame count says when it is done),
// then stops it the way a terminal's Ctrl-C would. Gives its exit code
// (-1 when it did not exit by itself) and its whole log.
int RunGameExeUntil(const std::string& dataDir, const std::string& until, std::string& output, bool bAutoplay) {
  output.clear();
  int out[2];
  if (::pipe(out) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(out[1], STDERR_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    if (bAutoplay)
      ::execl(GAME_APP_EXE, GAME_APP_EXE, "--headless", "--autoplay", "--data-dir", dataDir.c_str(),
              static_cast<char*>(nullptr));
    else
      ::execl(GAME_APP_EXE, GAME_APP_EXE, "--headless", "--data-dir", dataDir.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  char buffer[4096];
  bool bOpen = true;
  while (bOpen && output.find(until) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{out[0], POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n <= 0) bOpen = false;
    else output.append(buffer, static_cast<size_t>(n));
  }
  ::kill(pid, SIGTERM);
  while (bOpen) {
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    output.append(buffer, static_cast<size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(StartupChain, GameExecutableArrivesInTheLobbyOnItsSecondStart) {
  std::string out;
  // Autoplay answers the first start's terms as a player would.
  ASSERT_EQ(RunGameExeUntil(Dir.string(), "[info] Scene loaded: Map_Desert", out, true), 0) << out;
  EXPECT_NE(out.find("[info] Scene loaded: Map_Desert"), std::string::npos) << out;
  EXPECT_EQ(out.find("[error]"), std::string::npos) << out;
  ASSERT_EQ(RunGameExeUntil(Dir.string(), "[info] Scene loaded: Lobby", out, false), 0) << out;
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
