// Bullets: whole frames of the loop with N pooled bullets flying among 120
// walls, each sweeping its path against the obstacles every step and
// bouncing off them; a bullet that reaches its range is fired again from
// the centre, so the count stays at N without a new object.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/ContentLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/loop/Clock.h"
#include "engine/loop/Loop.h"
#include "engine/loop/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/battle/Bullet.h"
#include "game/battle/CollisionLayer.h"
#include "game/battle/Hero.h"
#include "game/framework/TheObjectPool.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
// One text names the template, the pool and the bullet record's UID, and they have to agree for
// fireAll to get its bullets.
constexpr const char* kTag = "BenchBullet";

// The walls draw from the caller's generator, which fireAll goes on using for its angles. One more
// or one fewer draw here therefore changes every later shot as well as the layout.
void Arena(engine::Random& rnd) {
  for (int i = 0; i < 120; ++i) {
    engine::GameObject* go = engine::GameObject::Create("Wall");
    go->SetLayer(game::Constants::Layers::Obstacle);
    go->GetTransform().SetPosition({rnd.Range(-35.0f, 35.0f), rnd.Range(-35.0f, 35.0f), 0.0f});
    go->GetTransform().SetLocalScale({rnd.Range(0.5f, 4.0f), rnd.Range(0.5f, 4.0f)});
    go->GetTransform().SetRotation(rnd.Range(0.0f, 90.0f));
    go->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::BodyType2D::Static);
    go->AddComponent<engine::BoxCollider2D>();
  }
}

void BM_BulletFrames(benchmark::State& state) {
  engine::ResetEngine();
  engine::Loop::SetClock(std::make_shared<engine::ManualClock>());
  engine::Time::SetFixedDeltaTime(kDt);
  engine::Physics2D::ResetLayerCollisions();
  game::CollisionLayer::SetupLayerTable();
  // The template below names its components by text, so the game's types are registered before it
  // is used.
  game::RegisterHeroComponents();
  engine::TemplateLibrary().RegisterFromMemory(kTag, R"({"Objects":[{"Id":1,"Name":"BenchBullet","Components":[
    {"Type":"PoolObject"},{"Type":"CircleCollider2D","Id":2,"Fields":{"Radius":0.5}},
    {"Type":"Bullet","Fields":{"AllObjectColliders":[{"Ref":2}]}}]}]})");
  const int n = static_cast<int>(state.range(0));
  // fireAll depends on LIMIT: its loop ends only when Get returns null, which a pool that grew on
  // demand would not do.
  game::TheObjectPool::I()->RuntimeAdd(engine::TemplateRef{kTag}, n, game::TheObjectPool::ResizePolicy::LIMIT);
  engine::Random rnd(11);
  Arena(rnd);
  auto data = std::make_shared<game::BulletInfo>();
  data->UID = kTag;
  data->Speed = 24.0f;
  data->Distance = 30.0f;
  data->Radius = 0.15f;
  // The first call empties the pool of its n bullets; later calls fire just those that have come
  // back since.
  auto fireAll = [&] {
    while (engine::GameObject* go = game::TheObjectPool::Get(kTag, {0, 0, 0}, 0.0f))
      go->GetComponent<game::Bullet>()->Fire(game::GunType::RIFFLE, data, engine::DirectionFromAngle(rnd.Range(0.0f, 360.0f)),
                                              1, 0, {}, "Bench");
  };
  fireAll();
  engine::Loop::Step(kDt);
  for (auto _ : state) {
    engine::Loop::Step(kDt);
    fireAll();
  }
  // The rate is inverted into seconds per bullet and frame: 1000 iterations with 200 bullets in 2
  // seconds give 2 / 200000, or 10 microseconds.
  state.counters["per_bullet"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  engine::ResetEngine();
  // The function runs once or more for each argument and registers kTag every time, so the
  // registration is taken back here, after ResetEngine has dropped the bullets made from it.
  engine::TemplateLibrary().UnregisterFromMemory(kTag);
}
BENCHMARK(BM_BulletFrames)->Arg(50)->Arg(200);

}  // namespace
