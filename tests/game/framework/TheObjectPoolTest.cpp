/*
 * Drives the object pool through a real engine world: templates are registered in memory, a pool
 * is built from one, and objects are taken with Get and given back through PoolDestroy or PutBack.
 * A pool hands out free objects first; once they run out, its resize policy decides between null,
 * taking back an object in use, and building another. The manager is a single shared instance, so
 * the fixture resets the engine around each test. PoolJournal records the begin and end callbacks,
 * which lets tests check their number and order.
 */
#include "game/framework/TheObjectPool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"
#include "engine/loop/Clock.h"
#include "engine/loop/Loop.h"
#include "game/framework/ExtensionMethods.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using ResizePolicy = TheObjectPool::ResizePolicy;

// Records the pool callbacks of its object.
class PoolJournal : public engine::Component, public TheObjectPool::IPoolObject {
 public:
  // Shared by all instances, so SetUp clears it, and tests clear it again when they care only
  // about later callbacks. An entry reads like "Begin Bullet 0": event, object name, pool id.
  static inline std::vector<std::string> Journal;
  void PoolBeginPlay() override { Journal.push_back("Begin " + GetGameObject().Name() + " " + Id()); }
  void PoolEndPlay() override { Journal.push_back("End " + GetGameObject().Name() + " " + Id()); }

 private:
  // Needs a PoolObject on the same game object; the pointer is used without a check.
  std::string Id() const { return std::to_string(GetComponent<PoolObject>()->PoolID); }
};

class TheObjectPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngine();
    engine::Loop::SetClock(std::make_shared<engine::ManualClock>());
    // The Bullet template names this component type, so it must be registered before a pool builds
    // its first Bullet.
    engine::ComponentRegistry::Get().Register<PoolJournal>();
    PoolJournal::Journal.clear();
    auto& lib = engine::TemplateLibrary();
    // The four templates differ on purpose: Bullet journals its callbacks, Spark has a lifetime of
    // 2 seconds, BigSpark gets its components only through Spark, and Rock has no PoolObject at
    // all.
    lib.RegisterFromMemory("Bullet", R"({"Objects":[{"Name":"Bullet","Components":[
        {"Type":"PoolObject","Fields":{"Lifetime":-1}},{"Type":"PoolJournal"}]}]})");
    lib.RegisterFromMemory("Spark", R"({"Objects":[{"Name":"Spark","Components":[
        {"Type":"PoolObject","Fields":{"Lifetime":2}}]}]})");
    lib.RegisterFromMemory("BigSpark", R"({"Objects":[{"Template":"Spark","Name":"BigSpark"}]})");
    lib.RegisterFromMemory("Rock", R"({"Objects":[{"Name":"Rock"}]})");
  }
  void TearDown() override {
    engine::ResetEngine();
    for (const char* n : {"Bullet", "Spark", "BigSpark", "Rock"}) engine::TemplateLibrary().UnregisterFromMemory(n);
    ExtensionMethods::SetServices({});
  }
  // Time in these tests moves by whole steps: Frames(15) at the default 0.1 is 1.5 seconds.
  static void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) engine::Loop::Step(dt);
  }
  // I() makes the manager if there is none yet. RuntimeAdd then builds the pool at once, under the
  // template's name as its tag.
  static TheObjectPool* PoolWith(const char* name, int size, ResizePolicy policy) {
    TheObjectPool* pool = TheObjectPool::I();
    pool->RuntimeAdd(engine::TemplateRef{name}, size, policy);
    return pool;
  }
  static PoolObject* P(engine::GameObject* go) { return go ? go->GetComponent<PoolObject>() : nullptr; }
};

