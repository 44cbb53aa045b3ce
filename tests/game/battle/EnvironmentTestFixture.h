#pragma once
// The arena's parts built in code over the hero fixture: an environment
// with spawn points as children, a damage zone of a given radius, orbs and
// portions as pickup objects.
#include <memory>
#include <vector>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshCache.h"
#include "game/battle/BrawlDamageZone.h"
#include "game/battle/Environment.h"
#include "game/battle/PickupItem.h"
#include "tests/game/battle/HeroTestFixture.h"
#include "tests/game/battle/MatchConfigsFixture.h"

namespace game::test {

// What the zone and the boost trigger asked the controller for.
class BoostLogController : public RecordingController {
 public:
  std::vector<std::string> Removed;
  void RemoveBoost(std::string_view UID, bool bCount) override {
    Removed.push_back(std::string(UID) + (bCount ? " counted" : ""));
    RecordingController::RemoveBoost(UID, bCount);
  }
};

class ArenaTest : public HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    engine::ComponentRegistry::Get().Register<BoostLogController>();
    InstallAnyBoostByName();
  }
  void TearDown() override {
    engine::NavMeshCache::Global().Clear();
    HeroTest::TearDown();
  }

  static Environment* MakeEnv(const std::vector<engine::Vec3>& points, bool bRandom = false) {
    engine::GameObject* go = engine::GameObject::Create("Arena");
    Environment* env = go->AddComponent<Environment>();
    engine::GameObject* root = engine::GameObject::Create("SpawnPoints");
    for (std::size_t i = 0; i < points.size(); ++i) {
      engine::GameObject* p = engine::GameObject::Create("P" + std::to_string(i));
      p->GetTransform().SetParent(&root->GetTransform(), false);
      p->GetTransform().SetLocalPosition(points[i]);
    }
    env->SpawnPoints = root;
    env->bRandomizeSpawnPsotions = bRandom;
    return env;
  }

  // A zone at `at` whose safe circle has `radius` once it shrank 0 s.
  static BrawlDamageZone* MakeZone(engine::Vec2 at, float radius) {
    engine::GameObject* go = engine::GameObject::Create("Zone");
    go->GetTransform().SetPosition({at.x, at.y, 0.0f});
    go->AddComponent<engine::CircleCollider2D>()->SetRadius(radius);
    return go->AddComponent<BrawlDamageZone>();
  }
  static void ShowSafeCircle(BrawlDamageZone* zone) {
    zone->Restart(nullptr);
    zone->Shrink(0.0f);
  }

  // A pickup object at `at` with its trigger.
  static PickupItem* MakeItem(engine::Vec2 at, const std::string& code, const char* name = "Item") {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->GetTransform().SetPosition({at.x, at.y, 0.0f});
    go->AddComponent<engine::CircleCollider2D>()->SetRadius(0.5f);
    PickupItem* item = go->AddComponent<PickupItem>();
    item->BoostImplUID = code;
    item->Vals = {0.0f, 5.0f};
    return item;
  }
};

}  // namespace game::test
