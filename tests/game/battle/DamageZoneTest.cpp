// The damage zone: its life time from the match, shrinking, the safe
// radius, the damage boost on leaving and entering; and the other arena
// triggers (obstacles, boost areas, colliders that ignore each other).
#include <gtest/gtest.h>

#include "engine/physics/Physics2D.h"
#include "game/battle/ApplyBoostsTrigger.h"
#include "game/battle/IgnoreCollisions.h"
#include "game/battle/Obstacle.h"
#include "tests/game/battle/EnvironmentTestFixture.h"

namespace game {
namespace {

using engine::LogLevel;
using engine::Vec2;
using test::ArenaTest;
using test::BoostLogController;

// Each case builds its objects through the ArenaTest fixture, then either calls the zone directly
// (Restart, Shrink, Kill) or moves transforms and steps frames so that physics contacts reach the
// triggers. Restart sets bActive and bShrink and zeroes ElapsedTime; until then a new zone ignores
// contacts and Kill. Shrink advances the elapsed time, from which the scale and the safe radius
// follow. Applied boosts are read from logging controllers, whose lists are cleared after set-up
// so that only the contacts under test are counted.
TEST_F(ArenaTest, LifeTimeComesFromTheMatchsEffectiveDuration) {
  struct Case {
    EBrawlType Type;
    float Duration;
    float LifeTime;
  };
  for (const Case& c : {Case{EBrawlType::ROAYLE, 100.0f, 100.0f}, Case{EBrawlType::DEATHMATCH, 90.0f, 90.0f},
                        Case{EBrawlType::DEATHMATCH, -1.0f, 6174.0f},
                        // Not positive otherwise: the zone keeps the one it has.
                        Case{EBrawlType::ROAYLE, -1.0f, 5.0f}, Case{EBrawlType::ROAYLE, 0.0f, 5.0f}}) {
    BrawlDamageZone* zone = MakeZone({}, 10.0f);
    FBrawlData data;
    data.BType = c.Type;
    data.Duration = c.Duration;
    zone->Restart(&data);
    EXPECT_EQ(zone->LifeTime, c.LifeTime) << static_cast<int>(c.Type) << " " << c.Duration;
    EXPECT_TRUE(zone->bActive && zone->bShrink);
    EXPECT_EQ(zone->ElapsedTime, 0.0f);
  }
}

TEST_F(ArenaTest, ShrinkingStopsOnceTheScaleWouldReachMinScale) {
  BrawlDamageZone* zone = MakeZone({}, 20.0f);
  // With 60 s the scale is 1 - t/60, so 30 s gives 0.5 and a radius of 20 * 0.5 = 10.
  zone->LifeTime = 60.0f;
  // Without match data the life time set above stays; the call is still needed to switch shrinking
  // on.
  zone->Restart(nullptr);
  zone->Shrink(30.0f);
  EXPECT_FLOAT_EQ(zone->SafeRadius(), 10.0f);
  EXPECT_FLOAT_EQ(zone->GetTransform().LocalScale().x, 0.5f);
  // The trigger's world circle is the safe circle.
  auto* collider = zone->GetComponent<engine::CircleCollider2D>();
  // The collider's radius is in local units, so it has to be multiplied by the world scale before
  // it can be compared with the safe radius.
  EXPECT_FLOAT_EQ(collider->Radius() * zone->GetTransform().LossyScale().x, zone->SafeRadius());

  zone->Shrink(29.3f);  // 59.3 s: 1 - t/60 is still above 0.01
  EXPECT_TRUE(zone->bShrink);
  const float last = zone->SafeRadius();
  // 1 - 59.5/60 is about 0.008, below 0.01, so this step clears bShrink and its scale is not
  // applied.
  zone->Shrink(0.2f);  // 59.5 s
  EXPECT_FALSE(zone->bShrink);
  EXPECT_EQ(zone->SafeRadius(), last) << "the zone stays at its last size";
  // If time still counted here, 69.5 s would give a negative scale.
  zone->Shrink(10.0f);
  EXPECT_EQ(zone->SafeRadius(), last);
}

TEST_F(ArenaTest, AZoneWithoutLifeTimeGetsOneBeforeItsFirstFrame) {
  BrawlDamageZone* zone = MakeZone({}, 10.0f);
  // Set before any frame has run, so the zone meets the bad value when it starts up.
  zone->LifeTime = 0.0f;
  engine::LogCapture log;
  Frames(1);
  EXPECT_EQ(zone->LifeTime, 60.0f);
  EXPECT_EQ(log.Count(LogLevel::Error, BrawlDamageZone::kBadLifeTime), 1);
  EXPECT_FALSE(zone->bShrink) << "still until restarted";
  EXPECT_EQ(zone->SafeRadius(), 0.0f);
}

TEST_F(ArenaTest, LeavingTheCircleGivesTheDamageBoostAndComingBackTakesIt) {
  BrawlDamageZone* zone = MakeZone({}, 3.0f);
  Parts hero = MakeHero({0, 0});
  auto* controller = engine::GameObject::Create("C")->AddComponent<BoostLogController>();
  hero.H->BeginPlay(Data(2), controller);
  Frames(2);
  // Drops whatever the hero's start applied, so that an empty list below means the zone gave
  // nothing.
  controller->Applied.clear();
  // Still inactive: contacts change nothing.
  hero.Go()->GetTransform().SetPosition({10, 0, 0});
  Frames(2);
  hero.Go()->GetTransform().SetPosition({0, 0, 0});
  Frames(2);
  EXPECT_TRUE(controller->Applied.empty());
  EXPECT_TRUE(controller->Removed.empty());

  // The hero stands at the centre when the zone becomes active, so the next move is a real
  // crossing from inside to outside.
  zone->Restart(nullptr);
  hero.Go()->GetTransform().SetPosition({10, 0, 0});
  Frames(2);
  // Must stop the test when the list is empty, because back() on an empty vector is undefined.
  ASSERT_FALSE(controller->Applied.empty());
  EXPECT_EQ(controller->Applied.back()->UID(), BrawlDamageZone::DamageZoneBoostUID);
  EXPECT_EQ(controller->Applied.back()->InstigatorID, -1);
  hero.Go()->GetTransform().SetPosition({0, 0, 0});
  Frames(2);
  EXPECT_FALSE(controller->Removed.empty());
  EXPECT_EQ(controller->Removed.back(), "DamageZoneDOT") << "removed without counting";

  // Switching the zone off (the way to the island) is no hero leaving it.
  controller->Applied.clear();
  // The hero is inside the circle at this point, so switching the object off ends a live contact.
  zone->GetGameObject().SetActive(false);
  Frames(2);
  EXPECT_TRUE(controller->Applied.empty());
}

TEST_F(ArenaTest, ZoneKillOnlyWhileActive) {
  BrawlDamageZone* zone = MakeZone({}, 3.0f);
  // 20 units out, far beyond the radius of 3: Kill does not look at the distance, just at whether
  // the zone is active.
  Parts hero = Started(1, {20, 0});
  zone->Kill(hero.HP);
  EXPECT_EQ(hero.HP->HP(), 100.0f);
  zone->Restart(nullptr);
  zone->Kill(hero.HP);
  EXPECT_LE(hero.HP->HP(), 0.0f);
}

TEST_F(ArenaTest, ObstacleTellsTheBulletTheNearestPointAndTheWayOut) {
  engine::GameObject* wall = engine::GameObject::Create("Wall");
  // Starts as Dynamic so that the frozen constraints checked below must come from the Obstacle
  // itself.
  wall->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::BodyType2D::Dynamic);
  wall->AddComponent<engine::BoxCollider2D>()->SetSize({2, 2});
  wall->AddComponent<Obstacle>();
  struct Probe : test::RecordingBullet {
    std::vector<std::pair<Vec2, Vec2>> Obstacles;
    void OnObstacleTrigger(Vec2 Normal, Vec2 ContactPoint) override { Obstacles.push_back({Normal, ContactPoint}); }
  };
  auto shoot = [](Vec2 at) {
    engine::GameObject* go = engine::GameObject::Create("Bullet");
    go->GetTransform().SetPosition({at.x, at.y, 0});
    go->AddComponent<engine::CircleCollider2D>()->SetRadius(0.3f);
    return go->AddComponent<Probe>();
  };
  // The wall's right face is at x = 1. This bullet reaches from 0.9 to 1.5 and overlaps it, while
  // its centre stays outside; the nearest point is (1, 0) and the way from there to the centre is
  // (1, 0).
  Probe* outside = shoot({1.2f, 0.0f});
  // The centre is within the wall, so the nearest point is the centre itself and the difference
  // has no direction to normalise.
  Probe* inside = shoot({0.2f, 0.5f});
  Frames(2);
  EXPECT_EQ(wall->GetComponent<engine::Rigidbody2D>()->Constraints(), engine::kFreezeAll);
  // Two frames of overlap still give one call: the bullet is told on entering, not on each frame
  // of contact.
  ASSERT_EQ(outside->Obstacles.size(), 1u);
  EXPECT_EQ(outside->Obstacles[0].first, (Vec2{1, 0}));
  EXPECT_EQ(outside->Obstacles[0].second, (Vec2{1, 0}));
  ASSERT_EQ(inside->Obstacles.size(), 1u);
  EXPECT_EQ(inside->Obstacles[0].first, (Vec2{})) << "already inside: no way out";
  EXPECT_EQ(inside->Obstacles[0].second, (Vec2{0.2f, 0.5f}));
}

TEST_F(ArenaTest, BoostAreaSparesTheThrowersTeam) {
  Parts thrower = MakeHero({0, 0}, "Thrower");
  auto* tc = engine::GameObject::Create("TC")->AddComponent<BoostLogController>();
  thrower.H->BeginPlay(Data(4), tc);
  Parts other = MakeHero({0.5f, 0}, "Other");
  auto* oc = engine::GameObject::Create("OC")->AddComponent<BoostLogController>();
  other.H->BeginPlay(Data(2), oc);
  Frames(1);
  tc->Applied.clear();
  oc->Applied.clear();

  engine::GameObject* blast = engine::GameObject::Create("Blast");
  blast->AddComponent<engine::CircleCollider2D>()->SetRadius(3.0f);
  blast->SetLayer(Constants::Layers::Damage);
  auto* area = blast->AddComponent<ApplyBoostsTrigger>();
  area->BoostsUIDs = {"Stun", "Burn"};
  // The same number as in the thrower's Data(4). Both heroes stand within the blast's 3 units, so
  // the team alone decides who is boosted.
  area->TeamID = 4;
  Frames(2);
  EXPECT_TRUE(tc->Applied.empty());
  ASSERT_EQ(oc->Applied.size(), 2u);
  EXPECT_EQ(oc->Applied[0]->UID(), "Stun");
  EXPECT_EQ(oc->Applied[1]->UID(), "Burn");
  // A boost from an area is applied without being entered among the controller's selected boosts.
  EXPECT_FALSE(oc->SelectedBoosts->count("Stun"));
}

TEST_F(ArenaTest, NeutralCollidersNeverMeetEachOther) {
  std::vector<engine::Collider2D*> colliders;
  auto* ignore = engine::GameObject::Create("Ignore")->AddComponent<IgnoreCollisions>();
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* go = engine::GameObject::Create("N" + std::to_string(i));
    colliders.push_back(go->AddComponent<engine::CircleCollider2D>());
    ignore->NeutralColliders.emplace_back(colliders.back());
  }
  engine::GameObject* outsider = engine::GameObject::Create("Outsider");
  engine::Collider2D* free = outsider->AddComponent<engine::CircleCollider2D>();
  // The pairs are registered once the component has run its first frame, so the queries have to
  // come after it.
  Frames(1);
  // Asks for each pair in both orders, since the answer must not depend on which collider comes
  // first.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (i != j) {
        EXPECT_TRUE(engine::Physics2D::GetIgnoreCollision(*colliders[i], *colliders[j])) << i << j;
      }
  EXPECT_FALSE(engine::Physics2D::GetIgnoreCollision(*colliders[0], *free));
}

}  // namespace
}  // namespace game
