// Whole free matches, headless, with every hero on a bot's brain (the
// player's too, as `game --autoplay` plays them): the game boots once from
// its loading scene, then each iteration loads the map (not timed) and plays
// one match to its booking.
//
// Counters: x_realtime (simulated match seconds per wall-clock second),
// frame_time (wall time of one 60 Hz frame), peak_MB (the process's peak
// resident size so far; the 10-hero case runs first), errors (logged per
// match: the shipped configs still make some).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/anim/ClipPlayer.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/loop/Loop.h"
#include "engine/loop/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Runner.h"
#include "engine/render/RenderHook.h"
#include "engine/store/DataFolder.h"
#include "engine/ui/Ui.h"
#include "game/battle/Autoplay.h"
#include "game/core/Constants.h"
#include "game/core/Game.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr const char* kMap = "Map_Desert";

double PeakMegabytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The booted game, kept for the whole program.
struct Session {
  // The matches' log stays off the console; its errors are counted.
  engine::LogCapture Log;
  std::filesystem::path Dir;
  std::unique_ptr<engine::HeadlessRunner> Runner;
  engine::Handle<game::Autoplay> Driver;
  bool bOk = false;

  Session() {
    std::string pattern = (std::filesystem::temp_directory_path() / "match-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return;
    Dir = pattern;
    engine::Random::Global().Seed(1);
    game::Constants::DirectoryPath::SetPersistentDataPath(engine::ResolveDataFolder("arena", Dir.string()));
    Runner = std::make_unique<engine::HeadlessRunner>(engine::HeadlessDesc{.FixedDt = kDt});
    engine::RegisterPhysicsComponents();
    engine::RegisterNavComponents();
    engine::RegisterAnimComponents();
    engine::RegisterRenderComponents();  // headless as the game runs it: no draws queued
    engine::InstallUiHooks();
    engine::Audio::Open({.bHeadless = true});
    if (!engine::SceneManager::LoadScene(game::Constants::Scenes::Loading) || !game::Game::Exist()) return;
    Driver = engine::Handle<game::Autoplay>(game::Autoplay::Install(*game::Game::I(), {.Map = kMap, .Heroes = 10}));
    Runner->OnFrameStart = [this](long) {
      if (!Driver || Driver->IsBooked()) Runner->Stop();
    };
    // The boot and a first match: everything made once is made.
    Runner->Run();
    bOk = Driver && Driver->IsBooked();
    // Bots only walk on a navigation mesh. A map that brings none (the old
    // placeholder arena: an open 24 x 14 floor) is given one here, so the
    // matches measured are matches of walking, fighting bots.
    if (bOk && !engine::NavMeshCache::Global().Active()) {
      engine::NavMeshDef def;
      def.Floors.push_back(engine::NavFloor::FromRect({-12.0f, -7.0f, 24.0f, 14.0f}));
      bOk = engine::NavMeshCache::Global().Load("MatchBench", def) != nullptr;
    }
  }
  ~Session() {
    engine::ResetEngine();
    engine::Audio::Close();
    std::error_code ec;
    if (!Dir.empty()) std::filesystem::remove_all(Dir, ec);
  }

  // One more match of `heroes`; the frames it took.
  long Play(int heroes, benchmark::State& state) {
    state.PauseTiming();
    Log.Clear();
    Driver->Settings.Heroes = heroes;
    game::Game::I()->LoadScene(std::string(kMap));
    const long before = Runner->Frames();
    state.ResumeTiming();
    Runner->Run();
    return Runner->Frames() - before;
  }
};

Session& TheSession() {
  static Session session;
  return session;
}

void BM_FreeMatch(benchmark::State& state) {
  Session& s = TheSession();
  if (!s.bOk) {
    state.SkipWithError("the game did not boot into a booked match");
    return;
  }
  const int heroes = static_cast<int>(state.range(0));
  long frames = 0;
  int errors = 0;
  for (auto _ : state) {
    frames += s.Play(heroes, state);
    errors += s.Log.CountLevel(engine::LogLevel::Error);
    if (!s.Driver || !s.Driver->IsBooked()) {
      state.SkipWithError("a match ended without its booking");
      return;
    }
  }
  const double simulated = static_cast<double>(frames) * kDt;
  state.counters["x_realtime"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  state.counters["frame_time"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  state.counters["peak_MB"] = PeakMegabytes();
  state.counters["errors"] = benchmark::Counter(errors, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FreeMatch)->Arg(10)->Arg(30)->Arg(99)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