TEST_F(TheObjectPoolTest, BuildsEveryObjectUpFrontUnderAHolderNamedAfterTheTag) {
  TheObjectPool* pool = PoolWith("Bullet", 3, ResizePolicy::LIMIT);
  TheObjectPool::GOPool* p = pool->FindPool("Bullet");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Capacity(), 3);
  EXPECT_EQ(p->Count(), 3);
  EXPECT_EQ(p->AvailableCount(), 3u);
  EXPECT_EQ(p->Holder()->Name(), "Bullet");
  EXPECT_EQ(p->Holder()->GetTransform().Parent(), TheObjectPool::GetTransform());
  // Objects wait inactive under the holder until Get switches them on.
  for (engine::Transform* child : p->Holder()->GetTransform().Children())
    EXPECT_FALSE(child->GetGameObject().ActiveSelf());

  engine::GameObject* go = TheObjectPool::Get("Bullet", engine::Vec3{3, 4, 0}, 90.0f);
  ASSERT_NE(go, nullptr);
  EXPECT_TRUE(go->ActiveInHierarchy());
  EXPECT_EQ(go->GetTransform().Position().x, 3.0f);
  EXPECT_EQ(go->GetTransform().Rotation(), 90.0f);
  EXPECT_EQ(P(go)->PoolTag, "Bullet");
  EXPECT_EQ(P(go)->ToString(), "Bullet 0 Time: 0");
  // A single entry although three objects were built: PoolBeginPlay belongs to being handed out,
  // not to being built.
  EXPECT_EQ(PoolJournal::Journal, (std::vector<std::string>{"Begin Bullet 0"}));
}

TEST_F(TheObjectPoolTest, LimitGivesNullWhenEmptyAndTheReturnedObjectNext) {
  PoolWith("Bullet", 2, ResizePolicy::LIMIT);
  LogCapture log;
  engine::GameObject* a = TheObjectPool::Get("Bullet");
  engine::GameObject* b = TheObjectPool::Get("Bullet");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(TheObjectPool::Get("Bullet"), nullptr);
  PoolExtensionMethods::PoolDestroy(a);
  EXPECT_FALSE(a->ActiveSelf());
  // b is still out, so the object just returned is the only one that can come back.
  EXPECT_EQ(TheObjectPool::Get("Bullet"), a);
  EXPECT_EQ(log.Entries().size(), 0u);  // an exhausted LIMIT pool is silent
}

TEST_F(TheObjectPoolTest, ReuseTakesBackTheObjectTakenLast) {
  PoolWith("Bullet", 2, ResizePolicy::REUSE);
  engine::GameObject* first = TheObjectPool::Get("Bullet");
  // One frame between the two calls gives them different activation times. REUSE picks the latest,
  // so without this step the tie rule of the next test would decide instead.
  Frames(1);
  engine::GameObject* second = TheObjectPool::Get("Bullet");
  ASSERT_LT(P(first)->ActivationTime, P(second)->ActivationTime);
  PoolJournal::Journal.clear();
  EXPECT_EQ(TheObjectPool::Get("Bullet"), second);
  // A reused object ends its old run before it begins the new one, so components can clean up as
  // after a normal return.
  EXPECT_EQ(PoolJournal::Journal, (std::vector<std::string>{"End Bullet 1", "Begin Bullet 1"}));
  EXPECT_TRUE(first->ActiveSelf());
}

TEST_F(TheObjectPoolTest, ReuseOnEqualTimesTakesTheLowerId) {
  PoolWith("Bullet", 2, ResizePolicy::REUSE);
  engine::GameObject* first = TheObjectPool::Get("Bullet");
  TheObjectPool::Get("Bullet");  // same frame, same activation time
  EXPECT_EQ(TheObjectPool::Get("Bullet"), first);
}

TEST_F(TheObjectPoolTest, GrowMakesANewObjectWithTheNextId) {
  TheObjectPool* pool = PoolWith("Bullet", 1, ResizePolicy::GROW);
  engine::GameObject* a = TheObjectPool::Get("Bullet");
  engine::GameObject* b = TheObjectPool::Get("Bullet");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  // Ids count from 0 in building order, so the object added to a pool of one gets id 1 and the
  // capacity becomes 2.
  EXPECT_EQ(P(b)->PoolID, 1);
  EXPECT_EQ(pool->FindPool("Bullet")->Capacity(), 2);
  PoolExtensionMethods::PoolDestroy(b);
  // The added object stays part of the pool: it goes back to the queue while a is still out.
  EXPECT_EQ(pool->FindPool("Bullet")->AvailableCount(), 1u);
}

