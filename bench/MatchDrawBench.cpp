// A busy drawn match frame: a free match of 10 bot-driven heroes, booted as
// `game --autoplay` boots it, played on until the fight is under way, then
// measured one frame at a time in two ways that share one clock:
//   - drawn: the whole frame through the SDL software renderer into a
//     1280x720 memory surface (what `--headless --screenshot` draws), the
//     scene's and the UI's draws included;
//   - sim: the same match's frame with no renderer behind it and no scene
//     draws queued, as a plain headless run pays it.
// Each iteration is one 60 Hz frame of the same running match, so the two
// cases see the match at different moments. Before each frame (not timed)
// the heroes' guns fire extra shots until 200 bullets fly, muzzle effects
// and all; the counters say how busy the frame was: bullets (active after
// the frame's step: some hit or run out), heroes (active).
// The software renderer's time is the offscreen one: a window's hardware
// renderer pays differently.
//
// Counters: frame_time (wall time per frame), bullets, heroes.
// With MATCH_DRAW_SCREENSHOT=FILE.png in the environment, the drawn case
// saves one more frame (untimed) there, to compare the picture between
// renderer changes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/anim/ClipPlayer.h"
#include "engine/audio/Audio.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/loop/Clock.h"
#include "engine/loop/Loop.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Runner.h"
#include "engine/render/RenderHook.h"
#include "engine/render/SdlRenderer.h"
#include "engine/store/DataFolder.h"
#include "engine/ui/Ui.h"
#include "game/battle/Autoplay.h"
#include "game/battle/Bullet.h"
#include "game/battle/Gun.h"
#include "game/battle/Hero.h"
#include "game/core/Constants.h"
#include "game/core/Game.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kWidth = 1280, kHeight = 720;
constexpr const char* kMap = "Map_Desert";
// Frames played after the match starts before measuring: the bots have met.
constexpr long kWarmFrames = 8 * 60;
// Bullets in flight in the measured frames.
constexpr int kBullets = 200;
// The boot's frames before giving up on a match that never starts.
constexpr long kBootFrameCap = 120 * 60;

int ActiveBullets() { return static_cast<int>(engine::FindObjectsOfType<game::Bullet>().size()); }

// Extra shots from the active heroes' guns (their own pooled bullets, with
// the guns' fire effects) until `target` bullets fly or the pools run dry.
void TopUpBullets(int target, engine::Random& rnd) {
  int have = ActiveBullets();
  const std::vector<game::Gun*> guns = engine::FindObjectsOfType<game::Gun>();
  while (have < target) {
    const int before = have;
    for (game::Gun* gun : guns) {
      if (have >= target) break;
      if (!gun->GunData || gun->GunData->Type == game::GunType::MELEE || !gun->BulletData) continue;
      gun->LaunchBullet(engine::DirectionFromAngle(rnd.Range(0.0f, 360.0f)));
      have = ActiveBullets();
    }
    if (have <= before) break;
  }
}

int ActiveHeroes() { return static_cast<int>(engine::FindObjectsOfType<game::Hero>().size()); }

struct Session {
  engine::LogCapture Log;
  std::filesystem::path Dir;
  std::shared_ptr<engine::ManualClock> Clock = std::make_shared<engine::ManualClock>();
  std::unique_ptr<engine::SdlRenderer> Offscreen;
  std::unique_ptr<engine::HeadlessRunner> Drawn;
  std::unique_ptr<engine::HeadlessRunner> Sim;
  engine::Handle<game::Autoplay> Driver;
  std::string Error;

