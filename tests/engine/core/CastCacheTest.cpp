// Type queries remember dynamic_cast's outcome per dynamic type: they must
// still answer exactly as dynamic_cast does, for interfaces that sit at a
// different place in each type, and when many types share the memo.
#include <typeinfo>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "engine/core/Handle.h"

using namespace engine;

namespace {
struct ITarget {
  virtual ~ITarget() = default;
  virtual int Id() const = 0;
};
struct IPadding {
  virtual ~IPadding() = default;
  double Bulk[3] = {};
};

// ITarget first, after a padding base, and inherited: three layouts.
class Near : public Component, public ITarget {
 public:
  int Id() const override { return 1; }
};
class Far : public Component, public IPadding, public ITarget {
 public:
  int Id() const override { return 2; }
};
class FarDerived : public Far {
 public:
  int Id() const override { return 3; }
};
class Plain : public Component {};

// Many dynamic types, so that some share a home slot and the memo grows.
template <int N>
class Many : public Component, public IPadding {};
template <int N>
class ManyTarget : public Component, public IPadding, public ITarget {
 public:
  int Id() const override { return 100 + N; }
};

template <int... N>
void AddMany(GameObject& go, std::integer_sequence<int, N...>) {
  (go.AddComponent<Many<N>>(), ...);
  (go.AddComponent<ManyTarget<N>>(), ...);
}
}  // namespace

using CastCacheTest = EngineTest;

TEST_F(CastCacheTest, QueriesAnswerAsDynamicCastForEveryLayout) {
  GameObject* go = GameObject::Create("Crowd");
  AddMany(*go, std::make_integer_sequence<int, 24>{});
  go->AddComponent<Plain>();
  go->AddComponent<Near>();
  go->AddComponent<Far>();
  go->AddComponent<FarDerived>();

  // Twice over: the first round fills the memo, the second reads it.
  for (int round = 0; round < 2; ++round) {
    for (Component* c : go->Components()) {
      SCOPED_TRACE(typeid(*c).name());
      // Handles of interfaces go through the memo too.
      Handle<ITarget> h(dynamic_cast<ITarget*>(c));
      EXPECT_EQ(h.Get(), dynamic_cast<ITarget*>(c));
      Handle<IPadding> p(dynamic_cast<IPadding*>(c));
      EXPECT_EQ(p.Get(), dynamic_cast<IPadding*>(c));
    }
    std::vector<ITarget*> targets = go->GetComponents<ITarget>();
    ASSERT_EQ(targets.size(), 27u);
    EXPECT_EQ(targets[0]->Id(), 100);
    EXPECT_EQ(targets[23]->Id(), 123);
    EXPECT_EQ(targets[24]->Id(), 1);
    EXPECT_EQ(targets[25]->Id(), 2);
    EXPECT_EQ(targets[26]->Id(), 3);
    EXPECT_EQ(go->GetComponent<Far>(), dynamic_cast<Far*>(go->Components()[50]));
    EXPECT_EQ(go->GetComponent<FarDerived>()->Id(), 3);
    EXPECT_EQ(go->GetComponent<Plain>(), go->Components()[48]);
  }
}

TEST_F(CastCacheTest, MissesStayMisses) {
  GameObject* go = GameObject::Create("Lonely");
  go->AddComponent<Plain>();
  go->AddComponent<Many<0>>();
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(go->GetComponent<ITarget>(), nullptr);
    EXPECT_EQ(go->GetComponent<Near>(), nullptr);
    EXPECT_NE(go->GetComponent<IPadding>(), nullptr);
  }
  // A type that answers differently arriving later is not confused with them.
  go->AddComponent<Far>();
  ASSERT_NE(go->GetComponent<ITarget>(), nullptr);
  EXPECT_EQ(go->GetComponent<ITarget>()->Id(), 2);
}