TEST_F(TheObjectPoolTest, ReturningTwiceOrAfterMovingIsSafe) {
  TheObjectPool* pool = PoolWith("Bullet", 1, ResizePolicy::LIMIT);
  engine::GameObject* elsewhere = engine::GameObject::Create("Elsewhere");
  engine::GameObject* a = TheObjectPool::Get("Bullet");
  // Game code may reparent an object while it is out; returning it must bring it back under the
  // holder.
  a->GetTransform().SetParent(&elsewhere->GetTransform());
  PoolJournal::Journal.clear();
  LogCapture log;
  PoolExtensionMethods::PoolDestroy(a);
  // The second return changes nothing. If it queued the object again, two callers could later
  // receive the same one, and the available count would read 2.
  PoolExtensionMethods::PoolDestroy(a);
  EXPECT_EQ(log.Entries().size(), 0u);
  EXPECT_EQ(PoolJournal::Journal.size(), 1u);  // one PoolEndPlay
  EXPECT_EQ(pool->FindPool("Bullet")->AvailableCount(), 1u);
  EXPECT_EQ(a->GetTransform().Parent(), &pool->FindPool("Bullet")->Holder()->GetTransform());
}

TEST_F(TheObjectPoolTest, LifetimeRestartsAtEveryActivation) {
  PoolWith("Spark", 1, ResizePolicy::LIMIT);
  engine::GameObject* s = TheObjectPool::Get("Spark");
  Frames(15);  // 1.5 s
  ASSERT_TRUE(s->ActiveSelf());
  PoolExtensionMethods::PoolDestroy(s);
  ASSERT_EQ(TheObjectPool::Get("Spark"), s);
  Frames(19);  // 1.9 s: a timer carried over from the first activation would have ended it
  EXPECT_TRUE(s->ActiveSelf());
  // Two more steps bring the total to 2.1 seconds, past the lifetime of 2, so the object returns
  // itself.
  Frames(2);
  EXPECT_FALSE(s->ActiveSelf());
  EXPECT_EQ(P(s)->Timer, 0.0f);
  EXPECT_EQ(TheObjectPool::Get("Spark"), s);  // it went back to the queue
}

TEST_F(TheObjectPoolTest, DeclarationsAreCheckedAndTheFirstOfATagWins) {
  TheObjectPool* pool = TheObjectPool::I();
  LogCapture log;
  // Rock cannot be pooled without a PoolObject, so the declaration is logged and no pool is
  // registered under its tag.
  pool->RuntimeAdd(engine::TemplateRef{"Rock"}, 2, ResizePolicy::LIMIT);
  EXPECT_TRUE(log.Has(LogLevel::Error, "[ERROR] Missing PoolObject component! Tag: Rock Template: Rock Size: 2 Resize: LIMIT"));
  EXPECT_EQ(pool->FindPool("Rock"), nullptr);

  // A template that copies a pooled template is pooled too.
  pool->RuntimeAdd(engine::TemplateRef{"BigSpark"}, 1, ResizePolicy::LIMIT);
  EXPECT_NE(pool->FindPool("BigSpark"), nullptr);

  // Here the tag differs from the template name. Lookups go by tag, while the objects keep the
  // template's name, as the Bullet found under Shots shows.
  TheObjectPool::Pool first{"Shots", engine::TemplateRef{"Bullet"}, 2, ResizePolicy::LIMIT};
  TheObjectPool::Pool second{"Shots", engine::TemplateRef{"Spark"}, 5, ResizePolicy::GROW};
  pool->InitSinglePool(&first);
  pool->InitSinglePool(&second);
  EXPECT_EQ(pool->FindPool("Shots")->Capacity(), 2);
  EXPECT_EQ(TheObjectPool::Get("Shots")->Name(), "Bullet");

  // Add only declares.
  pool->Add(engine::TemplateRef{"Spark"}, 3, ResizePolicy::LIMIT);
  // The tag Spark is already declared, so this second entry is dropped: the list keeps one pool,
  // of size 3.
  pool->Add(engine::TemplateRef{"Spark"}, 9, ResizePolicy::GROW);
  ASSERT_EQ(pool->Pools.size(), 1u);
  EXPECT_EQ(pool->Pools[0].Size, 3);
  EXPECT_EQ(pool->FindPool("Spark"), nullptr);

  // An empty pool is registered and never gives out an object.
  pool->RuntimeAdd(engine::TemplateRef{"Spark"}, 0, ResizePolicy::GROW);
  ASSERT_NE(pool->FindPool("Spark"), nullptr);
  // Null even under GROW: a pool that starts with no objects does not grow its first one.
  EXPECT_EQ(TheObjectPool::Get("Spark"), nullptr);
}

