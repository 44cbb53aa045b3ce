/*
 * Checks how a singleton base class creates, registers, replaces and destroys its one instance
 * across scene loads. The two test managers differ in whether they ask to survive a load: one
 * moves to the DontDestroyOnLoad scene, the other ends with the scene that holds it. An instance
 * arises either through I() or from a scene object that carries the component, and the static
 * Inits counters show how often Init ran. The counters and the engine are shared state, so the
 * fixture resets both before each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/loop/Clock.h"
#include "engine/loop/Loop.h"
#include "game/framework/AManager.h"

using namespace engine;

namespace {
// A root-like manager that survives scene loads.
class KeptManager : public game::AManager<KeptManager> {
 public:
  // Static, so the count outlives the instances it counts.
  static inline int Inits = 0;
  // Starts as true so that a false reading can only come from Init having run.
  static inline bool bExistDuringInit = true;
  bool DontDOnLoad() const override { return true; }

 protected:
  void Init() override {
    ++Inits;
    bExistDuringInit = Exist();
  }
};

// A pool-like manager that ends with its scene.
class SceneManagerOfPool : public game::AManager<SceneManagerOfPool> {
 public:
  static inline int Inits = 0;
  // Unqualified Destroy(object) inside a manager destroys that object.
  void Discard(GameObject* go) { Destroy(go); }

 protected:
  void Init() override { ++Inits; }
};
}  // namespace

ENGINE_REGISTER_COMPONENT(KeptManager)
ENGINE_REGISTER_COMPONENT(SceneManagerOfPool)

class AManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngine();
    // With a manual clock, frames advance by the steps the tests take and not by real time.
    Loop::SetClock(std::make_shared<ManualClock>());
    KeptManager::Inits = 0;
    SceneManagerOfPool::Inits = 0;
    // The object is called Copy, unlike the KeptManager object that I() creates, so a test can
    // look up either one by name.
    SceneLibrary().RegisterFromMemory("WithKept", R"({"Objects": [ {"Name": "Copy", "Components": [ {"Type": "KeptManager"} ]} ]})");
    SceneLibrary().RegisterFromMemory("WithPool", R"({"Objects": [ {"Name": "Pool", "Components": [ {"Type": "SceneManagerOfPool"} ]} ]})");
    SceneLibrary().RegisterFromMemory("Empty", R"({"Objects": []})");
  }
  void TearDown() override {
    ResetEngine();
    SceneLibrary().ClearMemory();
  }
};

TEST_F(AManagerTest, ExistNeverCreates) {
  EXPECT_FALSE(KeptManager::Exist());
  // Asked a second time to show that the first query did not create an instance.
  EXPECT_FALSE(KeptManager::Exist());
  EXPECT_TRUE(AllRootObjects().empty());
  EXPECT_EQ(KeptManager::Inits, 0);
}

TEST_F(AManagerTest, IMakesOneInstanceNamedAfterTheType) {
  KeptManager* m = KeptManager::I();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetGameObject().Name(), "KeptManager");
  EXPECT_TRUE(KeptManager::Exist());
  EXPECT_TRUE(m->bInitialized);
  EXPECT_EQ(KeptManager::Inits, 1);
  EXPECT_FALSE(KeptManager::bExistDuringInit);  // Init runs before registration
  EXPECT_EQ(KeptManager::I(), m);
  EXPECT_EQ(AllRootObjects().size(), 1u);
  // DontDOnLoad returns true for this type, so its object is placed outside the loaded scene.
  EXPECT_EQ(m->GetGameObject().GetScene().Name(), "DontDestroyOnLoad");
}

// I() must come first: the copy in the loaded scene finds an instance already registered, logs an
// error and destroys its own object without running Init, so Inits stays at 1.
TEST_F(AManagerTest, SceneCopyOfAKeptManagerDestroysItself) {
  KeptManager* first = KeptManager::I();
  LogCapture log;
  ASSERT_TRUE(SceneManager::LoadScene("WithKept"));
  // Asserted, because the next line reads the first log entry.
  ASSERT_EQ(log.Count(LogLevel::Error, "Two singletons at a time!"), 1);
  EXPECT_EQ(log.Entries()[0].ContextName, "KeptManager");  // the registered instance's object
  EXPECT_EQ(GameObject::Find("Copy"), nullptr);              // the copy's object is gone at once
  EXPECT_EQ(KeptManager::I(), first);
  EXPECT_EQ(KeptManager::Inits, 1);
  // Ending the frame releases the destroyed copy; that late teardown must not clear the
  // registration of the first instance.
  Loop::Step(0.02f);
  EXPECT_EQ(KeptManager::I(), first);
  EXPECT_EQ(AllRootObjects().size(), 1u);
}

TEST_F(AManagerTest, DestroyIsAbsentAtOnceAndIMakesAFreshOne) {
  KeptManager* first = KeptManager::I();
  // A handle turns false once its object is destroyed, so it can be tested afterwards where a raw
  // pointer could not.
  Handle<GameObject> firstObject(&first->GetGameObject());
  // Destroy(false) unregisters at once but leaves the object in its scene until the frame ends;
  // Destroy(true), further down, empties the scene without a step.
  KeptManager::Destroy(false);
  EXPECT_FALSE(KeptManager::Exist());
  EXPECT_FALSE(firstObject);
  EXPECT_EQ(World::Get().DontDestroyOnLoadScene().RootObjects().size(), 1u);  // released at frame end
  Loop::Step(0.02f);
  EXPECT_TRUE(World::Get().DontDestroyOnLoadScene().RootObjects().empty());
  KeptManager* second = KeptManager::I();
  EXPECT_TRUE(KeptManager::Exist());
  EXPECT_EQ(KeptManager::Inits, 2);
  EXPECT_NE(Handle<KeptManager>(second), Handle<KeptManager>());

  KeptManager::Destroy(true);
  EXPECT_FALSE(KeptManager::Exist());
  EXPECT_TRUE(World::Get().DontDestroyOnLoadScene().RootObjects().empty());
  KeptManager::Destroy(false);  // nothing registered: harmless
}

// Unloading the scene must clear the registration. Otherwise the second WithPool load would find a
// stale instance and treat its own manager as a duplicate, and Inits would not reach 2.
TEST_F(AManagerTest, SceneManagerEndsWithItsSceneAndInitsAgain) {
  ASSERT_TRUE(SceneManager::LoadScene("WithPool"));
  EXPECT_TRUE(SceneManagerOfPool::Exist());
  EXPECT_EQ(SceneManagerOfPool::Inits, 1);
  ASSERT_TRUE(SceneManager::LoadScene("Empty"));
  EXPECT_FALSE(SceneManagerOfPool::Exist());
  ASSERT_TRUE(SceneManager::LoadScene("WithPool"));  // the next scene's copy registers afresh
  EXPECT_TRUE(SceneManagerOfPool::Exist());
  EXPECT_EQ(SceneManagerOfPool::Inits, 2);
  ASSERT_TRUE(SceneManager::LoadScene("Empty"));
  Loop::Step(0.02f);
  SceneManagerOfPool* made = SceneManagerOfPool::I();  // or the next I
  EXPECT_EQ(SceneManagerOfPool::Inits, 3);
  // This type does not ask to be kept, so I() creates it in the current scene.
  EXPECT_EQ(made->GetGameObject().GetScene().Name(), "Empty");

  GameObject* junk = GameObject::Create("Junk");
  made->Discard(junk);
  // Reading junk is valid here because no frame has ended since the destroy, so its memory has not
  // been released yet.
  EXPECT_FALSE(junk->IsAlive());
  EXPECT_TRUE(SceneManagerOfPool::Exist());
}
