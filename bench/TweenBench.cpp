// Tweens: a steady frame of N running tweens (endless yoyo loops over
// transforms, a third of them inside sequences), and the churn of N short
// tweens made, finished and killed every frame the way UI pops come and go.
// "per_tween" must stay flat as N grows; the steady case must not allocate
// (see "allocs_per_frame", counted by a replaced operator new).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/anim/TransformTweens.h"
#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/loop/Clock.h"
#include "engine/loop/Loop.h"

namespace {
std::atomic<long> gAllocs{0};
}  // namespace

void* operator new(std::size_t n) {
  ++gAllocs;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

void Fresh() {
  engine::ResetEngine();
  engine::Loop::SetClock(std::make_shared<engine::ManualClock>());
}

void BM_SteadyTweens(benchmark::State& state) {
  Fresh();
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    engine::Transform& t = engine::GameObject::Create("Icon")->GetTransform();
    if (i % 3 == 0) {
      engine::Sequence s = engine::Tweens::NewSequence();
      s.Append(engine::TweenMoveLocal(t, {5, 5, 0}, 0.7f))
          .Join(engine::TweenScale(t, 2.0f, 0.3f))
          .AppendInterval(0.2f)
          .SetLoops(-1, engine::ELoop::Yoyo);
    } else {
      engine::TweenRotate(t, 360.0f, 1.0f + 0.01f * static_cast<float>(i % 7)).SetLoops(-1, engine::ELoop::Yoyo);
    }
  }
  for (int i = 0; i < 3; ++i) engine::Loop::Step(1.0f / 60.0f);  // pools and scratch lists at size
  long allocs = 0;
  for (auto _ : state) {
    const long before = gAllocs.load();
    engine::Loop::Step(1.0f / 60.0f);
    allocs += gAllocs.load() - before;
  }
  state.counters["per_tween"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
  Fresh();
}
BENCHMARK(BM_SteadyTweens)->Arg(100)->Arg(1000)->Arg(10000);

void BM_TweenChurn(benchmark::State& state) {
  Fresh();
  const int n = static_cast<int>(state.range(0));
  std::vector<engine::Transform*> icons;
  for (int i = 0; i < n; ++i) icons.push_back(&engine::GameObject::Create("Icon")->GetTransform());
  int frame = 0;
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      engine::Tween t = engine::TweenPunchScale(*icons[i], {0.2f, 0.2f}, 2.0f / 60.0f, 1, 0.0f);
      if ((i + frame) % 4 == 0) engine::Tweens::Kill(*icons[i]);  // some are killed by target at once
    }
    engine::Loop::Step(1.0f / 60.0f);
    ++frame;
  }
  state.counters["per_tween"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  Fresh();
}
BENCHMARK(BM_TweenChurn)->Arg(100)->Arg(1000);

}  // namespace
