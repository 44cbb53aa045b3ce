#include "app/Startup.h"

#include <signal.h>

#include <csignal>
#include <cstdio>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/anim/ClipPlayer.h"
#include "engine/audio/Audio.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/loop/Loop.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/GamesService.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Runner.h"
#include "engine/render/RenderHook.h"
#include "engine/render/SdlRenderer.h"
#include "engine/store/DataFolder.h"
#include "engine/ui/Ui.h"
#include "game/battle/Autoplay.h"
#include "game/battle/FreeMatch.h"
#include "game/core/Constants.h"
#include "game/core/Game.h"
#include "game/services/AdServiceDesktop.h"
#include "game/services/ServerManager.h"

namespace game::app {

namespace {
// The screen of a headless run (what the on-screen tests measure, and the
// size of a screenshot): the window's default size.
constexpr int ShotWidth = game::Game::kVirtualScreenWidth;
constexpr int ShotHeight = game::Game::kVirtualScreenHeight;

// SIGTERM or SIGINT (a terminal's Ctrl-C) ends the run at the next frame,
// the way the last frame of --frames does: objects are destroyed in order
// and the process exits normally.
volatile std::sig_atomic_t bStopRequested = 0;
void RequestStop(int) { bStopRequested = 1; }

// Installs the stop handler for one run and puts the previous ones back.
class StopSignals {
 public:
  StopSignals() {
    bStopRequested = 0;
    struct sigaction stop {};
    stop.sa_handler = &RequestStop;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGTERM, &stop, &OldTerm_);
    ::sigaction(SIGINT, &stop, &OldInt_);
  }
  ~StopSignals() {
    ::sigaction(SIGTERM, &OldTerm_, nullptr);
    ::sigaction(SIGINT, &OldInt_, nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  struct sigaction OldTerm_ {};
  struct sigaction OldInt_ {};
};

// A map is a scene that holds a match controller: it needs the root's
// start-up before it can play, so a run never opens it directly.
bool HoldsMatch(const nlohmann::json& node) {
  if (node.is_array()) {
    for (const nlohmann::json& item : node)
      if (HoldsMatch(item)) return true;
    return false;
  }
  if (!node.is_object()) return false;
  if (const auto type = node.find("Type"); type != node.end() && *type == "BrawlMode") return true;
  for (const char* key : {"Objects", "Children", "Components"})
    if (const auto it = node.find(key); it != node.end() && HoldsMatch(*it)) return true;
  return false;
}

bool IsMapScene(const std::string& name) {
  const std::shared_ptr<const nlohmann::json> doc = engine::SceneLibrary().Load(name);
  return doc && HoldsMatch(*doc);
}

std::string SpriteFolder() {
  const auto folders = engine::ContentLibrary("sprites").DefaultSearchPath();
  return folders.empty() ? std::string() : folders.front().string();
}
}  // namespace

int RunGame(const AppOptions& options) {
  if (options.Seed) engine::Random::Global().Seed(*options.Seed);
  Constants::DirectoryPath::SetPersistentDataPath(engine::ResolveDataFolder("arena", options.DataDir));

  std::unique_ptr<engine::SdlRenderer> offscreen;
  std::unique_ptr<engine::Runner> runner;
  if (options.bHeadless) {
    // Headless draws nowhere, unless a screenshot is wanted: then the same
    // frames go to a memory surface, still without a display.
    if (!options.Screenshot.empty()) {
      offscreen = engine::SdlRenderer::CreateOffscreen(ShotWidth, ShotHeight);
      if (!offscreen) return 1;
      // Nobody watches: only the frame that is saved is drawn (a drawn
      // match frame costs tens of milliseconds on the software renderer).
      offscreen->SetDrawOnlyScreenshots(true);
    }
    runner = std::make_unique<engine::HeadlessRunner>(
        engine::HeadlessDesc{.FixedDt = 1.0f / 60.0f, .MaxFrames = options.Frames, .Width = ShotWidth,
                             .Height = ShotHeight},
        offscreen.get());
  } else {
    auto windowed = std::make_unique<engine::WindowedRunner>(
        engine::WindowedDesc{.Window = {.Title = "Arena"}, .MaxFrames = options.Frames});
    if (!windowed->Open()) return 1;
    runner = std::move(windowed);
  }

  // Scene files name engine components that no game code may reference, so
  // a static link could leave their registration out: register them here.
  engine::RegisterPhysicsComponents();
  engine::RegisterNavComponents();
  engine::RegisterAnimComponents();
  // A headless run without a screenshot draws nowhere: its frames skip
  // queuing the scene's draws (a third of a match frame) altogether.
  if (!options.bHeadless || !options.Screenshot.empty())
    engine::InstallRenderHook();
  else
    engine::RegisterRenderComponents();
  engine::InstallUiHooks();  // layout, pointer events and the UI's draws
  runner->Render().SetSpriteFolder(SpriteFolder());
  // Sound on the system's device in a window, on the dummy driver headless;
  // a window's haptics rumble a connected game controller.
  engine::Audio::Open({.bHeadless = options.bHeadless});
  if (!options.bHeadless) engine::SetHaptics(std::make_shared<engine::DesktopHaptics>());
  // Ads and the offerwall are cards the game draws; a run without a window
  // has none unless its settings script them.
  game::SetAdService(std::make_shared<game::DesktopAdService>(!options.bHeadless));
  game::SetOfferwallService(std::make_shared<game::DesktopOfferwallService>(!options.bHeadless));
  // The player's games-service identity is a key in the data folder: the
  // same key file is the same player (see README, "Accounts").
  engine::SetGamesService(std::make_shared<engine::DesktopGamesService>(
      Constants::DirectoryPath::PersistentDataPath() + "/" + std::string(engine::DesktopGamesService::kKeyFileName)));
  // A map, and every autoplay run, boots as a player's start does and then
  // launches the map's free match; other scenes open directly.
  const bool bNamedScene = options.Scene != kDefaultScene;
  const bool bMap = bNamedScene && IsMapScene(options.Scene);
  const std::string freeMap = bMap || (options.bAutoplay && bNamedScene) ? options.Scene : std::string();
  const std::string firstScene = options.bAutoplay || bMap ? std::string(kDefaultScene) : options.Scene;
  bool bSceneOk = true;
  if (!freeMap.empty() && !engine::SceneManager::CanLoadScene(freeMap)) {
    engine::Log::Error("The match's map could not be loaded: " + freeMap);
    bSceneOk = false;
  } else if (options.Heroes > 0 && freeMap.empty() && engine::SceneManager::CanLoadScene(options.Scene)) {
    // --heroes sizes a free match: a scene without one cannot take it.
    engine::Log::Error("--heroes needs a map, not the scene " + options.Scene);
    bSceneOk = false;
  }
  if (bSceneOk && !engine::SceneManager::LoadScene(firstScene)) {
    engine::Log::Error("The first scene could not be loaded: " + firstScene);
    bSceneOk = false;
  }
  if (!bSceneOk) {
    engine::ResetEngine();
    engine::Audio::Close();
    engine::SetHaptics(nullptr);
    game::SetAdService(nullptr);
    game::SetOfferwallService(nullptr);
    engine::SetGamesService(nullptr);
    return 1;
  }
  // The server choice goes to the root's ServerManager once the first
  // scene has made it; a bad choice is logged and the game plays offline.
  // A usable choice also puts the root online: configs and account sync there.
  if (!options.Server.empty() && game::SetUpGameServer(options.Server, {}) && game::Game::Exist())
    game::Game::I()->bUseServer = true;
  engine::Handle<game::Autoplay> autoplay;
  if (options.bAutoplay && game::Game::Exist())
    autoplay = engine::Handle<game::Autoplay>(
        game::Autoplay::Install(*game::Game::I(), {.Map = freeMap, .Heroes = options.Heroes}));
  else if (options.bAutoplay)
    engine::Log::Error("Autoplay: the first scene has no game root");
  else if (!freeMap.empty() && game::Game::Exist())
    game::InstallFreeMatch(*game::Game::I(), {.Map = freeMap, .Heroes = options.Heroes});
  else if (!freeMap.empty())
    engine::Log::Error("The free match's first scene has no game root");
  const StopSignals signals;
  runner->OnFrameStart = [&](long frame) {
    if (bStopRequested || (autoplay && autoplay->IsBooked())) {
      runner->Stop();
      return;
    }
    if (!options.Screenshot.empty() && frame == options.Frames - 1)
      runner->Render().RequestScreenshot(options.Screenshot);
  };
  runner->Run();
  const bool bShotOk = options.Screenshot.empty() || runner->Render().LastScreenshotOk();
  // The result line; a run stopped before the booking tells the match as it stands.
  bool bAutoplayOk = !options.bAutoplay;
  if (const std::string line = autoplay ? autoplay->CurrentLine() : std::string(); !line.empty()) {
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
    bAutoplayOk = true;
  } else if (options.bAutoplay) {
    engine::Log::Error("Autoplay: no match was played");
  }
  // Objects go while the renderer and the window still exist.
  engine::ResetEngine();
  engine::Audio::Close();
  engine::SetHaptics(nullptr);
  engine::SetGamesService(nullptr);
  game::SetAdService(nullptr);
  game::SetOfferwallService(nullptr);
  engine::RemoveRenderHook();
  return bShotOk && bAutoplayOk ? 0 : 1;
}

}  // namespace game::app
