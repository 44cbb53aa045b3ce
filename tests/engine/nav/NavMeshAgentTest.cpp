// Agents inside the frame loop: placement, warps, destinations, steering
// limits and arrival, disabling.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/loop/Clock.h"
#include "engine/loop/Loop.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshCache.h"
#include "tests/engine/nav/NavTestMaps.h"

namespace engine {
namespace {

using navtest::DistanceToBox;
using navtest::kRadius;
using navtest::kWall;

constexpr float kDt = 1.0f / 60.0f;

class NavAgents : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Def = navtest::ArenaWithIsland(); }
  void SetUp() override {
    ResetEngine();
    Loop::SetClock(std::make_shared<ManualClock>());
    ASSERT_NE(NavMeshCache::Global().Load("arena", Def), nullptr);
  }
  void TearDown() override {
    ResetEngine();
    NavMeshCache::Global().Clear();
  }
  static NavMeshAgent* MakeAgent(Vec2 at, float z = 0.0f) {
    GameObject* go = GameObject::Create("Agent");
    go->GetTransform().SetPosition({at, z});
    return go->AddComponent<NavMeshAgent>();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Loop::Step(kDt);
  }
  static inline NavMeshDef Def;
};

TEST_F(NavAgents, WalksAroundTheWallAndStopsWithinTheStoppingDistance) {
  for (float stopping : {0.0f, 0.1f, 1.5f}) {
    SCOPED_TRACE(stopping);
    NavMeshAgent* agent = MakeAgent({3, 5}, 2.0f);
    agent->Speed = 4.0f;
    agent->Acceleration = 10.0f;
    agent->StoppingDistance = stopping;
    ASSERT_TRUE(agent->IsOnNavMesh());
    const Vec2 target{17, 5};
    ASSERT_TRUE(agent->SetDestination(target));
    EXPECT_TRUE(agent->HasPath());
    EXPECT_EQ(agent->Destination(), target);
    EXPECT_GT(agent->RemainingDistance(), 15.0f);  // around the wall, not through it

    Vec2 lastVelocity;
    float lastRemaining = agent->RemainingDistance();
    int frames = 0;
    for (; frames < 60 * 20 && (frames == 0 || agent->Velocity() != Vec2{}); ++frames) {
      Frames(1);
      const Vec2 p = agent->Position();
      EXPECT_GE(DistanceToBox(p, kWall), kRadius - 1e-2f) << "frame " << frames;
      EXPECT_LE(agent->Velocity().Length(), agent->Speed + 1e-3f) << "frame " << frames;
      // Velocity changes by at most Acceleration per second, except for the
      // last centimetres, where a step is cut short to land on the stopping point.
      if (agent->RemainingDistance() > stopping + 0.01f) {
        EXPECT_LE((agent->Velocity() - lastVelocity).Length(), agent->Acceleration * kDt + 1e-3f)
            << "frame " << frames;
      }
      // Never walking away from the goal (the estimate between corner
      // searches may be a few centimetres short).
      EXPECT_LE(agent->RemainingDistance(), lastRemaining + 0.05f) << "frame " << frames;
      lastVelocity = agent->Velocity();
      lastRemaining = agent->RemainingDistance();
      // The agent writes its position into its object, leaving the height alone.
      const Vec3 t = agent->GetTransform().Position();
      EXPECT_EQ(t.XY(), p);
      EXPECT_EQ(t.z, 2.0f);
    }
    ASSERT_LT(frames, 60 * 20) << "never arrived";
    // Braking: it stops at the stopping distance (within the corridor's
    // centimetre at the very end), not short of it, and says it has arrived.
    EXPECT_NEAR(Distance(agent->Position(), target), stopping, 0.011f);
    EXPECT_LE(agent->RemainingDistance(), stopping);
    const Vec2 stopped = agent->Position();
    Frames(30);
    EXPECT_EQ(agent->Position(), stopped);
    EXPECT_EQ(agent->Velocity(), (Vec2{}));
    EXPECT_EQ(agent->GetTransform().Position().XY(), agent->Position());
    EXPECT_TRUE(agent->HasPath());
    EXPECT_LE(agent->RemainingDistance(), stopping);
    Destroy(&agent->GetGameObject());
    Frames(1);
  }
}

TEST_F(NavAgents, SameStartsGiveTheSameWalk) {
  auto walk = [] {
    ResetEngine();
    NavMeshAgent* a = MakeAgent({2, 2});
    NavMeshAgent* b = MakeAgent({2, 8});
    a->SetDestination({18, 8});
    b->SetDestination({18, 2});
    std::vector<Vec2> trace;
    for (int i = 0; i < 240; ++i) {
      Frames(1);
      trace.push_back(a->Position());
      trace.push_back(b->Position());
    }
    return trace;
  };
  EXPECT_EQ(walk(), walk());
}

