#pragma once
// A clean engine per test with the battle's layer table, and a hero built in
// code the way its template wires it: body collider, movement, state, gun
// and pawn on the hero's object (one body), the health trigger on a child.
// Parts that later work builds are stood in for by recording subclasses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/loop/Clock.h"
#include "engine/loop/Loop.h"
#include "engine/loop/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "game/battle/Bullet.h"
#include "game/battle/CollisionLayer.h"
#include "game/battle/Damage.h"
#include "game/battle/Gun.h"
#include "game/battle/Health.h"
#include "game/battle/Hero.h"
#include "game/battle/HeroBoosts.h"
#include "game/battle/HeroController.h"
#include "game/battle/Movement.h"
#include "game/battle/UIHero.h"
#include "game/battle/UIHpDelta.h"
#include "game/core/Game.h"
#include "game/data/Configs.h"
#include "game/framework/ExtensionMethods.h"
#include "game/framework/TheObjectPool.h"

namespace game::test {

// Every boost given through the common path, in order.
class RecordingController : public HeroController {
 public:
  std::vector<std::shared_ptr<Hero::ABoostImplementation>> Applied;
  void ApplyBoost(const std::shared_ptr<Hero::ABoostImplementation>& ABI, bool bSelected) override {
    if (ABI) Applied.push_back(ABI);  // what the factory could not make is never applied
    HeroController::ApplyBoost(ABI, bSelected);
  }
  std::vector<std::string> AppliedImpl() const {
    std::vector<std::string> out;
    for (const auto& b : Applied) out.push_back(b->UID().empty() ? b->Data.ImplUID : b->UID());
    return out;
  }
};

// What a struck hero told the bullet.
class RecordingBullet : public Bullet {
 public:
  struct Hit {
    int HeroID;
    engine::Vec2 Normal, Contact;
  };
  std::vector<Hit> Hits;
  void OnHeroTrigger(int HeroID, engine::Vec2 Normal, engine::Vec2 ContactPoint) override {
    Hits.push_back({HeroID, Normal, ContactPoint});
  }
};

// The heroes a damage carrier's on-hit boosts were handed to.
class RecordingDamage : public Damage {
 public:
  std::vector<int> Impacts;
  void SpawnOnImpact(int AimHeroID) override { Impacts.push_back(AimHeroID); }
};

class RecordingFeedback : public IHeroFeedback {
 public:
  std::vector<std::string> Calls;
  void PlayHurtEffect(float Duration) override { Calls.push_back("Hurt " + std::to_string(Duration).substr(0, 3)); }
  void PlayDamageSound(engine::Vec3) override { Calls.push_back("DMG"); }
  void TapticLight() override { Calls.push_back("Light"); }
  void TapticSuccess() override { Calls.push_back("Success"); }
};

class HeroTest : public ::testing::Test {
 public:
  static constexpr float kDt = 1.0f / 60.0f;

 protected:
  void SetUp() override {
    engine::ResetEngine();
    engine::Loop::SetClock(std::make_shared<engine::ManualClock>());
    engine::Time::SetFixedDeltaTime(kDt);
    engine::Physics2D::ResetLayerCollisions();
    CollisionLayer::SetupLayerTable();
    RegisterHeroComponents();
    auto& registry = engine::ComponentRegistry::Get();
    registry.Register<RecordingController>();
    registry.Register<RecordingBullet>();
    registry.Register<RecordingDamage>();
  }
  void TearDown() override {
    engine::ResetEngine();
    engine::Physics2D::ResetLayerCollisions();
    ExtensionMethods::SetServices({});
    for (const std::string& name : Templates) engine::TemplateLibrary().UnregisterFromMemory(name);
    if (!DataDir.empty()) {
      Constants::DirectoryPath::SetPersistentDataPath(".");
      std::error_code ec;
      std::filesystem::remove_all(DataDir, ec);
    }
  }

  static void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine::Loop::Step(kDt);
  }

