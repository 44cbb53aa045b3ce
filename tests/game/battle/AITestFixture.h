#pragma once
// A bot built in code the way its templates wire it: a hero with a sight
// trigger on a child, and an agent object with the brain, a decision tree
// whose player and safe circle the test sets, the state runner and a
// navigation agent on a small square mesh.
#include <functional>
#include <memory>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshCache.h"
#include "game/battle/AIAgent.h"
#include "game/battle/AIStateUpdater.h"
#include "game/battle/BehaviourTree.h"
#include "game/battle/Perception.h"
#include "tests/game/battle/HeroTestFixture.h"

namespace game::test {

class TestTree : public BehaviourTree {
 public:
  engine::Handle<Hero> Player;
  std::function<bool(engine::Vec3)> Safe;
  bool IsPositionInsideSafeRadius(engine::Vec3 Pos) const override { return !Safe || Safe(Pos); }

 protected:
  Hero* PlayerHero() const override { return Player.Get(); }
};

// A gun whose readiness the test sets and whose accepted shots it counts.
class CountingGun : public Gun {
 public:
  int Shots = 0;
  void Fire(const SpawnBoosts&) override { ++Shots; }

 protected:
  void Update() override {}
};

class AITest : public HeroTest {
 public:
  static constexpr float kSightRadius = 10.0f;

  void SetUp() override {
    HeroTest::SetUp();
    engine::NavMeshDef def;
    def.Floors.push_back(engine::NavFloor::FromRect({-40, -40, 80, 80}));
    Mesh = engine::NavMesh::Build(def);
    ASSERT_NE(Mesh, nullptr);
  }
  void TearDown() override {
    engine::NavMeshCache::Global().Clear();
    HeroTest::TearDown();
  }

  struct Bot {
    Parts P;
    Perception* Sight = nullptr;
    AIAgent* Agent = nullptr;
    TestTree* Tree = nullptr;
    AIStateUpdater* Runner = nullptr;
    engine::NavMeshAgent* Nav = nullptr;
    CountingGun* G = nullptr;
    BlackBoard& BB() const { return *Tree->BB; }
  };

  std::shared_ptr<const engine::NavMesh> Mesh;

  // A hero with a counting gun, wired as MakeHero does.
  static Parts MakeArmedHero(engine::Vec2 at) {
    engine::GameObject* go = engine::GameObject::Create("Hero");
    go->GetTransform().SetPosition({at.x, at.y, 0.0f});
    go->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::BodyType2D::Kinematic);
    auto* body = go->AddComponent<engine::CircleCollider2D>();
    body->SetRadius(0.5f);
    Parts p;
    p.Move = go->AddComponent<Movement>();
    p.State = go->AddComponent<HeroState>();
    p.G = go->AddComponent<CountingGun>();
    p.H = go->AddComponent<Hero>();
    engine::GameObject* hp = engine::GameObject::Create("HealthTrigger");
    hp->GetTransform().SetParent(&go->GetTransform(), false);
    hp->AddComponent<engine::CircleCollider2D>()->SetRadius(0.6f);
    p.HP = hp->AddComponent<Health>();
    p.HP->Owner = p.H;
    p.H->MoveComp = p.Move;
    p.H->HPComp = p.HP;
    p.H->StateComp = p.State;
    p.H->GunComp = p.G;
    p.H->CollidersToAdjust.push_back(body);
    return p;
  }

  // A started bot; its brain starts too when bBegin (the first tick waits
  // FirstTick seconds).
  Bot MakeBot(int playerId, engine::Vec2 at = {}, bool bBegin = true, float FirstTick = 0.0f) {
    Bot b;
    b.P = MakeArmedHero(at);
    b.G = static_cast<CountingGun*>(b.P.G);
    b.P.H->BeginPlay(Data(playerId), MakeController());
    b.P.G->BulletData->Distance = 10.0f;

    engine::GameObject* sight = engine::GameObject::Create("Sight");
    sight->GetTransform().SetParent(&b.P.Go()->GetTransform(), false);
    auto* trigger = sight->AddComponent<engine::CircleCollider2D>();
    trigger->SetRadius(kSightRadius);
    b.Sight = sight->AddComponent<Perception>();
    b.Sight->CCollider = trigger;

    engine::GameObject* agent = engine::GameObject::Create("AIAgent");
    b.Nav = agent->AddComponent<engine::NavMeshAgent>();
    b.Nav->SetNavMesh(Mesh);
    b.Tree = agent->AddComponent<TestTree>();
    b.Runner = agent->AddComponent<AIStateUpdater>();
    b.Agent = agent->AddComponent<AIAgent>();
    b.Agent->BT = b.Tree;
    b.Agent->N = b.Nav;
    b.Agent->StateUpdater = b.Runner;
    b.Agent->InitialFreqOffset = FirstTick;
    b.Agent->Rnd.Seed(1234 + playerId);
    if (bBegin) {
      engine::LogCapture quiet;  // no AI config here: the fallback profile
      b.Agent->BeginPlay(b.P.H);
    }
    return b;
  }

  // A plain object on a layer, with a small trigger.
  static engine::GameObject* Thing(engine::Vec2 at, int layer, const char* name = "Thing") {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->GetTransform().SetPosition({at.x, at.y, 0.0f});
    go->AddComponent<engine::CircleCollider2D>()->SetRadius(0.3f);
    go->SetLayer(layer);
    return go;
  }
};

}  // namespace game::test
