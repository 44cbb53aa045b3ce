// Heroes: whole frames of the loop with the player's hero running along the
// walls of an arena (its one or two ray casts a frame among 120 boxes) and
// N - 1 bots turning towards their input, all with their health, state and
// gun parts; and the cost of one health change with its pooled effects
// missing, as in a headless match.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchHero.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/loop/Clock.h"
#include "engine/loop/Loop.h"
#include "engine/loop/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/battle/Gun.h"
#include "game/battle/Health.h"
#include "game/battle/Hero.h"
#include "game/battle/HeroController.h"
#include "game/battle/HeroState.h"
#include "game/battle/Movement.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Steers its pawn in a fixed direction that turns a little every frame.
class Wanderer : public game::HeroController {
 public:
  float Angle = 0.0f;
  engine::Vec2 GetMoveInput() override {
    Angle += 1.5f;
    return engine::DirectionFromAngle(Angle);
  }
};

game::Hero* MakeHero(int id, engine::Vec2 at) {
  return bench::MakeBenchHero({.PlayerID = id, .At = at},
                              engine::GameObject::Create("Controller")->AddComponent<Wanderer>());
}

void Arena(engine::Random& rnd) {
  for (int i = 0; i < 120; ++i) {
    engine::GameObject* go = engine::GameObject::Create("Wall");
    go->SetLayer(8);
    go->GetTransform().SetPosition({rnd.Range(-35.0f, 35.0f), rnd.Range(-35.0f, 35.0f), 0.0f});
    go->GetTransform().SetLocalScale({rnd.Range(0.5f, 4.0f), rnd.Range(0.5f, 4.0f)});
    go->GetTransform().SetRotation(rnd.Range(0.0f, 90.0f));
    go->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::BodyType2D::Static);
    go->AddComponent<engine::BoxCollider2D>();
  }
}

void BM_HeroFrames(benchmark::State& state) {
  engine::ResetEngine();
  engine::Loop::SetClock(std::make_shared<engine::ManualClock>());
  engine::Time::SetFixedDeltaTime(kDt);
  engine::Random rnd(7);
  Arena(rnd);
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) MakeHero(i, {rnd.Range(-30.0f, 30.0f), rnd.Range(-30.0f, 30.0f)});
  engine::Loop::Step(kDt);
  for (auto _ : state) engine::Loop::Step(kDt);
  state.counters["per_hero"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  engine::ResetEngine();
}
BENCHMARK(BM_HeroFrames)->Arg(1)->Arg(10)->Arg(30);

void BM_HealthChange(benchmark::State& state) {
  engine::ResetEngine();
  game::Hero* hero = MakeHero(1, {});
  game::Health* hp = hero->HPComp.Get();
  for (auto _ : state) {
    hp->UpdateHP(-3.5f, 0);
    if (hp->HP() <= 0.0f) hp->BeginPlay(100.0f, 1);
  }
  engine::ResetEngine();
}
BENCHMARK(BM_HealthChange);

}  // namespace
