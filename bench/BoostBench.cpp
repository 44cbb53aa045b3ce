// Boost sets: the frame step of a hero holding N boosts of the common kinds
// (speed, heal/damage factors, bullet multipliers, damage over time), and a
// card's apply-then-remove churn with the recomputations it causes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchHero.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/loop/Clock.h"
#include "engine/loop/Loop.h"
#include "engine/loop/Time.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/battle/BoostFactory.h"
#include "game/battle/Gun.h"
#include "game/battle/Health.h"
#include "game/battle/Hero.h"
#include "game/battle/HeroBoosts.h"
#include "game/battle/HeroController.h"
#include "game/battle/HeroState.h"
#include "game/battle/Movement.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A BulletDamage above 0 makes MakeBenchHero attach a bullet record, which the hero would
// otherwise lack. The huge health leaves the damage over time in Mix() plenty to drain.
game::Hero* MakeHero() {
  return bench::MakeBenchHero({.Health = 1e9f, .BulletDamage = 10.0f},
                              engine::GameObject::Create("Controller")->AddComponent<game::HeroController>());
}

game::BoostInfo Rec(const char* impl, std::vector<float> fvals) {
  game::BoostInfo b;
  b.ImplUID = impl;
  b.FVals = std::move(fvals);
  return b;
}

// Built on the first call and shared by both benchmarks. Callers index it modulo its five records,
// so 40 boosts are eight of each.
const std::vector<game::BoostInfo>& Mix() {
  static const std::vector<game::BoostInfo> mix{Rec("HSpeed", {-1, 1.05f}), Rec("HDeltaHPMF", {-1, -1, 0.05f}),
                                                Rec("BDMG", {-1, 1.1f}), Rec("HDOT", {999, 0.001f}),
                                                Rec("BSpeed", {-1, 1.05f})};
  return mix;
}

// Has to run before MakeHero, because ResetEngine discards the objects that exist.
void Start() {
  engine::ResetEngine();
  engine::Loop::SetClock(std::make_shared<engine::ManualClock>());
  engine::Time::SetFixedDeltaTime(kDt);
}

void BM_BoostSetFrames(benchmark::State& state) {
  Start();
  game::Hero* hero = MakeHero();
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) hero->Boosts->ApplyBoost(game::BoostFactory::Get(Mix()[i % Mix().size()], -1));
  // One untimed step keeps the first frame after the boosts are applied out of the measurement.
  engine::Loop::Step(kDt);
  for (auto _ : state) engine::Loop::Step(kDt);
  engine::ResetEngine();
}
// Zero boosts is the baseline: what 10 and 40 cost beyond it is the price of the boosts.
BENCHMARK(BM_BoostSetFrames)->Arg(0)->Arg(10)->Arg(40);

void BM_BoostApplyRemove(benchmark::State& state) {
  Start();
  game::Hero* hero = MakeHero();
  for (int i = 0; i < 20; ++i) hero->Boosts->ApplyBoost(game::BoostFactory::Get(Mix()[i % Mix().size()], -1));
  engine::Loop::Step(kDt);
  // Made outside the loop, so building the record is not timed, only getting a boost from it.
  const game::BoostInfo card = Rec("HSpeed", {-1, 1.2f});
  for (auto _ : state) {
    auto b = game::BoostFactory::Get(card, -1);
    hero->Boosts->ApplyBoost(b);
    // Update follows the apply and again the remove, so each iteration pays for both changes and
    // ends with the 20 boosts it began with. Remove needs the same b that was applied.
    hero->Boosts->Update();
    hero->Boosts->Remove(b);
    hero->Boosts->Update();
  }
  engine::ResetEngine();
}
BENCHMARK(BM_BoostApplyRemove);

}  // namespace