  Session() {
    std::string pattern = (std::filesystem::temp_directory_path() / "match-draw-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
      Error = "no temporary folder";
      return;
    }
    Dir = pattern;
    engine::Random::Global().Seed(1);
    game::Constants::DirectoryPath::SetPersistentDataPath(engine::ResolveDataFolder("arena", Dir.string()));
    Offscreen = engine::SdlRenderer::CreateOffscreen(kWidth, kHeight);
    if (!Offscreen) {
      Error = "no offscreen SDL renderer";
      return;
    }
    if (const auto folders = engine::ContentLibrary("sprites").DefaultSearchPath(); !folders.empty())
      Offscreen->SetSpriteFolder(folders.front().string());
    const engine::HeadlessDesc desc{.FixedDt = kDt, .Width = kWidth, .Height = kHeight};
    Drawn = std::make_unique<engine::HeadlessRunner>(desc, Offscreen.get(), Clock);
    Sim = std::make_unique<engine::HeadlessRunner>(desc, nullptr, Clock);
    engine::RegisterPhysicsComponents();
    engine::RegisterNavComponents();
    engine::RegisterAnimComponents();
    engine::InstallRenderHook();
    engine::InstallUiHooks();
    engine::Audio::Open({.bHeadless = true});
    if (!engine::SceneManager::LoadScene(game::Constants::Scenes::Loading) || !game::Game::Exist()) {
      Error = "the loading scene did not boot";
      return;
    }
    Driver = engine::Handle<game::Autoplay>(game::Autoplay::Install(*game::Game::I(), {.Map = kMap, .Heroes = 10}));
    // The boot and the match's start without drawing (as a headless run
    // plays them), then a second of drawn frames, so every sprite and text
    // raster the fight needs is made before measuring.
    engine::RemoveRenderHook();
    engine::RegisterRenderComponents();
    long frames = 0, matchFrames = 0;
    Sim->OnFrameStart = [&](long) {
      ++frames;
      if (Driver && Driver->HasMatch()) ++matchFrames;
      if (!Driver || Driver->IsBooked() || matchFrames > kWarmFrames || frames > kBootFrameCap) Sim->Stop();
    };
    Sim->Run();
    Sim->OnFrameStart = nullptr;
    engine::InstallRenderHook();
    for (int i = 0; i < 60; ++i) OneFrame(*Drawn);
    if (!Driver || !Driver->HasMatch() || Driver->IsBooked()) {
      Error = "the match did not start, or ended while warming up";
      return;
    }
    // As in the match benchmark: a map without a navigation mesh gets an
    // open floor, and the match starts again on it, so the bots walk.
    if (!engine::NavMeshCache::Global().Active()) {
      engine::NavMeshDef def;
      def.Floors.push_back(engine::NavFloor::FromRect({-12.0f, -7.0f, 24.0f, 14.0f}));
      if (!engine::NavMeshCache::Global().Load("MatchDrawBench", def)) {
        Error = "no navigation mesh";
        return;
      }
      engine::RemoveRenderHook();
      engine::RegisterRenderComponents();
      game::Game::I()->LoadScene(std::string(kMap));
      for (long i = 0; i < kWarmFrames; ++i) OneFrame(*Sim);
      engine::InstallRenderHook();
      for (int i = 0; i < 60; ++i) OneFrame(*Drawn);
      if (!Driver || Driver->IsBooked()) {
        Error = "the restarted match ended while warming up";
        return;
      }
    }
  }
  ~Session() {
    engine::ResetEngine();
    engine::Audio::Close();
    engine::RemoveRenderHook();
    Drawn.reset();
    Sim.reset();
    Offscreen.reset();
    std::error_code ec;
    if (!Dir.empty()) std::filesystem::remove_all(Dir, ec);
  }

  // One frame on `runner`.
  static void OneFrame(engine::HeadlessRunner& runner) {
    long left = 1;
    runner.OnFrameStart = [&](long) {
      if (left-- <= 0) runner.Stop();
    };
    runner.Run();
    runner.OnFrameStart = nullptr;
  }
};

Session& TheSession() {
  static Session session;
  return session;
}

void MatchFrames(benchmark::State& state, bool bDrawn) {
  Session& s = TheSession();
  if (!s.Error.empty()) {
    state.SkipWithError(s.Error.c_str());
    return;
  }
  if (bDrawn)
    engine::InstallRenderHook();
  else
    engine::RemoveRenderHook();
  engine::HeadlessRunner& runner = bDrawn ? *s.Drawn : *s.Sim;
  engine::Random rnd(7);
  double bullets = 0.0, heroes = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    TopUpBullets(kBullets, rnd);
    state.ResumeTiming();
    Session::OneFrame(runner);
    state.PauseTiming();
    bullets += ActiveBullets();
    heroes += ActiveHeroes();
    const bool bOver = !s.Driver || s.Driver->IsBooked();
    state.ResumeTiming();
    if (bOver) {
      state.SkipWithError("the match ended while measuring");
      break;
    }
  }
  if (const char* shot = std::getenv("MATCH_DRAW_SCREENSHOT"); bDrawn && shot && *shot) {
    s.Offscreen->RequestScreenshot(shot);
    Session::OneFrame(runner);
  }
  engine::InstallRenderHook();
  state.counters["frame_time"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["bullets"] = benchmark::Counter(bullets, benchmark::Counter::kAvgIterations);
  state.counters["heroes"] = benchmark::Counter(heroes, benchmark::Counter::kAvgIterations);
}

void BM_DrawnMatchFrame(benchmark::State& state) { MatchFrames(state, true); }
void BM_SimMatchFrame(benchmark::State& state) { MatchFrames(state, false); }

BENCHMARK(BM_DrawnMatchFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);
BENCHMARK(BM_SimMatchFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

}  // namespace