TEST_F(TheObjectPoolTest, FailuresLogTheirMessages) {
  {
    LogCapture log;
    // Belongs to no game object and no pool; the missing manager has to be noticed before anything
    // else about it matters.
    PoolObject stray;
    TheObjectPool::PutBack(&stray);  // no manager
    EXPECT_TRUE(log.Has(LogLevel::Error,
                        "[ERROR] Trying to Put Back object to Pool -> But there is no TheObjectPool exists."));
    EXPECT_EQ(TheObjectPool::Get("Bullet"), nullptr);
    EXPECT_EQ(TheObjectPool::GetTransform(), nullptr);
    EXPECT_FALSE(TheObjectPool::Exist());  // the static operations never make a manager
  }
  TheObjectPool* pool = PoolWith("Bullet", 1, ResizePolicy::LIMIT);
  LogCapture log;
  EXPECT_EQ(TheObjectPool::Get("Nope"), nullptr);
  EXPECT_TRUE(log.Has(LogLevel::Error, "TheObjectPool [ERROR] Unable to Find Pool with TAG: Nope"));
  EXPECT_EQ(TheObjectPool::Get(""), nullptr);

  TheObjectPool::PutBack(nullptr);
  EXPECT_TRUE(log.Has(LogLevel::Error, "[ERROR] Trying to return NULL Object to the pool!"));

  engine::GameObject* a = TheObjectPool::Get("Bullet");
  // The id doubles as the index of the in-use slot. With a capacity of 1 only 0 is valid, so 7
  // must be refused before it is used as an index.
  P(a)->PoolID = 7;
  TheObjectPool::PutBack(P(a));
  EXPECT_TRUE(log.Has(LogLevel::Error, "[ERROR] ObjectsInUse Capacity is nit proper! PoolID: 7 Capacity: 1"));
  // The real id is put back so that the object matches its slot again for the rest of the test.
  P(a)->PoolID = 0;

  // Slot 3 lies outside a pool of one; the call logs the tag and the index.
  pool->FindPool("Bullet")->RemoveObjectFromUse(3);
  EXPECT_TRUE(log.Has(LogLevel::Error, "[ERROR] RemoveObjectFromUse:( Bullet 3"));

  PoolExtensionMethods::PoolDestroy(nullptr);
  EXPECT_TRUE(log.Has(LogLevel::Error, "[ERROR] Custom Destroy on Destroed Game Object null"));
  PoolExtensionMethods::PoolSetActive(nullptr, true);
  EXPECT_TRUE(log.Has(LogLevel::Error, "[ERROR] Custom Destroy on Destroed Game Object"));
}

TEST_F(TheObjectPoolTest, DestroyingAPooledObjectBehindThePoolsBackNeverHandsItOut) {
  PoolWith("Bullet", 2, ResizePolicy::REUSE);
  engine::GameObject* a = TheObjectPool::Get("Bullet");
  engine::Destroy(a);
  // Lets a frame pass so that the pool meets the destroyed object only afterwards, as it would in
  // play.
  Frames(1);
  engine::GameObject* b = TheObjectPool::Get("Bullet");
  ASSERT_NE(b, nullptr);
  // Its free twin is gone and its slot reads empty: REUSE takes b back.
  EXPECT_EQ(TheObjectPool::Get("Bullet"), b);
}

TEST_F(TheObjectPoolTest, PoolDestroyOfAPlainObjectDestroysIt) {
  TheObjectPool::I();
  engine::GameObject* plain = engine::GameObject::Create("Plain");
  // The handle turns false once its object is gone, which makes the check possible without
  // touching a dead pointer.
  engine::Handle<engine::GameObject> h = plain;
  PoolExtensionMethods::PoolDestroy(plain);
  // With no PoolObject there is no pool to return to, so the call falls back to real destruction.
  EXPECT_FALSE(h);
  engine::GameObject* other = engine::GameObject::Create("Other");
  PoolExtensionMethods::PoolSetActive(other, false);
  EXPECT_FALSE(other->ActiveSelf());
}

