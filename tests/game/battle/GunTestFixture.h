#pragma once
// Heroes with guns in a headless scene: the hero fixture plus the built-in
// bullet, impact and blast templates read from content/, pooled the way a
// match pools them, and a camera that sees the arena.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider2D.h"
#include "game/battle/BattleMath.h"
#include "game/battle/Bullet.h"
#include "game/battle/ExplosionDamage.h"
#include "game/battle/GrenadeBullet.h"
#include "game/battle/Gun.h"
#include "game/battle/GunRange.h"
#include "game/battle/GunRangeCircle.h"
#include "tests/game/battle/HeroTestFixture.h"

namespace game::test {

inline std::filesystem::path ContentDir() {
  return std::filesystem::path(__FILE__).parent_path() / ".." / ".." / ".." / "content";
}

inline std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class GunTest : public HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    ExtensionServices services;
    services.ScreenSize = [] { return std::pair<int, int>{1280, 720}; };
    ExtensionMethods::SetServices(services);
    Cam = engine::GameObject::Create("Cam")->AddComponent<engine::Camera>();
    Cam->GetGameObject().SetTag("MainCamera");
    Cam->OrthographicSize = 50.0f;
  }

  // Registers a template of content/bundles/<bundle>/templates; false when
  // the file is missing or unreadable.
  bool LoadTemplate(const std::string& name, const std::string& bundle = "bullets") {
    const auto file = ContentDir() / "bundles" / bundle / "templates" / (name + ".json");
    if (!std::filesystem::exists(file)) return false;
    if (!engine::TemplateLibrary().RegisterFromMemory(name, ReadText(file))) return false;
    Templates.push_back(name);
    return true;
  }
  // A pool of the content template `name`.
  void Pool(const std::string& name, int size = 4, const std::string& bundle = "bullets") {
    ASSERT_TRUE(LoadTemplate(name, bundle)) << name;
    TheObjectPool::I()->RuntimeAdd(engine::TemplateRef{name}, size, TheObjectPool::ResizePolicy::GROW);
  }

  // A started hero whose gun fires `bulletUid` of `type`.
  Parts Armed(int playerId, engine::Vec2 at, GunType type, const std::string& bulletUid, float fireRate = 0.5f,
              float speed = 10.0f, float distance = 10.0f, float damage = 10.0f, float radius = 0.2f) {
    Parts p = MakeHero(at, ("Hero" + std::to_string(playerId)).c_str());
    FBrawlHero d = Data(playerId, false);
    d.Gun->Type = type;
    d.Gun->FireRate = fireRate;
    d.Gun->BulletUID = bulletUid;
    d.Bullet->UID = bulletUid;
    d.Bullet->Speed = speed;
    d.Bullet->Distance = distance;
    d.Bullet->Damage = damage;
    d.Bullet->Radius = radius;
    p.H->BeginPlay(d, MakeController());
    return p;
  }

  // A static wall (obstacle layer) centred at `at`.
  static engine::GameObject* Wall(engine::Vec2 at, engine::Vec2 size) {
    engine::GameObject* go = engine::GameObject::Create("Wall");
    go->SetLayer(Constants::Layers::Obstacle);
    go->GetTransform().SetPosition({at.x, at.y, 0.0f});
    go->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::BodyType2D::Static);
    go->AddComponent<engine::BoxCollider2D>()->SetSize(size);
    return go;
  }

  // The bullets of a pool that are flying now.
  static std::vector<Bullet*> Flying(std::string_view tag) {
    std::vector<Bullet*> out;
    TheObjectPool::GOPool* pool = TheObjectPool::I()->FindPool(tag);
    if (!pool) return out;
    for (int i = 0; i < pool->Capacity(); ++i)
      if (PoolObject* po = pool->InUse(i))
        if (Bullet* b = po->GetComponent<Bullet>(); b && b->bActive) out.push_back(b);
    return out;
  }

  // Every fire event of a gun: the direction's angle from the aim, and the
  // scene time it came at.
  struct Shot {
    float Angle;
    float Time;
  };
  static void Record(Gun& gun, std::vector<Shot>& shots) {
    gun.EventOnFire.Add([&gun, &shots](engine::Vec2 d, float) {
      shots.push_back({SignedAngle(gun.GetTransform().Up(), d),
                       static_cast<float>(engine::Time::TimeSinceLevelLoad())});
    });
  }

  engine::Camera* Cam = nullptr;
};

}  // namespace game::test