TEST_F(NavAgents, ANewDestinationMidWalkIsWalkedAsFromAStandstill) {
  // An agent reuses the corners it found while it walks straight at the
  // first one; a new destination, a reset with a new one, or a warp must
  // drop them. Without acceleration (no velocity carried over) the agent
  // then walks exactly as a fresh agent placed where it stands.
  enum class Change { Destination, NearbyDestination, ResetFirst, Warp };
  for (Change change : {Change::Destination, Change::NearbyDestination, Change::ResetFirst, Change::Warp}) {
    SCOPED_TRACE(static_cast<int>(change));
    ResetEngine();
    NavMeshAgent* walker = MakeAgent({3, 5});
    walker->Acceleration = 0.0f;
    ASSERT_TRUE(walker->SetDestination({17, 5}));  // round the wall
    Frames(40);
    if (change == Change::ResetFirst) walker->ResetPath();
    if (change == Change::Warp) {
      ASSERT_TRUE(walker->Warp(walker->Position() + Vec2{0.5f, 0.5f}));
    }
    NavMeshAgent* fresh = MakeAgent(walker->Position());
    fresh->Acceleration = 0.0f;
    // Round the other end of the wall; or next to the old goal, where the
    // corridor's polygons may well stay the same and only the end moves.
    const Vec2 back = change == Change::NearbyDestination ? Vec2{17.4f, 5.6f} : Vec2{17, 1};
    ASSERT_TRUE(walker->SetDestination(back));
    ASSERT_TRUE(fresh->SetDestination(back));
    for (int frame = 0; frame < 300; ++frame) {
      Frames(1);
      ASSERT_LT(Distance(walker->Position(), fresh->Position()), 1e-4f) << "frame " << frame;
    }
    EXPECT_LT(Distance(walker->Position(), back), 0.02f);
  }
}

TEST_F(NavAgents, WarpOnlyOntoTheMesh) {
  NavMeshAgent* agent = MakeAgent({3, 5});
  ASSERT_TRUE(agent->SetDestination({17, 5}));
  for (Vec2 off : {Vec2{10, 5}, Vec2{-3, 5}, Vec2{25, 5}, Vec2{10, 50}}) {
    EXPECT_FALSE(agent->Warp(off)) << off.x << "," << off.y;
    EXPECT_EQ(agent->Position(), (Vec2{3, 5}));
    EXPECT_TRUE(agent->HasPath());  // a refused warp changes nothing
  }
  ASSERT_TRUE(agent->Warp({15, 1}));
  EXPECT_EQ(agent->Position(), (Vec2{15, 1}));
  EXPECT_EQ(agent->GetTransform().Position().XY(), (Vec2{15, 1}));
  EXPECT_FALSE(agent->HasPath());
  EXPECT_EQ(agent->Velocity(), (Vec2{}));
  // Within the clearance next to the wall the point is snapped out of it.
  ASSERT_TRUE(agent->Warp({8.8f, 5}));
  EXPECT_GE(DistanceToBox(agent->Position(), kWall), kRadius - 1e-3f);
}

TEST_F(NavAgents, RefusedDestinationsLeaveTheAgentIdle) {
  const Vec2 refused[] = {
      {10, 5},   // inside the wall
      {-4, 5},   // off the floor
      {33, 3},   // the island: on the mesh, but not reachable
  };
  for (Vec2 target : refused) {
    NavMeshAgent* agent = MakeAgent({3, 5});
    ASSERT_TRUE(agent->SetDestination({17, 5}));
    Frames(10);
    const Vec2 before = agent->Position();
    EXPECT_FALSE(agent->SetDestination(target)) << target.x << "," << target.y;
    EXPECT_FALSE(agent->HasPath());
    EXPECT_EQ(agent->Velocity(), (Vec2{}));
    EXPECT_EQ(agent->RemainingDistance(), 0.0f);
    Frames(20);
    EXPECT_EQ(agent->Position(), before) << target.x << "," << target.y;
    Destroy(&agent->GetGameObject());
    Frames(1);
  }
}

