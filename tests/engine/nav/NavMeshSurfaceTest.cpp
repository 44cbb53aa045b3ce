// The map's mesh built at load: from the surface's floors and the boxes under
// its obstacles object, once per map key.
#include <gtest/gtest.h>

#include "engine/core/ContentLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/loop/Loop.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Physics2D.h"

namespace engine {
namespace {

// A 20 x 10 floor; under Obstacles at (10, 5) a 6 x 2 wall turned 90
// degrees, so it stands 2 wide and 6 high (y 2 to 8) with gaps above and below.
constexpr const char* kScene = R"({
  "Objects": [
    { "Id": 1, "Name": "NavMesh",
      "Components": [ { "Type": "NavMeshSurface",
                        "Fields": { "Floors": [[0, 0, 20, 10]], "Obstacles": { "Ref": 2 } } } ] },
    { "Id": 2, "Name": "Obstacles", "Position": [10, 5, 0],
      "Children": [ { "Name": "Wall", "Rotation": 90,
                      "Components": [ { "Type": "BoxCollider2D", "Fields": { "Size": [6, 2] } } ] } ] }
  ]
})";

class NavMeshSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngine();
    NavMeshCache::Global().Clear();
    RegisterPhysicsComponents();
    RegisterNavComponents();
    ASSERT_TRUE(SceneLibrary().RegisterFromMemory("test/NavSurface", kScene));
  }
  void TearDown() override {
    ResetEngine();
    NavMeshCache::Global().Clear();
    SceneLibrary().UnregisterFromMemory("test/NavSurface");
    SceneLibrary().UnregisterFromMemory("test/NoFloor");
  }
};

TEST_F(NavMeshSurfaceTest, BuildsTheSceneMeshAroundItsObstaclesOncePerMap) {
  ASSERT_TRUE(SceneManager::LoadScene("test/NavSurface"));
  auto* surface = FindFirstObjectOfType<NavMeshSurface>();
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->Key(), "test/NavSurface");
  const NavMeshDef def = surface->Definition();
  ASSERT_EQ(def.Boxes.size(), 1u);
  EXPECT_FLOAT_EQ(def.Boxes[0].Center.x, 10.0f);
  EXPECT_FLOAT_EQ(def.Boxes[0].Center.y, 5.0f);
  EXPECT_FLOAT_EQ(def.Boxes[0].HalfExtents.x, 3.0f);
  EXPECT_FLOAT_EQ(def.Boxes[0].HalfExtents.y, 1.0f);
  EXPECT_FLOAT_EQ(def.Boxes[0].Rotation, 90.0f);

  const auto mesh = surface->Mesh();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(NavMeshCache::Global().Active(), mesh);
  EXPECT_TRUE(mesh->IsOnMesh({3, 5}));
  EXPECT_TRUE(mesh->IsOnMesh({10, 9}));   // above the standing wall
  EXPECT_FALSE(mesh->IsOnMesh({10, 5}));  // inside it
  EXPECT_FALSE(mesh->IsOnMesh({25, 5}));  // off the floor

  // The same map again: the same mesh, not a second build.
  ASSERT_TRUE(SceneManager::LoadScene("test/NavSurface"));
  Loop::Step(1.0f / 60.0f);
  EXPECT_EQ(FindFirstObjectOfType<NavMeshSurface>()->Mesh(), mesh);
  EXPECT_EQ(NavMeshCache::Global().Size(), 1);
}

TEST_F(NavMeshSurfaceTest, WithoutAFloorThereIsNoMesh) {
  ASSERT_TRUE(SceneLibrary().RegisterFromMemory(
      "test/NoFloor", R"({ "Objects": [ { "Name": "NavMesh", "Components": [ { "Type": "NavMeshSurface" } ] } ] })"));
  LogCapture log;
  ASSERT_TRUE(SceneManager::LoadScene("test/NoFloor"));
  EXPECT_TRUE(log.Has(LogLevel::Error, NavMeshSurface::kNoFloor));
  EXPECT_EQ(FindFirstObjectOfType<NavMeshSurface>()->Mesh(), nullptr);
  EXPECT_EQ(NavMeshCache::Global().Size(), 0);
}

}  // namespace
}  // namespace engine
