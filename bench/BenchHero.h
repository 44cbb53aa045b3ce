#pragma once
// A hero put together by hand the way its template is (body collider on a
// kinematic body, a health trigger child, movement, state and gun), then
// started with plain records: for benchmarks that measure heroes without a
// whole match.
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/battle/Gun.h"
#include "game/battle/Health.h"
#include "game/battle/Hero.h"
#include "game/battle/HeroController.h"
#include "game/battle/HeroState.h"
#include "game/battle/Movement.h"

namespace bench {

struct BenchHeroDef {
  int PlayerID = 0;
  engine::Vec2 At{};
  float Health = 100.0f;
  // With a bullet record, or none.
  float BulletDamage = 0.0f;
};

inline game::Hero* MakeBenchHero(const BenchHeroDef& def, game::HeroController* controller) {
  engine::GameObject* go = engine::GameObject::Create("Hero");
  go->GetTransform().SetPosition({def.At.x, def.At.y, 0.0f});
  go->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::BodyType2D::Kinematic);
  go->AddComponent<engine::CircleCollider2D>();
  auto* move = go->AddComponent<game::Movement>();
  auto* state = go->AddComponent<game::HeroState>();
  auto* gun = go->AddComponent<game::Gun>();
  auto* hero = go->AddComponent<game::Hero>();
  engine::GameObject* body = engine::GameObject::Create("HealthTrigger");
  body->GetTransform().SetParent(&go->GetTransform(), false);
  body->AddComponent<engine::CircleCollider2D>()->SetRadius(0.6f);
  auto* hp = body->AddComponent<game::Health>();
  hp->Owner = hero;
  hero->MoveComp = move;
  hero->HPComp = hp;
  hero->StateComp = state;
  hero->GunComp = gun;
  game::FBrawlHero data;
  data.PlayerID = data.TeamID = def.PlayerID;
  data.Hero = std::make_shared<game::HeroInfo>();
  data.Hero->Health = def.Health;
  data.Hero->Speed = 5.0f;
  data.Gun = std::make_shared<game::GunInfo>();
  data.Gun->FireRate = 0.5f;
  if (def.BulletDamage > 0.0f) {
    data.Bullet = std::make_shared<game::BulletInfo>();
    data.Bullet->Damage = def.BulletDamage;
  }
  hero->BeginPlay(data, controller);
  return hero;
}

}  // namespace bench