  // The root with a config hub (its store in a throw-away folder).
  Configs* MakeRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hero-test-XXXXXX").string();
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
    DataDir = pattern;
    Constants::DirectoryPath::SetPersistentDataPath(DataDir);
    engine::GameObject* go = engine::GameObject::Create("Game");
    Game* root = go->AddComponent<Game>();
    engine::GameObject* data = engine::GameObject::Create("Data");
    data->GetTransform().SetParent(&go->GetTransform());
    Configs* hub = data->AddComponent<Configs>();
    engine::LogCapture quiet;  // the root misses every other manager here
    root->InitFirst();
    return hub;
  }

  // A pool per effect name whose objects stay in use once played, and a
  // camera that sees the whole arena.
  void MakePools(const std::vector<std::string>& tags, bool bWithNumber = false) {
    ExtensionServices services;
    services.ScreenSize = [] { return std::pair<int, int>{1280, 720}; };
    ExtensionMethods::SetServices(services);
    TheObjectPool* pool = TheObjectPool::I();
    auto* cam = engine::GameObject::Create("Cam")->AddComponent<engine::Camera>();
    cam->OrthographicSize = 1000.0f;
    pool->Cam = cam;
    for (const std::string& tag : tags) {
      const bool bNumber = bWithNumber && tag == Health::kDeltaHPUI;
      engine::TemplateLibrary().RegisterFromMemory(
          tag, R"({"Objects":[{"Name":")" + tag + R"(","Components":[{"Type":"PoolObject","Fields":{"Lifetime":-1}})" +
                   (bNumber ? R"(,{"Type":"UIHpDelta"})" : "") + "]}]}");
      Templates.push_back(tag);
      pool->RuntimeAdd(engine::TemplateRef{tag}, 1, TheObjectPool::ResizePolicy::GROW);
    }
  }
  // How often the pooled object of that tag was played.
  static int Played(std::string_view tag) {
    TheObjectPool::GOPool* pool = TheObjectPool::I()->FindPool(tag);
    return pool ? pool->Capacity() - static_cast<int>(pool->AvailableCount()) : -1;
  }

  struct Parts {
    Hero* H = nullptr;
    Health* HP = nullptr;
    Movement* Move = nullptr;
    HeroState* State = nullptr;
    Gun* G = nullptr;
    engine::GameObject* Go() const { return &H->GetGameObject(); }
  };

  // A hero at `at`, wired as its template does, not yet started.
  static Parts MakeHero(engine::Vec2 at = {}, const char* name = "Hero") {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->GetTransform().SetPosition({at.x, at.y, 0.0f});
    go->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::BodyType2D::Kinematic);
    go->AddComponent<engine::CircleCollider2D>()->SetRadius(0.5f);
    Parts p;
    p.Move = go->AddComponent<Movement>();
    p.State = go->AddComponent<HeroState>();
    p.G = go->AddComponent<Gun>();
    p.H = go->AddComponent<Hero>();
    engine::GameObject* body = engine::GameObject::Create("HealthTrigger");
    body->GetTransform().SetParent(&go->GetTransform(), false);
    body->AddComponent<engine::CircleCollider2D>()->SetRadius(0.6f);
    p.HP = body->AddComponent<Health>();
    p.HP->Owner = p.H;
    p.H->MoveComp = p.Move;
    p.H->HPComp = p.HP;
    p.H->StateComp = p.State;
    p.H->GunComp = p.G;
    return p;
  }

  static RecordingController* MakeController(const char* name = "Controller") {
    return engine::GameObject::Create(name)->AddComponent<RecordingController>();
  }

  // A set-up record: 100 HP, speed 5, a gun firing every 0.5 s, a hat when asked.
  static FBrawlHero Data(int playerId, bool bHat = true) {
    FBrawlHero d;
    d.Name = "Hero" + std::to_string(playerId);
    d.PlayerID = playerId;
    d.TeamID = playerId;
    d.Hero = std::make_shared<HeroInfo>();
    d.Hero->UID = "Rookie";
    d.Hero->Rarity = Rarity::COMMON;
    d.Hero->Health = 100.0f;
    d.Hero->Speed = 5.0f;
    d.HeroLevel = 1;
    d.Gun = std::make_shared<GunInfo>();
    d.Gun->UID = "Carbine";
    d.Gun->Rarity = Rarity::COMMON;
    d.Gun->FireRate = 0.5f;
    d.GunLevel = 1;
    d.Bullet = std::make_shared<BulletInfo>();
    d.Bullet->Damage = 10.0f;
    if (bHat) {
      d.Hat = std::make_shared<HatInfo>();
      d.Hat->UID = "Cap";
      d.Hat->Rar = Rarity::COMMON;
      d.Hat->Armor = 20.0f;
      d.HatLevel = 1;
    }
    return d;
  }

  // A started hero with a controller.
  Parts Started(int playerId = 0, engine::Vec2 at = {}) {
    Parts p = MakeHero(at);
    p.H->BeginPlay(Data(playerId), MakeController());
    return p;
  }

  // A damage carrier (layer 10) at `at`.
  static RecordingDamage* MakeDamage(engine::Vec2 at, float amount, int instigator, int team, bool bImpulse = false) {
    engine::GameObject* go = engine::GameObject::Create("Damage");
    go->GetTransform().SetPosition({at.x, at.y, 0.0f});
    go->AddComponent<engine::CircleCollider2D>()->SetRadius(0.1f);
    auto* d = go->AddComponent<RecordingDamage>();
    d->BeginPlay(amount, instigator, team, {});
    d->bApplyImpulse = bImpulse;
    return d;
  }

  std::string DataDir;
  std::vector<std::string> Templates;
};

}  // namespace game::test
