// Navigation: building the mesh of an arena-sized map (70 x 70, 120 boxes,
// cell size 0.25), and the per-frame cost of agents that walk to random
// destinations, picking a new one on arrival, through whole frames of the
// loop (the agents are the only components).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/loop/Clock.h"
#include "engine/loop/Loop.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshCache.h"

namespace {

engine::NavMeshDef ArenaWithBoxes() {
  engine::Random random(42);
  engine::NavMeshDef def;
  def.Floors.push_back(engine::NavFloor::FromRect({0, 0, 70, 70}));
  for (int i = 0; i < 120; ++i) {
    const engine::Vec2 center{random.Range(3.0f, 67.0f), random.Range(3.0f, 67.0f)};
    const engine::Vec2 half{random.Range(0.3f, 1.5f), random.Range(0.3f, 1.5f)};
    // One box in four turned, the rest square to the map, as walls tend to be.
    const float rotation = random.Chance(0.25f) ? random.Range(0.0f, 90.0f) : 0.0f;
    def.Boxes.push_back({center, half, rotation});
  }
  def.Settings.CellSize = 0.25f;
  def.Settings.AgentRadius = 0.5f;
  return def;
}

void BM_BuildArenaMesh(benchmark::State& state) {
  const engine::NavMeshDef def = ArenaWithBoxes();
  int polygons = 0;
  for (auto _ : state) {
    std::shared_ptr<const engine::NavMesh> mesh = engine::NavMesh::Build(def);
    polygons = mesh ? mesh->PolygonCount() : 0;
    benchmark::DoNotOptimize(mesh);
  }
  state.counters["polygons"] = polygons;
}
BENCHMARK(BM_BuildArenaMesh)->Unit(benchmark::kMillisecond);

void BM_AgentsFrame(benchmark::State& state) {
  engine::ResetEngine();
  engine::Loop::SetClock(std::make_shared<engine::ManualClock>());
  engine::NavMeshCache& cache = engine::NavMeshCache::Global();
  const std::shared_ptr<const engine::NavMesh> mesh = cache.Load("bench", ArenaWithBoxes());
  if (!mesh) {
    state.SkipWithError("the arena mesh did not build");
    return;
  }
  engine::Random random(7);
  std::vector<engine::NavMeshAgent*> agents;
  for (int i = 0; i < state.range(0); ++i) {
    engine::GameObject* go = engine::GameObject::Create("Agent");
    go->GetTransform().SetPosition({mesh->RandomPoint(random)->Position, 0.0f});
    auto* agent = go->AddComponent<engine::NavMeshAgent>();
    agent->Speed = 4.0f;
    agent->StoppingDistance = 0.1f;
    agents.push_back(agent);
  }
  int64_t retargets = 0;
  for (auto _ : state) {
    for (engine::NavMeshAgent* agent : agents)
      if (!agent->HasPath() || agent->RemainingDistance() <= agent->StoppingDistance) {
        agent->SetDestination(mesh->RandomPoint(random)->Position);
        ++retargets;
      }
    engine::Loop::Step(1.0f / 60.0f);
  }
  state.counters["retargets/frame"] =
      benchmark::Counter(static_cast<double>(retargets) / static_cast<double>(state.iterations()));
  engine::ResetEngine();
  cache.Clear();
}
BENCHMARK(BM_AgentsFrame)->Arg(9)->Arg(98)->Unit(benchmark::kMicrosecond);

}  // namespace