TEST_F(TheObjectPoolTest, PlayVfxOnlyWhereTheCameraSees) {
  ExtensionServices services;
  // A fixed screen size, supplied through the services; TearDown replaces them with empty ones.
  services.ScreenSize = [] { return std::pair<int, int>{1920, 1080}; };
  ExtensionMethods::SetServices(services);
  TheObjectPool* pool = PoolWith("Spark", 1, ResizePolicy::LIMIT);
  EXPECT_EQ(TheObjectPool::PlayVFX("Spark", engine::Vec3{}, 0.0f), nullptr);  // no camera
  pool->Cam = engine::GameObject::Create("Cam")->AddComponent<engine::Camera>();
  LogCapture log;
  EXPECT_EQ(TheObjectPool::PlayVFX("Spark", engine::Vec3{500, 0, 0}, 0.0f), nullptr);
  // The visibility check comes before an object is taken. The pool holds just one, so the visible
  // call below succeeds only because this one was left free.
  EXPECT_EQ(pool->FindPool("Spark")->AvailableCount(), 1u);
  EXPECT_NE(TheObjectPool::PlayVFX("Spark", engine::Vec3{1, 1, 0}, 0.0f), nullptr);
  EXPECT_EQ(log.Entries().size(), 0u);
}

TEST_F(TheObjectPoolTest, SceneRegistriesAndSetActive) {
  // A manager built from a scene file: registries and pools from its fields.
  engine::SceneLibrary().RegisterFromMemory("test/PoolScene", R"({"Objects":[
      {"Id":1,"Name":"Door"},{"Id":2,"Name":"Door"},{"Id":3,"Name":"Gate"},
      {"Name":"TheObjectPool","Components":[{"Type":"TheObjectPool","Fields":{
         "SceneObjects":[{"Ref":1},{"Ref":2},{"Ref":3}],
         "Materials":["Red","Blue"],
         "Pools":[{"Tag":"Bullet","Template":"Bullet","Size":2,"Resize":"GROW"}]}}]}]})");
  // The roots follow the order of the file, so index 0 is the first Door and index 2 is the Gate.
  std::vector<engine::GameObject*> roots = engine::BuildObjects(*engine::SceneLibrary().Load("test/PoolScene"),
                                                                engine::World::Get().ActiveScene(), {}, "test");
  engine::SceneLibrary().UnregisterFromMemory("test/PoolScene");
  ASSERT_TRUE(TheObjectPool::Exist());
  EXPECT_EQ(TheObjectPool::GetSceneObject("Door"), roots[0]);  // the first of a name stays
  EXPECT_EQ(TheObjectPool::GetSceneObject("Gate"), roots[2]);
  EXPECT_EQ(TheObjectPool::GetSceneObject("Wall"), nullptr);
  EXPECT_EQ(TheObjectPool::GetSceneObject(""), nullptr);
  ASSERT_NE(TheObjectPool::GetMaterial(1), nullptr);
  EXPECT_EQ(*TheObjectPool::GetMaterial(1), "Blue");
  // Two materials make 0 and 1 the valid indexes; one past the end and a negative index both give
  // null.
  EXPECT_EQ(TheObjectPool::GetMaterial(2), nullptr);
  EXPECT_EQ(TheObjectPool::GetMaterial(-1), nullptr);

  TheObjectPool::GOPool* p = TheObjectPool::I()->FindPool("Bullet");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Capacity(), 2);
  engine::GameObject* a = TheObjectPool::Get("Bullet");
  PoolExtensionMethods::PoolSetActive(a, false);
  EXPECT_FALSE(a->ActiveSelf());
  // Unlike PoolDestroy, hiding keeps the slot, so the owner can show the same object again later.
  EXPECT_EQ(p->InUse(0), P(a));  // hidden, still in use
  PoolExtensionMethods::PoolSetActive(a, true);
  EXPECT_TRUE(a->ActiveSelf());

  // The scene ends: the next manager builds afresh.
  TheObjectPool::Destroy(true);
  EXPECT_FALSE(TheObjectPool::Exist());
  // I() makes a new manager here, and it knows nothing of the pools declared in the scene.
  EXPECT_EQ(TheObjectPool::I()->FindPool("Bullet"), nullptr);
}

}  // namespace
}  // namespace game
