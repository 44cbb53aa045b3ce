#include <algorithm>
#include <functional>
#include <utility>

#include "EngineFixture.h"
#include "engine/core/Handle.h"

using namespace engine;
using Journal = std::vector<std::string>;

namespace {
Recorder* AddRecorder(GameObject* go, std::string tag) {
  auto* r = go->AddComponent<Recorder>();
  // OnCreate/OnEnable have already run under the default tag; rename them.
  for (auto& line : Recorder::Journal)
    if (line.rfind("R.", 0) == 0) line = tag + line.substr(1);
  r->Tag = std::move(tag);
  return r;
}

// Runs a callback from inside Update.
class Hooked : public Component {
 public:
  std::function<void()> OnUpdate;

 protected:
  void Update() override {
    if (OnUpdate) OnUpdate();
  }
};

// Releases another object at once from its own OnDestroy.
class Cleaner : public Component {
 public:
  GameObject* Victim = nullptr;

 protected:
  void OnDestroy() override { DestroyImmediate(Victim); }
};
}  // namespace

class LifecycleTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Recorder::Journal.clear();
  }
};

TEST_F(LifecycleTest, RunsCallbacksInDocumentedOrder) {
  GameObject* go = GameObject::Create("A");
  AddRecorder(go, "A");
  EXPECT_EQ(Recorder::Journal, (Journal{"A.OnCreate", "A.OnEnable"}));
  Recorder::Journal.clear();

  Loop::Step(0.02f);  // exactly one fixed step
  EXPECT_EQ(Recorder::Journal, (Journal{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
  Recorder::Journal.clear();

  Loop::Step(0.01f);  // no fixed step owed yet
  EXPECT_EQ(Recorder::Journal, (Journal{"A.Update", "A.LateUpdate"}));
  Recorder::Journal.clear();

  go->SetActive(false);
  go->SetActive(true);
  Destroy(go);
  EXPECT_EQ(Recorder::Journal, (Journal{"A.OnDisable", "A.OnEnable"}));  // destroy waits for the frame end
  Loop::Step(0.02f);
  EXPECT_EQ(Recorder::Journal, (Journal{"A.OnDisable", "A.OnEnable", "A.OnDisable", "A.OnDestroy"}));
}

TEST_F(LifecycleTest, InactiveObjectCreatesButDoesNotEnableOrStart) {
  GameObject* go = GameObject::Create("A");
  go->SetActive(false);
  Recorder* r = AddRecorder(go, "A");
  Frames(2);
  EXPECT_EQ(Recorder::Journal, (Journal{"A.OnCreate"}));
  Recorder::Journal.clear();
  go->SetActive(true);
  Loop::Step(0.01f);
  EXPECT_EQ(Recorder::Journal, (Journal{"A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}));
  Recorder::Journal.clear();
  r->SetEnabled(false);
  Loop::Step(0.01f);
  EXPECT_EQ(Recorder::Journal, (Journal{"A.OnDisable"}));
}

TEST_F(LifecycleTest, ParentDeactivationDisablesChildren) {
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C");
  child->GetTransform().SetParent(&parent->GetTransform());
  AddRecorder(child, "C");
  Recorder::Journal.clear();
  parent->SetActive(false);
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_TRUE(child->ActiveSelf());
  EXPECT_EQ(Recorder::Journal, (Journal{"C.OnDisable"}));
  // Moving the child out from under the inactive parent enables it again.
  child->GetTransform().SetParent(nullptr);
  EXPECT_EQ(Recorder::Journal, (Journal{"C.OnDisable", "C.OnEnable"}));
}

TEST_F(LifecycleTest, ObjectsMadeAndDestroyedDuringCallbacks) {
  GameObject* host = GameObject::Create("Host");
  auto* hook = host->AddComponent<Hooked>();
  GameObject* victim = GameObject::Create("Victim");
  AddRecorder(victim, "V");
  Handle<GameObject> spawned;
  int calls = 0;
  hook->OnUpdate = [&] {
    if (calls++ > 0) return;
    // Made during Update: created and enabled at once, but neither updated
    // nor started until the next frame.
    GameObject* s = GameObject::Create("Spawned");
    AddRecorder(s, "S");
    spawned = s;
    // Destroyed during Update, after the host in creation order: no more
    // callbacks but OnDisable/OnDestroy at the frame end.
    Destroy(victim);
  };
  Loop::Step(0.01f);  // frame 1: victim starts in the same pass the host runs
  Recorder::Journal.erase(Recorder::Journal.begin(), Recorder::Journal.begin() + 2);  // V.OnCreate, V.OnEnable
  EXPECT_EQ(Recorder::Journal, (Journal{"V.Start", "S.OnCreate", "S.OnEnable", "V.OnDisable", "V.OnDestroy"}));
  Recorder::Journal.clear();
  Loop::Step(0.01f);  // the fixed step owed now comes first
  EXPECT_EQ(Recorder::Journal, (Journal{"S.Start", "S.FixedUpdate", "S.Update", "S.LateUpdate"}));
  EXPECT_TRUE(spawned);
}

TEST_F(LifecycleTest, DestroyInsideOwnCallbackIsSafe) {
  GameObject* go = GameObject::Create("A");
  auto* hook = go->AddComponent<Hooked>();
  AddRecorder(go, "A");
  hook->OnUpdate = [go] {
    Destroy(go);
    Destroy(go);  // twice is harmless
  };
  Recorder::Journal.clear();
  Loop::Step(0.01f);
  // The recorder comes after the hook in creation order: it is skipped once
  // its object is destroyed.
  EXPECT_EQ(Recorder::Journal, (Journal{"A.Start", "A.OnDisable", "A.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyImmediateRunsCallbacksAtOnce) {
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C");
  child->GetTransform().SetParent(&parent->GetTransform());
  AddRecorder(parent, "P");
  AddRecorder(child, "C");
  Recorder::Journal.clear();
  Handle<GameObject> h(child);
  DestroyImmediate(parent);
  EXPECT_EQ(Recorder::Journal, (Journal{"P.OnDisable", "P.OnDestroy", "C.OnDisable", "C.OnDestroy"}));
  EXPECT_FALSE(h);
  EXPECT_TRUE(World::Get().ActiveScene().RootObjects().empty());
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsTheObject) {
  GameObject* go = GameObject::Create("A");
  Recorder* r = AddRecorder(go, "A");
  Handle<Recorder> h(r);
  Destroy(r);
  EXPECT_FALSE(h);
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);  // queries skip it at once
  Loop::Step(0.01f);
  EXPECT_TRUE(go->Components().empty());
  EXPECT_TRUE(go->IsAlive());
}

TEST_F(LifecycleTest, ComponentAddedWhileItsObjectIsMarkedDestroyedDiesWithIt) {
  GameObject* go = GameObject::Create("A");
  Recorder* first = go->AddComponent<Recorder>();
  Handle<Recorder> added;
  // A death callback runs while the object's components are being marked.
  first->AddDeathCallback([&] { added = go->AddComponent<Recorder>(); });
  Destroy(go);
  EXPECT_FALSE(added);
  Loop::Step(0.01f);
  EXPECT_TRUE(World::Get().ActiveScene().RootObjects().empty());
}

TEST_F(LifecycleTest, SiblingReleasedFromOnDestroyIsNotVisitedAgain) {
  GameObject* parent = GameObject::Create("P");
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  a->GetTransform().SetParent(&parent->GetTransform());
  b->GetTransform().SetParent(&parent->GetTransform());
  AddRecorder(b, "B");
  a->AddComponent<Cleaner>()->Victim = b;  // A goes first and releases B at once
  Recorder::Journal.clear();
  Destroy(parent);
  Loop::Step(0.01f);
  EXPECT_EQ(Recorder::Journal, (Journal{"B.OnDisable", "B.OnDestroy"}));
  EXPECT_TRUE(World::Get().ActiveScene().RootObjects().empty());
}

namespace {
// Releases another object at once from its own OnDisable.
class DisableCleaner : public Component {
 public:
  GameObject* Victim = nullptr;

 protected:
  void OnDisable() override {
    GameObject* v = std::exchange(Victim, nullptr);
    DestroyImmediate(v);
  }
};
}  // namespace

TEST_F(LifecycleTest, OnDisableThatReleasesALaterSiblingAtOnce) {
  // Every way the first child's OnDisable can run while its sibling is
  // still due to be walked.
  const std::vector<std::pair<const char*, std::function<void(GameObject*)>>> triggers = {
      {"deactivate parent", [](GameObject* p) { p->SetActive(false); }},
      {"destroy parent", [](GameObject* p) { Destroy(p); }},
      {"destroy parent now", [](GameObject* p) { DestroyImmediate(p); }},
  };
  for (const auto& [name, trigger] : triggers) {
    SCOPED_TRACE(name);
    ResetEngine();
    Recorder::Journal.clear();
    GameObject* parent = GameObject::Create("P");
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    a->GetTransform().SetParent(&parent->GetTransform());
    b->GetTransform().SetParent(&parent->GetTransform());
    a->AddComponent<DisableCleaner>()->Victim = b;
    AddRecorder(b, "B");
    Handle<GameObject> hb(b);
    Recorder::Journal.clear();
    trigger(parent);
    Loop::Step(0.01f);
    EXPECT_FALSE(hb);
    EXPECT_EQ(Recorder::Journal, (Journal{"B.OnDisable", "B.OnDestroy"}));
  }
}

namespace {
// Runs a callback from its OnDisable.
class DisableHook : public Component {
 public:
  std::function<void()> OnDisabled;

 protected:
  void OnDisable() override {
    if (OnDisabled) OnDisabled();
  }
};
}  // namespace

TEST_F(LifecycleTest, DeactivationStartedInsideAnotherWalksBothTreesWhole) {
  // P's walk has B still to visit when A's OnDisable deactivates another
  // tree, whose walk runs to its end first; then A's child, then B.
  GameObject* p = GameObject::Create("P");
  GameObject* q = GameObject::Create("Q");
  auto child = [](GameObject* parent, const char* name) {
    GameObject* c = GameObject::Create(name);
    c->GetTransform().SetParent(&parent->GetTransform());
    AddRecorder(c, name);
    return c;
  };
  GameObject* a = child(p, "A");
  child(a, "A1");
  child(p, "B");
  child(q, "Q1");
  child(q, "Q2");
  a->AddComponent<DisableHook>()->OnDisabled = [q] { q->SetActive(false); };
  Recorder::Journal.clear();
  p->SetActive(false);
  EXPECT_EQ(Recorder::Journal,
            (Journal{"A.OnDisable", "Q1.OnDisable", "Q2.OnDisable", "A1.OnDisable", "B.OnDisable"}));
  Recorder::Journal.clear();
  q->SetActive(true);
  p->SetActive(true);
  EXPECT_EQ(Recorder::Journal,
            (Journal{"Q1.OnEnable", "Q2.OnEnable", "A.OnEnable", "A1.OnEnable", "B.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyedChildCannotBeMovedOutOfItsParent) {
  // Moved out, it would escape the release of the subtree it was destroyed
  // with: never released, OnDestroy never run, left among the roots.
  GameObject* parent = GameObject::Create("P");
  GameObject* other = GameObject::Create("O");
  GameObject* child = GameObject::Create("C");
  child->GetTransform().SetParent(&parent->GetTransform());
  AddRecorder(child, "C");
  Recorder::Journal.clear();
  Destroy(parent);
  LogCapture log;
  EXPECT_FALSE(child->GetTransform().SetParent(nullptr));
  EXPECT_FALSE(child->GetTransform().SetParent(&other->GetTransform()));
  EXPECT_EQ(log.Count(LogLevel::Warning, "Cannot re-parent a destroyed object"), 2);
  EXPECT_EQ(child->GetTransform().Parent(), &parent->GetTransform());
  Loop::Step(0.01f);
  EXPECT_EQ(Recorder::Journal, (Journal{"C.OnDisable", "C.OnDestroy"}));
  EXPECT_EQ(World::Get().ActiveScene().RootObjects(), (std::vector<GameObject*>{other}));
}

namespace {
// What a root does to a later root from its own OnDestroy.
class RootMover : public Component {
 public:
  std::function<void()> Act;

 protected:
  void OnDestroy() override {
    if (auto act = std::exchange(Act, nullptr)) act();
  }
};
}  // namespace

TEST_F(LifecycleTest, ResetSurvivesOnDestroyChangingLaterRoots) {
  // Run under the sanitizers: a reset that walked raw root pointers read
  // the released ones.
  struct Case {
    const char* Name;
    std::function<void(GameObject* first, GameObject* later, GameObject* last)> Act;
  };
  const std::vector<Case> cases = {
      {"release later root now", [](GameObject*, GameObject* later, GameObject*) { DestroyImmediate(later); }},
      {"parent later root under itself",
       [](GameObject* first, GameObject* later, GameObject*) { later->GetTransform().SetParent(&first->GetTransform()); }},
      {"parent later root under the last",
       [](GameObject*, GameObject* later, GameObject* last) { later->GetTransform().SetParent(&last->GetTransform()); }},
      {"destroy later root", [](GameObject*, GameObject* later, GameObject*) { Destroy(later); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ResetEngine();
    Recorder::Journal.clear();
    GameObject* first = GameObject::Create("First");
    GameObject* later = GameObject::Create("Later");
    GameObject* last = GameObject::Create("Last");
    AddRecorder(later, "L");
    AddRecorder(last, "Z");
    first->AddComponent<RootMover>()->Act = [=, &c] { c.Act(first, later, last); };
    DontDestroyOnLoad(last);  // the reset walks every scene
    Recorder::Journal.clear();
    ResetEngine();
    auto count = [](const std::string& line) {
      return std::count(Recorder::Journal.begin(), Recorder::Journal.end(), line);
    };
    EXPECT_EQ(count("L.OnDestroy"), 1);
    EXPECT_EQ(count("Z.OnDestroy"), 1);
    EXPECT_TRUE(World::Get().ActiveScene().RootObjects().empty());
    EXPECT_TRUE(World::Get().DontDestroyOnLoadScene().RootObjects().empty());
  }
}

namespace {
// Each overrides a different set of the per-frame hooks.
class UpdateOnly : public Component {
 protected:
  void Update() override { Recorder::Journal.push_back(Name() + ".Update"); }
};
class LateOnly : public Component {
 protected:
  void LateUpdate() override { Recorder::Journal.push_back(Name() + ".LateUpdate"); }
};
class FixedAndLate : public Component {
 protected:
  void FixedUpdate() override { Recorder::Journal.push_back(Name() + ".FixedUpdate"); }
  void LateUpdate() override { Recorder::Journal.push_back(Name() + ".LateUpdate"); }
};
// Overrides Update only by way of its base.
class UpdateOnlyChild : public UpdateOnly {};
}  // namespace

TEST_F(LifecycleTest, HooksAComponentLacksDoNotStopTheOthers) {
  // Passes skip a component once its type shows it has nothing for them; the
  // hooks it has still run, in creation order among everyone else's, frame
  // after frame, also after being disabled for a while.
  GameObject::Create("U")->AddComponent<UpdateOnly>();
  GameObject::Create("L")->AddComponent<LateOnly>();
  auto* both = GameObject::Create("F")->AddComponent<FixedAndLate>();
  GameObject::Create("C")->AddComponent<UpdateOnlyChild>();
  const Journal frame = {"F.FixedUpdate", "U.Update", "C.Update", "L.LateUpdate", "F.LateUpdate"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    Recorder::Journal.clear();
    Loop::Step(0.02f);
    EXPECT_EQ(Recorder::Journal, frame);
  }
  both->SetEnabled(false);
  Recorder::Journal.clear();
  Loop::Step(0.02f);
  EXPECT_EQ(Recorder::Journal, (Journal{"U.Update", "C.Update", "L.LateUpdate"}));
  both->SetEnabled(true);
  GameObject::Create("N")->AddComponent<UpdateOnly>();  // created after the others: called after them
  Recorder::Journal.clear();
  Loop::Step(0.02f);
  EXPECT_EQ(Recorder::Journal,
            (Journal{"F.FixedUpdate", "U.Update", "C.Update", "N.Update", "L.LateUpdate", "F.LateUpdate"}));
}

namespace {
// Activates another object from its Start.
class Activator : public Component {
 public:
  GameObject* Target = nullptr;

 protected:
  void Start() override {
    Recorder::Journal.push_back("X.Start");
    Target->SetActive(true);
  }
};
}  // namespace

TEST_F(LifecycleTest, ComponentEnabledByAnotherStartStartsInTheNextPass) {
  // B waits, inactive, ahead of X in the start list; X's Start wakes it after
  // the fixed step's start pass went by B: the update phase's pass starts it.
  GameObject* b = GameObject::Create("B");
  b->SetActive(false);
  AddRecorder(b, "B");
  Frames(1);
  GameObject::Create("X")->AddComponent<Activator>()->Target = b;
  Recorder::Journal.clear();
  Loop::Step(0.02f);
  EXPECT_EQ(Recorder::Journal,
            (Journal{"X.Start", "B.OnEnable", "B.Start", "B.Update", "B.LateUpdate"}));
}

namespace {
// Switches its own inactive object on from OnCreate.
class SelfWaking : public Recorder {
 protected:
  void OnCreate() override {
    Recorder::OnCreate();
    GetGameObject().SetActive(true);
  }
};
}  // namespace

TEST_F(LifecycleTest, ComponentEnabledDuringItsOwnOnCreateStillStarts) {
  // Its OnEnable runs inside OnCreate, before it is listed for its start:
  // the listing must still count it as due.
  GameObject* go = GameObject::Create("W");
  go->SetActive(false);
  go->AddComponent<SelfWaking>();
  Loop::Step(0.02f);
  EXPECT_EQ(Recorder::Journal, (Journal{"R.OnCreate", "R.OnEnable", "R.Start", "R.FixedUpdate", "R.Update",
                                        "R.LateUpdate"}));
}

TEST_F(LifecycleTest, PassSeesWhatAnUpdateSwitchesAheadOfItAcrossAPool) {
  // A pool of a hundred started, deactivated objects around one switcher:
  // what it wakes ahead of itself is called in the same pass, what it wakes
  // behind waits for the next, and what it puts back or destroys ahead of
  // itself is not called, however far apart they sit in the pass list.
  std::vector<GameObject*> pool;
  auto addPooled = [&](int from, int to) {
    for (int i = from; i < to; ++i) {
      pool.push_back(GameObject::Create("P"));
      AddRecorder(pool.back(), "P" + std::to_string(i));
    }
  };
  addPooled(0, 50);
  auto* switcher = GameObject::Create("S")->AddComponent<Hooked>();
  addPooled(50, 100);
  Frames(1);
  for (GameObject* p : pool) p->SetActive(false);
  bool bSwitched = false;
  switcher->OnUpdate = [&] {
    if (std::exchange(bSwitched, true)) return;
    for (int i : {10, 60, 99, 70, 80}) pool[static_cast<size_t>(i)]->SetActive(true);
    Destroy(pool[70]);
    pool[80]->SetActive(false);
  };
  Recorder::Journal.clear();
  Loop::Step(0.02f);
  EXPECT_EQ(Recorder::Journal, (Journal{"P10.OnEnable", "P60.OnEnable", "P99.OnEnable", "P70.OnEnable", "P80.OnEnable",
                                        "P80.OnDisable", "P60.Update", "P99.Update", "P10.LateUpdate", "P60.LateUpdate",
                                        "P99.LateUpdate", "P70.OnDisable", "P70.OnDestroy"}));
  Recorder::Journal.clear();
  Loop::Step(0.02f);
  EXPECT_EQ(Recorder::Journal, (Journal{"P10.FixedUpdate", "P60.FixedUpdate", "P99.FixedUpdate", "P10.Update", "P60.Update",
                                        "P99.Update", "P10.LateUpdate", "P60.LateUpdate", "P99.LateUpdate"}));
}
