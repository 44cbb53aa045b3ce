// The arena: spawn choice, the safe circle's queries, the orb grid on a
// navigation mesh, portions and orbs taken, and the way to the island.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/Math.h"
#include "game/battle/GunRange.h"
#include "game/battle/GunRangeCircle.h"
#include "game/battle/PickupParent.h"
#include "tests/game/battle/EnvironmentTestFixture.h"

namespace game {
namespace {

using engine::Vec3;
using test::ArenaTest;

// Checks how Environment hands out positions and looks after what lies in the arena. Restart comes
// first in most tests: it refills the spawn points, sets the starting index, makes the orbs or
// shows them again, and returns portions to their pool. Each GetSpawnPos then moves
// CurrentPointIndex on, so results depend on the calls before. The zone is reached through
// BDamageZone, and a radius still at 0 is read in two ways: the position queries take it as no
// limit, while the safe move treats any step as leaving the circle.
const Vec3 A{10, 0, 0}, B{0, 10, 0}, C{-10, 0, 0};

TEST_F(ArenaTest, SpawnPointsAreTakenInChildOrderAndWrap) {
  Environment* env = MakeEnv({A, B, C});
  env->Restart();
  std::vector<Vec3> got;
  for (int i = 0; i < 4; ++i) got.push_back(env->GetSpawnPos({}));
  EXPECT_EQ(got, (std::vector<Vec3>{A, B, C, A}));
}

TEST_F(ArenaTest, RandomStartStaysInRangeAndStillVisitsEveryPoint) {
  Environment* env = MakeEnv({A, B, C}, true);
  std::set<int> starts;
  // Thirty draws over three starts make it practically impossible for a random start to look fixed
  // by chance.
  for (int r = 0; r < 30; ++r) {
    env->Restart();
    ASSERT_GE(env->CurrentPointIndex, 0);
    ASSERT_LT(env->CurrentPointIndex, 3);
    starts.insert(env->CurrentPointIndex);
    std::set<std::pair<float, float>> seen;
    // Three calls must wrap round from whatever start was drawn; a start of 2 gives C, A, B.
    for (int i = 0; i < 3; ++i) {
      const Vec3 p = env->GetSpawnPos({});
      seen.insert({p.x, p.y});
    }
    EXPECT_EQ(seen.size(), 3u);
  }
  EXPECT_GT(starts.size(), 1u) << "the start is drawn, not fixed";
}

TEST_F(ArenaTest, SpawnKeepsAwayFromThePlayerOrTakesTheTenthTry) {
  // 20 units (400 squared) is the limit.
  const Vec3 east{30, 0, 0}, north{0, 30, 0};
  Environment* spread = MakeEnv({east, north});
  spread->Restart();
  // East is at distance 0 from the player and is passed over; north is 900 + 900 = 1800 squared
  // units away, above 400.
  EXPECT_EQ(spread->GetSpawnPos(east), north) << "the player's own spot is skipped";

  // Every point lies within 20 units of a player beside the origin.
  Environment* env = MakeEnv({A, B, C});
  env->Restart();
  // The player is put slightly off the origin because a zero position counts as no player. A is
  // 9.5 and 0.5 units away, 90.5 squared, so it is too near, and so are B and C.
  EXPECT_EQ(env->GetSpawnPos({0.5f, 0.5f, 0}), A) << "tries A,B,C,A,B,C,A,B,C,A: the 10th";
  // The index is left one past the point handed out, which was A at 0.
  EXPECT_EQ(env->CurrentPointIndex, 1);
  EXPECT_EQ(env->GetSpawnPos({}), B) << "the choice went on from there";
}

TEST_F(ArenaTest, NoSpawnPointsGiveTheOrigin) {
  Environment* env = MakeEnv({});
  env->Restart();
  EXPECT_EQ(env->GetSpawnPos({}), Vec3{});
  EXPECT_EQ(env->GetSpawnPos({3, 3, 0}), Vec3{});
}

TEST_F(ArenaTest, ListedPositionsServeAMapWithoutSpawnChildren) {
  Environment* env = MakeEnv({});
  env->SpawnPositions = {C, A};
  env->Restart();
  // Both points are within 20 units of the origin, so with the distance rule on, the tenth try
  // over two points would end on A. Getting C shows that a zero player position turns the rule
  // off.
  EXPECT_EQ(env->GetSpawnPos({}), C);
  EXPECT_EQ(env->GetSpawnPos({}), A);
}

TEST_F(ArenaTest, PointsOutsideTheSafeCircleAreDroppedUntilRestart) {
  const Vec3 far{11, 0, 0}, edge{0, 10, 0}, in{2, 0, 0};
  Environment* env = MakeEnv({far, edge, in});
  BrawlDamageZone* zone = MakeZone({}, 10.0f);
  env->BDamageZone = zone;
  env->Restart();
  // Before the zone's first shrinking frame its radius is 0: nothing drops.
  EXPECT_EQ(zone->SafeRadius(), 0.0f);
  EXPECT_EQ(env->GetSpawnPos({}), far);
  EXPECT_TRUE(env->IsPosInsideSafeRadius({100, 0, 0}));

  // A step of zero seconds works out the radius at full scale without using up any life time.
  zone->Shrink(0.0f);
  ASSERT_FLOAT_EQ(zone->SafeRadius(), 10.0f);
  std::vector<Vec3> got;
  for (int i = 0; i < 4; ++i) got.push_back(env->GetSpawnPos({}));
  // The first call left the index at 1. Dropping the far point makes the list edge, in, so index 1
  // now means the inner point and the walk starts there.
  EXPECT_EQ(got, (std::vector<Vec3>{in, edge, in, edge})) << "the point on the circle stays";
  EXPECT_EQ(env->AvailableSpawnPoints.size(), 2u);

  env->Restart();
  EXPECT_EQ(env->AvailableSpawnPoints.size(), 3u) << "a restart brings it back";
}

TEST_F(ArenaTest, SafeCircleQueries) {
  Environment* env = MakeEnv({});
  EXPECT_TRUE(env->IsPosInsideSafeRadius({1000, 0, 0})) << "no zone: everywhere is safe";
  BrawlDamageZone* zone = MakeZone({5, 5}, 10.0f);
  env->BDamageZone = zone;
  ShowSafeCircle(zone);
  struct Case {
    Vec3 Pos;
    bool bInside;
  };
  // The circle is centred on (5, 5) and a point exactly 10 units away counts as inside. (13, 13)
  // is within 10 on each axis, but 64 + 64 = 128 is more than 100. The last case shows that z is
  // ignored.
  for (const Case& c : {Case{{5, 5, 0}, true}, Case{{15, 5, 0}, true}, Case{{5, -5, 0}, true},
                        Case{{15.01f, 5, 0}, false}, Case{{13, 13, 0}, false}, Case{{5, 5, 50}, true}})
    EXPECT_EQ(env->IsPosInsideSafeRadius(c.Pos), c.bInside) << c.Pos.x << "," << c.Pos.y << "," << c.Pos.z;
}

TEST_F(ArenaTest, ABotThatWouldLeaveTheCircleTurnsAtMost45DegreesFromItsCentre) {
  Environment* env = MakeEnv({});
  BrawlDamageZone* zone = MakeZone({0, 0}, 10.0f);
  env->BDamageZone = zone;
  ShowSafeCircle(zone);
  // A step of 3 along +x would end at 11, outside the radius of 10, so the preferred direction has
  // to be given up.
  const Vec3 bot{8, 0, 0};
  bool bLeft = false, bRight = false;
  for (int i = 0; i < 200; ++i) {
    const Vec3 move = env->AIGetSafeMoveToPoint(bot, 3.0f, {1, 0, 0});
    ASSERT_NEAR(move.Length(), 3.0f, 1e-4f);
    ASSERT_EQ(move.z, 0.0f);
    // Towards the centre is -x; the angle from it is at most 45 degrees.
    const float cosAngle = -move.x / 3.0f;
    // cos 45 is about 0.707, so a step of 3 must go at least 2.12 units back along -x; the small
    // slack absorbs float rounding.
    ASSERT_GE(cosAngle, std::cos(45.0f * 3.14159265f / 180.0f) - 1e-4f) << move.x << "," << move.y;
    bLeft |= move.y > 0.01f;
    bRight |= move.y < -0.01f;
  }
  EXPECT_TRUE(bLeft && bRight) << "both ways are drawn";
}

TEST_F(ArenaTest, SafeMoveInsideTheCircleKeepsThePreferredDirectionOrPicksOne) {
  Environment* env = MakeEnv({});
  // A kept direction comes back exactly as given, here with length 1, and is not scaled to the
  // step of 2. Picked directions do have the step's length, so callers can't rely on the length of
  // the result.
  EXPECT_EQ(env->AIGetSafeMoveToPoint({50, 0, 0}, 2.0f, {0, 1, 0}), (Vec3{0, 1, 0})) << "no zone";
  BrawlDamageZone* zone = MakeZone({0, 0}, 10.0f);
  env->BDamageZone = zone;
  ShowSafeCircle(zone);
  EXPECT_EQ(env->AIGetSafeMoveToPoint({1, 0, 0}, 2.0f, {0, 1, 0}), (Vec3{0, 1, 0}));
  const Vec3 any = env->AIGetSafeMoveToPoint({1, 0, 0}, 2.0f, {});
  EXPECT_NEAR(any.Length(), 2.0f, 1e-4f);
  // A zone still at radius 0: every move "leaves", even from the centre.
  BrawlDamageZone* fresh = MakeZone({0, 0}, 10.0f);
  env->BDamageZone = fresh;
  // The bot stands on the centre, so the way towards it has no length; the result must still be a
  // full step and not zero or NaN.
  const Vec3 fromCentre = env->AIGetSafeMoveToPoint({0, 0, 0}, 2.0f, {0, 1, 0});
  EXPECT_NEAR(fromCentre.Length(), 2.0f, 1e-4f);
}

// The orb grid over a floor of 40 x 40 around the origin.
class OrbGridTest : public ArenaTest {
 protected:
  // The parts must be in place before a test calls Restart, which builds the grid from the mesh,
  // the bounds, the container and the template.
  void SetUp() override {
    ArenaTest::SetUp();
    engine::NavMeshDef def;
    def.Floors = {engine::NavFloor::FromRect({-20, -20, 40, 40})};
    Mesh = engine::NavMesh::Build(def);
    ASSERT_NE(Mesh, nullptr);
    Env = MakeEnv({A});
    Env->Mesh = Mesh;
    engine::GameObject* bounds = engine::GameObject::Create("Bounds");
    // A box collider extends evenly around its object, so the object goes to the middle of the
    // rectangle, not to its corner.
    bounds->GetTransform().SetPosition({Bounds.Center().x, Bounds.Center().y, 0});
    Box = bounds->AddComponent<engine::BoxCollider2D>();
    Box->SetSize({Bounds.w, Bounds.h});
    Env->InsideTheLevel = Box;
    Container = engine::GameObject::Create("Orbs");
    // The height of 2 separates local from world positions: an orb placed in world space would not
    // have a local z of 0.
    Container->GetTransform().SetPosition({0, 0, 2});
    Env->ExperienceContainer = Container;
    Template = MakeItem({}, "HXP", "OrbTemplate");
    // The template itself stays hidden, so the copies have to be switched on by the grid.
    Template->GetGameObject().SetActive(false);
    Env->ExperienceTemplate = &Template->GetGameObject();
    Env->XPAmountInPickupItem = 3.0f;
  }
  std::vector<PickupItem*> Orbs() const {
    std::vector<PickupItem*> out;
    for (const auto& h : Env->ExperiencePickups) out.push_back(h.Get());
    return out;
  }

