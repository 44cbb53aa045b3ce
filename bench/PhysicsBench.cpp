// The trigger layer under a battle's load: heroes with four sensors each
// (body, health, a sight circle of radius 8, a gun range of radius 6) under
// one kinematic body, bullets flying straight and re-fired when spent, and
// static obstacles (unit boxes sized and turned by their transforms) in a
// 70x70 arena. Each iteration moves every hero and bullet by one 60 Hz step
// and runs one physics step with delivery to listeners.
//
// BM_MoveOnly is the same moves without the physics step: subtract it to
// read the physics' own share.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/loop/Loop.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/TriggerListener2D.h"

namespace {

using namespace engine;

// The bench's own layer numbers and table.
constexpr int kObstacle = 8, kHero = 9, kDamage = 10, kHealth = 11, kBullet = 12, kSight = 15, kRange = 17;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kArena = 35.0f;  // half size

class Counter : public Component, public ITriggerListener2D {
 public:
  static inline int64_t Events = 0;
  void OnTriggerEnter2D(Collider2D&) override { ++Events; }
  void OnTriggerExit2D(Collider2D&) override { ++Events; }
};

struct Mover {
  Transform* T;
  Vec2 Pos, Vel;
  float Life;
};

struct Battle {
  Random Rng{7};
  std::vector<Mover> Heroes, Bullets;

  Battle(int heroes, int bullets, int obstacles) {
    ResetEngine();
    for (int a = 0; a < Physics2D::kLayerCount; ++a)
      for (int b = 0; b < Physics2D::kLayerCount; ++b) Physics2D::SetLayerCollision(a, b, false);
    const int pairs[][2] = {{kObstacle, kBullet}, {kHero, kBullet}, {kHero, kHealth}, {kDamage, kHealth},
                            {kSight, kHero},      {kRange, kHero}};
    for (auto& p : pairs) Physics2D::SetLayerCollision(p[0], p[1], true);

    for (int i = 0; i < obstacles; ++i) {
      GameObject* go = GameObject::Create("Obstacle");
      go->SetLayer(kObstacle);
      Transform& t = go->GetTransform();
      t.SetLocalPosition({Rng.Range(-kArena, kArena), Rng.Range(-kArena, kArena), 0});
      t.SetLocalScale({Rng.Range(0.5f, 3.0f), Rng.Range(0.5f, 3.0f)});
      t.SetLocalRotation(Rng.Range(0.0f, 90.0f));
      auto* rb = go->AddComponent<Rigidbody2D>();
      rb->SetBodyType(BodyType2D::Kinematic);
      rb->SetConstraints(kFreezeAll);
      go->AddComponent<BoxCollider2D>();
      go->AddComponent<Counter>();
    }
    for (int i = 0; i < heroes; ++i) {
      GameObject* hero = GameObject::Create("Hero");
      hero->SetLayer(kHero);
      hero->AddComponent<Rigidbody2D>()->SetBodyType(BodyType2D::Kinematic);
      hero->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
      hero->AddComponent<Counter>();
      const std::pair<int, float> sensors[] = {{kHealth, 0.6f}, {kSight, 8.0f}, {kRange, 6.0f}};
      for (auto [layer, radius] : sensors) {
        GameObject* s = GameObject::Create("Sensor");
        s->SetLayer(layer);
        s->GetTransform().SetParent(&hero->GetTransform(), false);
        s->AddComponent<CircleCollider2D>()->SetRadius(radius);
        s->AddComponent<Counter>();
      }
      Heroes.push_back({&hero->GetTransform(), RandomPoint(), RandomVelocity(5.0f), 0.0f});
    }
    for (int i = 0; i < bullets; ++i) {
      GameObject* b = GameObject::Create("Bullet");
      b->SetLayer(kBullet);
      b->AddComponent<CircleCollider2D>()->SetRadius(0.15f);
      b->AddComponent<Counter>();
      Bullets.push_back({&b->GetTransform(), {}, {}, 0.0f});
      Fire(Bullets.back());
      Bullets.back().Life = Rng.Range(0.0f, 1.0f);  // spread the re-fires over time
    }
    for (Mover& m : Heroes) Place(m);
    for (Mover& m : Bullets) Place(m);
    Physics2D::Step();
  }
  ~Battle() { ResetEngine(); }

  Vec2 RandomPoint() { return {Rng.Range(-kArena, kArena), Rng.Range(-kArena, kArena)}; }
  Vec2 RandomVelocity(float speed) { return DirectionFromAngle(Rng.Range(0.0f, 360.0f)) * speed; }
  static void Place(Mover& m) { m.T->SetLocalPosition({m.Pos.x, m.Pos.y, 0}); }
  // A bullet leaves a random hero towards a random direction for one second.
  void Fire(Mover& b) {
    b.Pos = Heroes.empty() ? RandomPoint() : Heroes[Rng.Range(0, static_cast<int>(Heroes.size()))].Pos;
    b.Vel = RandomVelocity(15.0f);
    b.Life = 1.0f;
  }
  void Move() {
    for (Mover& h : Heroes) {
      h.Pos += h.Vel * kDt;
      if (h.Pos.x < -kArena || h.Pos.x > kArena) h.Vel.x = -h.Vel.x;
      if (h.Pos.y < -kArena || h.Pos.y > kArena) h.Vel.y = -h.Vel.y;
      Place(h);
    }
    for (Mover& b : Bullets) {
      b.Life -= kDt;
      if (b.Life <= 0.0f)
        Fire(b);
      else
        b.Pos += b.Vel * kDt;
      Place(b);
    }
  }
};

void BM_Step(benchmark::State& state) {
  Battle battle(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 300);
  Counter::Events = 0;
  for (auto _ : state) {
    battle.Move();
    Physics2D::Step();
  }
  state.counters["colliders"] = Physics2D::ColliderCount();
  state.counters["touching"] = Physics2D::PairCount();
  state.counters["events/step"] =
      benchmark::Counter(static_cast<double>(Counter::Events) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Step)->ArgNames({"heroes", "bullets"})->Args({10, 50})->Args({10, 200})->Args({99, 500})
    ->Unit(benchmark::kMicrosecond);

void BM_MoveOnly(benchmark::State& state) {
  Battle battle(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 300);
  for (auto _ : state) battle.Move();
}
BENCHMARK(BM_MoveOnly)->ArgNames({"heroes", "bullets"})->Args({10, 200})->Unit(benchmark::kMicrosecond);

// Queries a battle makes per frame: a hero's two movement rays against the
// obstacles, a bullet's swept step, a sight overlap.
void BM_Queries(benchmark::State& state) {
  Battle battle(10, 200, 300);
  std::vector<Collider2D*> found;
  int i = 0;
  for (auto _ : state) {
    const Vec2 at = battle.Heroes[i % 10].Pos;
    const Vec2 dir = DirectionFromAngle(static_cast<float>(i * 37 % 360));
    benchmark::DoNotOptimize(Physics2D::Raycast(at, dir, 0.2f, 1u << kObstacle));
    benchmark::DoNotOptimize(Physics2D::CircleCast(at, 0.15f, dir, 0.25f, 1u << kObstacle));
    benchmark::DoNotOptimize(Physics2D::OverlapCircleAll(at, 8.0f, 1u << kHero, found));
    ++i;
  }
}
BENCHMARK(BM_Queries)->Unit(benchmark::kMicrosecond);

}  // namespace
