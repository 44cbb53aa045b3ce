// The drawn match's frame cost of the heroes' visuals: N heroes walking in
// circles with their built-in models (body, gun, hat, footprints, shadow
// circle), every hero firing twice a second (recoil, muzzle flash), each
// frame queued and sorted into a backend that keeps nothing. The same
// frame with the null backend is what a headless run pays (no poses, no
// particles), and the same heroes without models the baseline.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench/BenchHero.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/loop/Clock.h"
#include "engine/loop/Loop.h"
#include "engine/loop/Time.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderHook.h"
#include "game/battle/HeroVisuals.h"
#include "game/core/Constants.h"
#include "game/core/Game.h"
#include "game/data/Configs.h"
#include "game/framework/SaveLoadData.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

std::filesystem::path ContentDir() { return std::filesystem::path(__FILE__).parent_path() / ".." / "content"; }

// A backend that is not the null one (so frames count as seen) and draws
// nothing: what is measured is the game's side of drawing.
class DiscardingRenderer : public engine::Renderer {
 public:
  void OutputSize(int& w, int& h) const override { w = 1280, h = 720; }
  bool SaveScreenshot(const std::string&) override { return false; }

 protected:
  void Clear(engine::PixelColor) override {}
  void Execute(const engine::DrawCommand&) override {}
  void Present() override {}
};

class Circler : public game::HeroController {
 public:
  float Angle = 0.0f;
  engine::Vec2 GetMoveInput() override {
    Angle += 2.0f;
    return engine::DirectionFromAngle(Angle);
  }
};

engine::TemplateRef FromContent(std::string_view name, std::string_view bundle) {
  const std::string n(name);
  if (!engine::TemplateLibrary().Exists(n)) {
    std::ifstream in(ContentDir() / "bundles" / bundle / "templates" / (n + ".json"));
    std::stringstream text;
    text << in.rdbuf();
    if (!engine::TemplateLibrary().RegisterFromMemory(n, text.str())) return {};
  }
  return engine::TemplateRef{n};
}

void BM_DrawnHeroFrames(benchmark::State& state) {
  const bool bDrawn = state.range(1) != 0;
  const bool bVisuals = state.range(2) != 0;
  const int n = static_cast<int>(state.range(0));
  engine::ResetEngine();
  engine::Loop::SetClock(std::make_shared<engine::ManualClock>());
  engine::Time::SetFixedDeltaTime(kDt);
  engine::InstallRenderHook();
  game::SaveLoadData::SetResourceFolders({ContentDir() / "resources"});
  std::string dir = (std::filesystem::temp_directory_path() / "visuals-bench-XXXXXX").string();
  if (!::mkdtemp(dir.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  game::Constants::DirectoryPath::SetPersistentDataPath(dir);
  engine::LogCapture quiet;
  engine::GameObject* rootGo = engine::GameObject::Create("Game");
  auto* root = rootGo->AddComponent<game::Game>();
  engine::GameObject* data = engine::GameObject::Create("Data");
  data->GetTransform().SetParent(&rootGo->GetTransform());
  data->AddComponent<game::Configs>();
  root->InitFirst();

  DiscardingRenderer seen;
  engine::NullRenderer null;
  engine::Renderer& renderer = bDrawn ? static_cast<engine::Renderer&>(seen) : null;
  engine::SetActiveRenderer(&renderer);
  const char* guns[] = {"Carbine", "Shotgun", "Minigun", "Bat"};
  const game::GunType types[] = {game::GunType::RIFFLE, game::GunType::SHOTGUN, game::GunType::MINIGUN,
                                 game::GunType::MELEE};
  std::vector<game::Hero*> heroes;
  for (int i = 0; i < n; ++i) {
    const engine::Vec2 at{static_cast<float>(i % 6) * 4.0f, static_cast<float>(i / 6) * 4.0f};
    game::Hero* hero = bench::MakeBenchHero({.PlayerID = i, .At = at},
                                            engine::GameObject::Create("Controller")->AddComponent<Circler>());
    game::FBrawlHero d = hero->BHeroData;
    d.Hero->UID = "Rookie";
    d.Gun->UID = guns[i % 4];
    d.Gun->Type = types[i % 4];
    d.Hat = std::make_shared<game::HatInfo>();
    d.Hat->UID = "CowboyHat01";
    if (bVisuals) game::HeroVisuals::Spawn(*hero, d, &FromContent);
    heroes.push_back(hero);
  }
  auto frame = [&](long i) {
    renderer.BeginFrame();
    // Everyone "fires" twice a second: the state's sub-state drives the
    // model's recoil, the gun's event the flash.
    if (i % 30 == 0)
      for (game::Hero* h : heroes)
        if (game::HeroState* s = h->StateComp.Get()) {
          s->SetSubState(game::HeroState::ESubState::NONE);
          s->SetSubState(game::HeroState::ESubState::FIRING);
          if (game::Gun* g = h->GunComp.Get()) g->EventOnFire.Invoke(g->GetTransform().Up(), 0.0f);
        }
    engine::Loop::Step(kDt);
    renderer.EndFrame();
  };
  long i = 0;
  for (; i < 400; ++i) frame(i);  // past the fly-down, footprints laid
  for (auto _ : state) frame(i++);
  state.counters["per_hero"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  engine::SetActiveRenderer(nullptr);
  engine::ResetEngine();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
// visuals:0 is the same heroes without models, for the difference.
BENCHMARK(BM_DrawnHeroFrames)
    ->ArgNames({"heroes", "drawn", "visuals"})
    ->Args({1, 1, 1})
    ->Args({10, 1, 1})
    ->Args({10, 0, 1})
    ->Args({10, 0, 0})
    ->Args({30, 1, 1})
    ->Args({30, 0, 1})
    ->Args({30, 0, 0});

}  // namespace
