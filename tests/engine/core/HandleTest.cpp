/*
 * Checks that handles read absent as soon as their target is destroyed, although its memory stays
 * until the frame ends. Destroy marks an object and what lies below it, and the next Loop::Step
 * releases them, so the tests look both before and after that step. The rest covers component
 * queries by class and by interface, how inactive objects affect searches, and the layer range.
 */
#include "EngineFixture.h"
#include "engine/core/Handle.h"

using namespace engine;

namespace {
struct IDamageable {
  virtual ~IDamageable() = default;
  virtual void Damage(int amount) = 0;
};
class Health : public Component, public IDamageable {
 public:
  int Hp = 10;
  void Damage(int amount) override { Hp -= amount; }
};
}  // namespace

using HandleTest = EngineTest;

TEST_F(HandleTest, DestroyedObjectReadsAbsentThroughEveryHandleAtOnce) {
  GameObject* root = GameObject::Create("Root");
  GameObject* child = GameObject::Create("Child");
  child->GetTransform().SetParent(&root->GetTransform());
  Health* hp = child->AddComponent<Health>();
  Handle<GameObject> a(child), b = a;
  Handle<Health> c(hp);
  // Converted from another handle rather than a pointer, it must still go absent with the
  // component.
  Handle<Component> asBase = c;

  Destroy(root);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_FALSE(c);
  EXPECT_FALSE(asBase);
  EXPECT_EQ(a.Get(), nullptr);
  EXPECT_FALSE(child->IsAlive());  // memory lives until the frame ends
  // Marking does not detach: the child leaves its parent only when the subtree is released.
  EXPECT_EQ(root->GetTransform().ChildCount(), 1);
  EXPECT_EQ(FindFirstObjectOfType<Health>(), nullptr);

  Loop::Step(0.01f);
  EXPECT_FALSE(c);
  EXPECT_EQ(a, Handle<GameObject>());
  EXPECT_TRUE(World::Get().ActiveScene().RootObjects().empty());
}

// Refers answers from the tokens alone; it must say what Get() == &o says,
// for objects and components, before and after either is destroyed.
TEST_F(HandleTest, RefersAnswersAsGetDoes) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  Health* hp = a->AddComponent<Health>();
  const Handle<GameObject> toA(a), none;
  const Handle<IDamageable> toHp(hp);
  // Can run after Destroy because this test never steps a frame, so a and b can still be
  // dereferenced.
  auto same = [&] {
    for (GameObject* o : {a, b}) {
      EXPECT_EQ(toA.Refers(*o), toA.Get() == o) << o->Name();
      EXPECT_FALSE(none.Refers(*o));
      EXPECT_FALSE(toHp.Refers(*o)) << "an object is not its component";
    }
    EXPECT_EQ(toHp.Refers(*hp), toHp.Get() == hp);
  };
  EXPECT_TRUE(toA.Refers(*a));
  EXPECT_FALSE(toA.Refers(*b));
  EXPECT_TRUE(toHp.Refers(*hp));
  same();
  Destroy(a);
  EXPECT_FALSE(toA.Refers(*a));
  EXPECT_FALSE(toHp.Refers(*hp));
  same();
  Destroy(b);
  same();
}

TEST_F(HandleTest, ChildParentedUnderADestroyedObjectDiesWithIt) {
  GameObject* doomed = GameObject::Create("Doomed");
  GameObject* late = GameObject::Create("Late");
  Health* hp = late->AddComponent<Health>();
  Handle<Health> h(hp);
  Destroy(doomed);
  late->GetTransform().SetParent(&doomed->GetTransform());
  // Taking a destroyed parent does not mark the newcomer, so its handle holds until the release at
  // the frame end takes the whole subtree.
  EXPECT_TRUE(h);
  Loop::Step(0.01f);
  EXPECT_FALSE(h);
  EXPECT_TRUE(World::Get().ActiveScene().RootObjects().empty());
}

TEST_F(HandleTest, InterfaceQueriesAndHandles) {
  GameObject* go = GameObject::Create("Target");
  go->AddComponent<Health>();
  IDamageable* d = go->GetComponent<IDamageable>();
  ASSERT_NE(d, nullptr);
  // IDamageable does not derive from Component, yet the handle made from it must follow the life
  // of the component behind it.
  Handle<IDamageable> h(d);
  h->Damage(3);
  // The call through the interface reached the same component: 10 - 3 = 7.
  EXPECT_EQ(go->GetComponent<Health>()->Hp, 7);
  Destroy(go);
  EXPECT_FALSE(h);
}

TEST_F(HandleTest, ComponentQueriesAcrossTheTree) {
  GameObject* root = GameObject::Create("Root");
  GameObject* mid = GameObject::Create("Mid");
  GameObject* leaf = GameObject::Create("Leaf");
  mid->GetTransform().SetParent(&root->GetTransform());
  leaf->GetTransform().SetParent(&mid->GetTransform());
  Health* leafHp = leaf->AddComponent<Health>();
  Health* rootHp = root->AddComponent<Health>();

  EXPECT_EQ(root->GetComponentInChildren<Health>(), rootHp);  // itself first
  EXPECT_EQ(mid->GetComponentInChildren<Health>(), leafHp);
  // The upward search also begins at the object itself; mid has no Health of its own, so below it
  // goes on to root.
  EXPECT_EQ(leaf->GetComponentInParent<Health>(), leafHp);
  EXPECT_EQ(mid->GetComponentInParent<Health>(), rootHp);
  EXPECT_EQ(root->GetComponentsInChildren<Health>().size(), 2u);

  mid->SetActive(false);
  // The leaf is still active itself but sits under the inactive mid, so only root's Health is
  // counted unless inactive ones are asked for.
  EXPECT_EQ(root->GetComponentsInChildren<Health>().size(), 1u);
  EXPECT_EQ(root->GetComponentsInChildren<Health>(true).size(), 2u);
  EXPECT_EQ(FindObjectsOfType<Health>().size(), 1u);
  EXPECT_EQ(FindObjectsOfType<Health>(true).size(), 2u);
  EXPECT_EQ(leaf->GetComponent<Health>(), leafHp);  // on the object itself, even inactive
  EXPECT_EQ(GameObject::Find("Leaf"), nullptr);
  EXPECT_EQ(GameObject::Find("Leaf", true), leaf);
}

TEST_F(HandleTest, LayerOutOfRangeIsRefused) {
  LogCapture log;
  GameObject* go = GameObject::Create("A");
  go->SetLayer(31);
  // One past the top of the range: the call logs an error and the layer keeps its earlier 31.
  go->SetLayer(32);
  EXPECT_EQ(go->Layer(), 31);
  ASSERT_EQ(log.Count(LogLevel::Error, "Layer must be in 0..31"), 1);
  EXPECT_EQ(log.Entries()[0].ContextName, "A");  // the context namer names the object
}
