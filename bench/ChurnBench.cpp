// Object churn: every frame destroys the N objects of the last frame and
// makes N new ones, each with a sprite renderer and (second argument 1) a
// running task and a pending delayed call, the way bullets and effects
// come and go in a match. "per_object" is the frame's time divided by N: it
// must stay flat as N grows, or some engine list is searched per removal.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/loop/Clock.h"
#include "engine/loop/Loop.h"
#include "engine/loop/Task.h"
#include "engine/render/SpriteRenderer.h"

namespace {

// Keeps a task waiting and a delayed call pending for as long as it lives.
class Busy : public engine::Component {
 protected:
  void OnEnable() override {
    StartTask(Idle());
    Invoke([] {}, 60.0f);
  }

 private:
  engine::Task Idle() {
    for (;;) co_await engine::WaitSeconds(30.0f);
  }
};

void Spawn(std::vector<engine::GameObject*>& live, int n, bool bBusy) {
  live.clear();
  for (int i = 0; i < n; ++i) {
    engine::GameObject* go = engine::GameObject::Create("Bullet");
    go->AddComponent<engine::SpriteRenderer>()->Sprite = "T_Bullet";
    if (bBusy) go->AddComponent<Busy>();
    live.push_back(go);
  }
}

void BM_Churn(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool bBusy = state.range(1) != 0;
  engine::ResetEngine();
  engine::Loop::SetClock(std::make_shared<engine::ManualClock>());
  std::vector<engine::GameObject*> live;
  live.reserve(static_cast<size_t>(n));
  Spawn(live, n, bBusy);
  engine::Loop::Step(1.0f / 60.0f);
  for (auto _ : state) {
    for (engine::GameObject* go : live) engine::Destroy(go);
    Spawn(live, n, bBusy);
    engine::Loop::Step(1.0f / 60.0f);
  }
  state.counters["per_object"] = benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  engine::ResetEngine();
}

BENCHMARK(BM_Churn)
    ->ArgNames({"objects", "busy"})
    ->ArgsProduct({{1000, 4000, 16000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