TEST_F(NavAgents, AnAgentOffTheMeshRefusesDestinations) {
  NavMeshAgent* agent = MakeAgent({10, 5});  // created inside the wall
  EXPECT_FALSE(agent->IsOnNavMesh());
  EXPECT_FALSE(agent->SetDestination({3, 5}));
  Frames(10);
  EXPECT_EQ(agent->GetTransform().Position().XY(), (Vec2{10, 5}));
  ASSERT_TRUE(agent->Warp({3, 5}));
  EXPECT_TRUE(agent->IsOnNavMesh());
  EXPECT_TRUE(agent->SetDestination({17, 5}));
}

TEST_F(NavAgents, DisabledAgentsDoNotMove) {
  NavMeshAgent* agent = MakeAgent({3, 5});
  ASSERT_TRUE(agent->SetDestination({3, 9}));
  Frames(10);
  const Vec2 at = agent->Position();
  EXPECT_GT(Distance(at, Vec2{3, 5}), 0.0f);
  agent->SetEnabled(false);
  EXPECT_FALSE(agent->IsOnNavMesh());
  EXPECT_FALSE(agent->HasPath());
  EXPECT_FALSE(agent->SetDestination({3, 9}));
  EXPECT_FALSE(agent->Warp({5, 5}));
  Frames(30);
  EXPECT_EQ(agent->GetTransform().Position().XY(), at);

  // An inactive object holds its agent still the same way.
  agent->SetEnabled(true);
  ASSERT_TRUE(agent->SetDestination({3, 1}));
  agent->GetGameObject().SetActive(false);
  Frames(30);
  EXPECT_EQ(agent->GetTransform().Position().XY(), at);
  // Re-enabled, it is placed where its object stands.
  agent->GetTransform().SetPosition({15, 5});
  agent->GetGameObject().SetActive(true);
  EXPECT_TRUE(agent->IsOnNavMesh());
  EXPECT_EQ(agent->Position(), (Vec2{15, 5}));
}

TEST_F(NavAgents, OwnMeshAndPositionCopiedByTheGame) {
  NavMeshDef open;
  open.Floors.push_back(NavFloor::FromRect({100, 100, 10, 10}));
  std::shared_ptr<const NavMesh> own = NavMesh::Build(open);
  ASSERT_NE(own, nullptr);
  NavMeshAgent* agent = MakeAgent({105, 105});
  EXPECT_FALSE(agent->IsOnNavMesh());  // not on the active arena
  agent->SetNavMesh(own);
  ASSERT_TRUE(agent->IsOnNavMesh());
  agent->bUpdatePosition = false;
  ASSERT_TRUE(agent->SetDestination({108, 105}));
  Frames(20);
  EXPECT_GT(agent->Position().x, 105.0f);
  EXPECT_EQ(agent->GetTransform().Position().XY(), (Vec2{105, 105}));
  // The active mesh changing does not move an agent off its own mesh.
  NavMeshCache::Global().Clear();
  EXPECT_TRUE(agent->SetDestination({101, 101}));
}

TEST_F(NavAgents, FieldsComeFromSceneFiles) {
  RegisterNavComponents();
  LogCapture log;
  ASSERT_TRUE(SceneManager::LoadSceneFromMemory("NavTest", R"({
    "Objects": [ { "Id": 1, "Name": "Bot", "Position": [3, 5],
      "Components": [ { "Type": "NavMeshAgent", "Fields": { "Speed": 2, "Acceleration": 0,
        "StoppingDistance": 0.25, "AreaMask": 1, "UpdatePosition": false } } ] } ] })"));
  Frames(1);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
  GameObject* bot = GameObject::Find("Bot");
  ASSERT_NE(bot, nullptr);
  NavMeshAgent* agent = bot->GetComponent<NavMeshAgent>();
  ASSERT_NE(agent, nullptr);
  EXPECT_EQ(agent->Speed, 2.0f);
  EXPECT_EQ(agent->StoppingDistance, 0.25f);
  EXPECT_EQ(agent->AreaMask, 1);
  EXPECT_FALSE(agent->bUpdatePosition);
  EXPECT_TRUE(agent->IsOnNavMesh());
  // Acceleration 0: full speed from the first step.
  ASSERT_TRUE(agent->SetDestination({3, 9}));
  Frames(1);
  EXPECT_NEAR(agent->Velocity().Length(), 2.0f, 1e-3f);
}

TEST_F(NavAgents, RaycastUsesTheAgentsAreas) {
  NavMeshAgent* agent = MakeAgent({3, 5});
  const NavRayHit hit = agent->Raycast({17, 5});
  EXPECT_TRUE(hit.bHit);
  EXPECT_LT(hit.Position.x, 9.0f);
  EXPECT_EQ(hit.Mask, 1);
  EXPECT_FALSE(agent->Raycast({3, 9}).bHit);
}

}  // namespace
}  // namespace engine