  engine::RectF Bounds{-10, -6, 20, 12};  // step 8: columns -10, -2, 6; rows -6, 2
  std::shared_ptr<const engine::NavMesh> Mesh;
  Environment* Env = nullptr;
  engine::BoxCollider2D* Box = nullptr;
  engine::GameObject* Container = nullptr;
  PickupItem* Template = nullptr;
};

TEST_F(OrbGridTest, OneOrbPerCellOnTheMeshMadeOnceAndShownAgainAtRestart) {
  Env->Restart();
  const std::vector<PickupItem*> orbs = Orbs();
  // The next column would be at 14, past the right edge at 10, and the next row at 10, past the
  // top at 6; that leaves 3 * 2 orbs.
  ASSERT_EQ(orbs.size(), 6u);
  for (PickupItem* orb : orbs) {
    ASSERT_NE(orb, nullptr);
    EXPECT_TRUE(orb->GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(orb->GetTransform().Parent(), &Container->GetTransform());
    const Vec3 local = orb->GetTransform().LocalPosition();
    EXPECT_TRUE(Mesh->SamplePosition(local.XY(), 0.01f).has_value()) << "the sampled point is its local position";
    EXPECT_EQ(local.z, 0.0f);
    EXPECT_EQ(orb->GetTransform().LocalRotation(), 90.0f);
    EXPECT_EQ(orb->Vals, (std::vector<float>{0.0f, 3.0f})) << "the template carries the amount";
  }
  EXPECT_FALSE(Box->Enabled()) << "the bounds are only on while the grid is built";

  orbs[0]->EventOnPickUp.Invoke(*orbs[0]);
  EXPECT_FALSE(orbs[0]->GetGameObject().ActiveSelf()) << "a taken orb hides";
  // Taking an orb that is already hidden must do no harm.
  orbs[0]->EventOnPickUp.Invoke(*orbs[0]);
  Frames(120);
  EXPECT_FALSE(orbs[0]->GetGameObject().ActiveSelf()) << "and stays hidden within the match";

  Env->Restart();
  // Compares pointers, so equal lists mean that the same objects were used again.
  EXPECT_EQ(Orbs(), orbs) << "no new orbs";
  EXPECT_TRUE(orbs[0]->GetGameObject().ActiveSelf());
}

TEST_F(OrbGridTest, BoundsOffTheMeshOrMissingGiveNoOrbs) {
  // Moves the box to 90..110 by 94..106, while the floor ends at 20, so no cell finds a point on
  // the mesh.
  Box->GetTransform().SetPosition({100, 100, 0});
  Env->Restart();
  EXPECT_TRUE(Env->ExperiencePickups.empty());

  Environment* other = MakeEnv({A});
  // This arena has a template but no InsideTheLevel, so the grid is attempted and must report the
  // missing bounds.
  other->ExperienceTemplate = &Template->GetGameObject();
  engine::LogCapture log;
  other->Restart();
  EXPECT_EQ(log.Count(engine::LogLevel::Error, Environment::kNoLevelBounds), 1);
  EXPECT_TRUE(other->ExperiencePickups.empty());
}

TEST_F(ArenaTest, PortionsGoBackToThePoolWhenTakenOrAtRestart) {
  MakePools({"HealthPortion"});
  Environment* env = MakeEnv({A});
  env->Restart();
  engine::GameObject* taken = TheObjectPool::Get("HealthPortion", {1, 1, 0}, 0.0f);
  ASSERT_NE(taken, nullptr);
  PickupItem* item = taken->AddComponent<PickupItem>();
  item->BoostImplUID = "HHeal";
  env->HealthPortionNew(taken);
  engine::GameObject* left = TheObjectPool::Get("HealthPortion", {2, 2, 0}, 0.0f);
  left->AddComponent<PickupItem>()->BoostImplUID = "HHeal";
  env->HealthPortionNew(left);
  // An object without a PickupItem is not tracked, so the count below stays at 2.
  env->HealthPortionNew(engine::GameObject::Create("NoItem"));
  EXPECT_EQ(env->HealthPortions.size(), 2u);
  EXPECT_EQ(Played("HealthPortion"), 2);

  item->EventOnPickUp.Invoke(*item);
  EXPECT_EQ(Played("HealthPortion"), 1);
  EXPECT_FALSE(taken->ActiveSelf());
  // The second portion was never taken; the restart has to return it to the pool and empty the
  // list.
  env->Restart();
  EXPECT_EQ(Played("HealthPortion"), 0);
  EXPECT_TRUE(env->HealthPortions.empty());
}

TEST_F(ArenaTest, TeleportHidesTheArenaAndOnlyThePlayersOwnRing) {
  MakePools({"GunRangeCircle"});
  Environment* env = MakeEnv({A});
  engine::GameObject* island = engine::GameObject::Create("Island");
  // The landing place is found by its name below the island. The island sits at the origin, so its
  // local position is also the world position expected later.
  engine::GameObject* landing = engine::GameObject::Create(std::string(Environment::kIslandTeleportName));
  landing->GetTransform().SetParent(&island->GetTransform(), false);
  landing->GetTransform().SetLocalPosition({50, 60, 0});
  env->SIsland = island;
  engine::GameObject* visuals = engine::GameObject::Create("Visuals");
  env->VisualLevelRepresentation = visuals;
  BrawlDamageZone* zone = MakeZone({}, 10.0f);
  env->BDamageZone = zone;
  env->Restart();
  EXPECT_FALSE(island->ActiveSelf());

  Parts player = Started(0);
  // The player's gun holds its ring; another ring is in use too.
  engine::GameObject* ownRing = TheObjectPool::Get("GunRangeCircle");
  engine::GameObject* otherRing = TheObjectPool::Get("GunRangeCircle");
  ASSERT_NE(otherRing, nullptr);
  auto* range = engine::GameObject::Create("Range")->AddComponent<GunRange>();
  // This link from the gun's range to its circle is what tells the player's ring from the other
  // one taken out of the same pool.
  range->GRangeCircle = ownRing->AddComponent<GunRangeCircle>();
  player.G->GRange = range;
  // The player starts out hidden, so the teleport has to switch the hero on again and not just
  // move it.
  player.Go()->SetActive(false);

  env->TeleportToIsland(player.H);
  EXPECT_TRUE(island->ActiveSelf());
  EXPECT_EQ(player.Go()->GetTransform().Position(), (Vec3{50, 60, 0}));
  EXPECT_TRUE(player.Go()->ActiveSelf());
  EXPECT_TRUE(player.HP->Enabled());
  EXPECT_FALSE(visuals->ActiveSelf());
  EXPECT_FALSE(zone->GetGameObject().ActiveSelf());
  EXPECT_FALSE(ownRing->ActiveSelf()) << "the player's ring is put back";
  EXPECT_TRUE(otherRing->ActiveSelf()) << "someone else's ring is left alone";
}

}  // namespace
}  // namespace game
