/*
 * Loads scenes and templates from JSON, both from files and from memory, and checks the objects,
 * fields and references that result. The test components are registered by name, and their Reflect
 * functions tie JSON keys to members, which the loader fills before OnCreate. Each SceneTest
 * starts with the in-memory libraries emptied and then holding only the Turret template. Faulty
 * data is checked through a LogCapture: the faulty part is logged and skipped, and the rest still
 * loads.
 */
#include <optional>

#include "EngineFixture.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneManager.h"

using namespace engine;

namespace {
enum class Kind { Melee, Ranged };
}  // namespace

// Lets JSON give a Kind by name. The specialization has to come before the code that first uses
// Kind as a field, here Spawner::Reflect.
template <>
struct engine::EnumFieldNames<Kind> {
  // An unknown name gives nullopt, so the caller can tell it from a real value.
  static std::optional<Kind> Parse(std::string_view s) {
    if (s == "Melee") return Kind::Melee;
    if (s == "Ranged") return Kind::Ranged;
    return std::nullopt;
  }
  // Whatever is not Melee is named Ranged, so a third enumerator needs a change here as well as in
  // Parse.
  static std::string_view Name(Kind k) { return k == Kind::Melee ? "Melee" : "Ranged"; }
};

namespace {
class Spawner : public Component {
 public:
  // The default matters: BadDataLogsAndSkips expects 0 to remain when the JSON value is refused.
  int Count = 0;
  std::string Label;
  Color Tint;
  Kind SpawnKind = Kind::Melee;
  std::vector<Vec2> Points;
  Handle<GameObject> Target;
  TemplateRef Prefab;
  // Not a reflected field: OnCreate sets it to record whether Target was already bound by then.
  bool bSawTargetInCreate = false;
  template <class A>
  void Reflect(A& a) {
    a.Field("Count", Count);
    a.Field("Label", Label);
    a.Field("Tint", Tint);
    // The JSON key is Kind, not the member's name SpawnKind; scene data depends on the key.
    a.Field("Kind", SpawnKind);
    a.Field("Points", Points);
    a.Field("Target", Target);
    a.Field("Prefab", Prefab);
  }

 protected:
  void OnCreate() override { bSawTargetInCreate = static_cast<bool>(Target); }
};

// A turret whose barrel points at its own base: an internal reference.
class Turret : public Component {
 public:
  Handle<GameObject> Barrel;
  Handle<Turret> Self;
  // Left unset by the template; a test points it at an object outside the turret to see that a
  // copy keeps it.
  Handle<GameObject> Outside;
  // The tests tell the sources of this value apart: 1 is the default left after bad data, 7.5 the
  // template's, 20 a scene override and 3 a live edit.
  float Range = 1;
  template <class A>
  void Reflect(A& a) {
    a.Field("Barrel", Barrel);
    a.Field("Self", Self);
    a.Field("Outside", Outside);
    a.Field("Range", Range);
  }
};

class Survivor : public Component {};

// The component refers to object 3 before that object appears and to itself by id 2, so references
// cannot simply be bound in reading order.
constexpr const char* kTurretTemplate = R"({
  "Objects": [
    { "Id": 1, "Name": "Turret",
      "Components": [ { "Type": "Turret", "Id": 2,
                        "Fields": { "Barrel": {"Ref": 3}, "Self": {"Ref": 2}, "Range": 7.5 } } ],
      "Children": [ { "Id": 3, "Name": "Barrel" } ] }
  ]
})";
}  // namespace

// The registered names are what "Type" in JSON and AddComponent with a string look up.
ENGINE_REGISTER_COMPONENT(Spawner)
ENGINE_REGISTER_COMPONENT(Turret)
ENGINE_REGISTER_COMPONENT(Survivor)
ENGINE_REGISTER_COMPONENT(Recorder)

class SceneTest : public EngineTest {
 protected:
  // The libraries outlive a single test, so names registered in memory by an earlier one are
  // cleared before Turret is added afresh.
  void SetUp() override {
    EngineTest::SetUp();
    TemplateLibrary().ClearMemory();
    SceneLibrary().ClearMemory();
    ASSERT_TRUE(TemplateLibrary().RegisterFromMemory("Turret", kTurretTemplate));
  }
};

TEST_F(SceneTest, LoadsFieldsOfEveryShapeFromAFile) {
  ASSERT_TRUE(SceneManager::CanLoadScene("test/Arena"));
  std::vector<std::pair<std::string, LoadSceneMode>> loaded;
  // Declared after the vector its callback writes to, so the connection is destroyed first and
  // cannot leave a callback with a dead reference.
  ScopedConnection sub = SceneManager::SceneLoaded().Add(
      [&](const std::string& name, LoadSceneMode mode) { loaded.emplace_back(name, mode); });
  ASSERT_TRUE(SceneManager::LoadScene("test/Arena"));
  // No frame has been stepped yet: the event is raised inside LoadScene, and just once.
  EXPECT_EQ(loaded, (std::vector<std::pair<std::string, LoadSceneMode>>{{"test/Arena", LoadSceneMode::Single}}));
  EXPECT_EQ(SceneManager::ActiveScene().Name(), "test/Arena");

  GameObject* arena = GameObject::Find("Arena");
  ASSERT_NE(arena, nullptr);
  EXPECT_EQ(arena->Tag(), "Respawn");
  EXPECT_EQ(arena->Layer(), 4);
  auto* s = arena->GetComponent<Spawner>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Count, 2);
  EXPECT_EQ(s->Label, "north");
  EXPECT_FLOAT_EQ(s->Tint.r, 1.0f);
  // The alpha comes from an 8-bit value, 128 of 255 or about 0.502, hence the comparison with a
  // tolerance.
  EXPECT_NEAR(s->Tint.a, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(s->SpawnKind, Kind::Ranged);
  EXPECT_EQ(s->Points, (std::vector<Vec2>{{1, 2}, {3, 4}}));
  EXPECT_EQ(s->Prefab.Name, "Crate");
  ASSERT_TRUE(s->Target);
  EXPECT_EQ(s->Target->Name(), "Goal");
  EXPECT_TRUE(s->bSawTargetInCreate);  // fields are set before OnCreate
  const Transform& goal = s->Target->GetTransform();
  EXPECT_EQ(goal.Parent(), &arena->GetTransform());
  EXPECT_EQ(goal.LocalPosition(), (Vec3{5, 6, 1}));
  EXPECT_FLOAT_EQ(goal.LocalRotation(), 90);
  EXPECT_EQ(goal.LocalScale(), (Vec2{2, 2}));
}

TEST_F(SceneTest, SingleLoadKeepsDontDestroyOnLoadRootsAndDestroysTheRest) {
  GameObject* keeper = GameObject::Create("Keeper");
  GameObject* keeperChild = GameObject::Create("KeeperChild");
  keeperChild->GetTransform().SetParent(&keeper->GetTransform());
  DontDestroyOnLoad(keeperChild->AddComponent<Survivor>());  // through a child: its root survives
  GameObject* doomed = GameObject::Create("Doomed");
  // Handles and not raw pointers, because a handle can still be tested after its object is
  // destroyed.
  Handle<GameObject> hKeeper(keeper), hDoomed(doomed);

  ASSERT_TRUE(SceneManager::LoadScene("test/Arena"));
  EXPECT_TRUE(hKeeper);
  EXPECT_FALSE(hDoomed);  // absent at once
  EXPECT_NE(GameObject::Find("Arena"), nullptr);
  // Lets a whole frame pass, so that the delayed part of destruction is over before the keeper is
  // looked at again.
  Loop::Step(0.01f);
  EXPECT_TRUE(hKeeper);
  EXPECT_EQ(keeper->GetScene().Name(), "DontDestroyOnLoad");

  // A second load shows that the keeper is kept for good, while Arena, loaded in the ordinary way,
  // goes.
  ASSERT_TRUE(SceneManager::LoadScene("test/Second"));
  EXPECT_EQ(GameObject::Find("Arena"), nullptr);
  EXPECT_NE(GameObject::Find("Floor"), nullptr);
  EXPECT_NE(GameObject::Find("KeeperChild"), nullptr);
  Loop::Step(0.01f);
  std::vector<std::string> names;
  for (GameObject* r : AllRootObjects()) names.push_back(r->Name());
  // KeeperChild is missing because only roots are listed; it still hangs under Keeper.
  EXPECT_EQ(names, (std::vector<std::string>{"Floor", "Keeper"}));
  std::vector<std::string> scenes;
  for (Scene* s : World::Get().LoadedScenes()) scenes.push_back(s->Name());
  EXPECT_EQ(scenes, (std::vector<std::string>{"test/Second", "DontDestroyOnLoad"}));
}

TEST_F(SceneTest, AdditiveLoadAndUnload) {
  ASSERT_TRUE(SceneManager::LoadScene("test/Second"));
  std::vector<LoadSceneMode> modes;
  ScopedConnection sub =
      SceneManager::SceneLoaded().Add([&](const std::string&, LoadSceneMode mode) { modes.push_back(mode); });
  ASSERT_TRUE(SceneManager::LoadScene("test/Arena", LoadSceneMode::Additive));
  EXPECT_EQ(modes, (std::vector<LoadSceneMode>{LoadSceneMode::Additive}));
  EXPECT_EQ(SceneManager::ActiveScene().Name(), "test/Second");  // additive loads do not take over
  EXPECT_NE(GameObject::Find("Floor"), nullptr);
  GameObject* arena = GameObject::Find("Arena");
  ASSERT_NE(arena, nullptr);
  EXPECT_EQ(arena->GetScene().Name(), "test/Arena");
  EXPECT_TRUE(SceneManager::UnloadScene("test/Arena"));
  // The scene was unloaded by the line above, so a second call finds nothing and returns false.
  EXPECT_FALSE(SceneManager::UnloadScene("test/Arena"));
  EXPECT_EQ(GameObject::Find("Arena"), nullptr);
  EXPECT_NE(GameObject::Find("Floor"), nullptr);
}

TEST_F(SceneTest, MissingSceneChangesNothing) {
  LogCapture log;
  GameObject* a = GameObject::Create("A");
  EXPECT_FALSE(SceneManager::CanLoadScene("test/Nowhere"));
  // A single load would normally destroy A. That A lives on shows the scene is found before the
  // old objects are torn down.
  EXPECT_FALSE(SceneManager::LoadScene("test/Nowhere"));
  EXPECT_FALSE(SceneManager::CanLoadScene("../scenes/test/Arena"));  // names cannot leave the folders
  EXPECT_TRUE(a->IsAlive());
  EXPECT_TRUE(log.Has(LogLevel::Error, "Cannot find 'test/Nowhere' in scenes"));
}

TEST_F(SceneTest, TemplateInstancesReferenceThemselves) {
  GameObject* outside = GameObject::Create("Outside");
  GameObject* a = Instantiate("Turret", Vec3{1, 0, 0}, 0.0f);
  GameObject* b = Instantiate("Turret");
  ASSERT_TRUE(a && b);
  Turret* ta = a->GetComponent<Turret>();
  Turret* tb = b->GetComponent<Turret>();
  // Each instance must point at its own child: ids are resolved per instance, so two turrets made
  // from the same ids do not share a barrel.
  EXPECT_EQ(ta->Barrel.Get(), &a->GetTransform().GetChild(0)->GetGameObject());
  EXPECT_EQ(tb->Barrel.Get(), &b->GetTransform().GetChild(0)->GetGameObject());
  EXPECT_EQ(ta->Self.Get(), ta);
  EXPECT_EQ(tb->Self.Get(), tb);
  EXPECT_FLOAT_EQ(tb->Range, 7.5f);
  EXPECT_EQ(a->GetTransform().Position(), (Vec3{1, 0, 0}));

  // A copy of a live object: inner references into the copy, outer ones kept.
  ta->Outside = outside;
  // Differs from the template's 7.5, so the copy below shows that live values are copied and the
  // template is not read again.
  ta->Range = 3;
  GameObject* c = Instantiate(*a);
  Turret* tc = c->GetComponent<Turret>();
  EXPECT_NE(c, a);
  EXPECT_EQ(tc->Barrel.Get(), &c->GetTransform().GetChild(0)->GetGameObject());
  EXPECT_EQ(tc->Self.Get(), tc);
  EXPECT_EQ(tc->Outside.Get(), outside);
  EXPECT_FLOAT_EQ(tc->Range, 3);
  // Given a component, Instantiate copies the whole object and returns the matching component of
  // the copy; the name is kept without a suffix.
  EXPECT_EQ(Instantiate(*ta)->Self->GetGameObject().Name(), "Turret");
}

TEST_F(SceneTest, SceneUsesTemplatesWithOverrides) {
  // Boss refers to id 2, which comes later and stands for the root of the template instance.
  // Inside the template, 2 is the id of a component, so the two sets of ids are kept apart.
  ASSERT_TRUE(SceneManager::LoadSceneFromMemory("Mem", R"({
    "Objects": [
      { "Id": 1, "Name": "Boss", "Components": [ { "Type": "Spawner", "Fields": { "Target": {"Ref": 2} } } ] },
      { "Id": 2, "Template": "Turret", "Name": "Big Turret", "Position": [3, 4],
        "Components": [ { "Type": "Turret", "Fields": { "Range": 20 } } ],
        "Children": [ { "Name": "Extra" } ] }
    ]
  })"));
  GameObject* big = GameObject::Find("Big Turret");
  ASSERT_NE(big, nullptr);
  Turret* t = big->GetComponent<Turret>();
  EXPECT_FLOAT_EQ(t->Range, 20);
  EXPECT_EQ(t->Barrel->Name(), "Barrel");  // the template's own references still hold
  // The entry's child is added to the template's: Barrel and Extra make two.
  EXPECT_EQ(big->GetTransform().ChildCount(), 2);
  // An override for a type the template already has changes that component and does not add a
  // second one.
  EXPECT_EQ(big->GetComponents<Turret>().size(), 1u);
  EXPECT_EQ(GameObject::Find("Boss")->GetComponent<Spawner>()->Target.Get(), big);
}

TEST_F(SceneTest, BadDataLogsAndSkips) {
  LogCapture log;
  // Each faulty entry sits beside good data, and the load still returns true. Among the faults are
  // 2^64 - 1 for an int and 1e300 for a float, whose largest value is about 3.4e38.
  ASSERT_TRUE(SceneManager::LoadSceneFromMemory("Bad", R"({
    "Objects": [
      { "Name": "A", "Layer": 99, "Components": [
          { "Type": "NoSuchThing" },
          { "Type": "Spawner", "Fields": { "Count": "three", "Label": "ok", "Bogus": 1, "Target": {"Ref": 42} } } ] },
      { "Name": "B", "Components": [
          { "Type": "Spawner", "Fields": { "Count": 18446744073709551615, "Points": [[1e300, 0]] } },
          { "Type": "Turret", "Fields": { "Range": 1e300 } } ] },
      { "Template": "Missing" },
      17
    ]
  })"));
  GameObject* a = GameObject::Find("A");
  ASSERT_NE(a, nullptr);
  auto* s = a->GetComponent<Spawner>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Count, 0);
  // Label comes after the bad Count in the same Fields object, so one refused field does not stop
  // those after it.
  EXPECT_EQ(s->Label, "ok");
  EXPECT_TRUE(log.Has(LogLevel::Error, "Unknown component type 'NoSuchThing' in 'Bad'"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "Bad value for field 'Count' of component 'Spawner'"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "Bad value for field 'Target' of component 'Spawner'"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "Unknown field 'Bogus' of component 'Spawner'"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "Cannot find 'Missing' in templates"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "Bad object entry in 'Bad'"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "Layer must be in 0..31"));
  // Numbers past the field's range keep the default: no wrap to -1, no infinite float.
  GameObject* b = GameObject::Find("B");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetComponent<Spawner>()->Count, 0);
  EXPECT_TRUE(b->GetComponent<Spawner>()->Points.empty());
  EXPECT_EQ(b->GetComponent<Turret>()->Range, 1.0f);
  // One message from A, where Count is text, and one from B, where it is too large.
  EXPECT_EQ(log.Count(LogLevel::Error, "Bad value for field 'Count' of component 'Spawner'"), 2);
  EXPECT_TRUE(log.Has(LogLevel::Error, "Bad value for field 'Points' of component 'Spawner'"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "Bad value for field 'Range' of component 'Turret'"));
  // Text that is not JSON at all fails the load, unlike the bad entries above.
  EXPECT_FALSE(SceneManager::LoadSceneFromMemory("Broken", "{ not json"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "Cannot parse 'Broken' in scenes"));
}

TEST_F(SceneTest, MalformedShapesAndTemplateCyclesAreRefused) {
  LogCapture log;
  // The template contains itself, so expanding it would not end; a limit on depth stops it and
  // Instantiate returns null.
  ASSERT_TRUE(TemplateLibrary().RegisterFromMemory("Loop", R"({"Objects": [ {"Template": "Loop"} ]})"));
  // Instantiate hands back a single object, so a template with two roots is refused.
  ASSERT_TRUE(TemplateLibrary().RegisterFromMemory("Two", R"({"Objects": [ {}, {} ]})"));
  EXPECT_EQ(Instantiate("Loop"), nullptr);
  EXPECT_TRUE(log.Has(LogLevel::Error, "Templates nested too deep at 'Loop' in 'Loop'"));
  EXPECT_EQ(Instantiate("Two"), nullptr);
  EXPECT_TRUE(log.Has(LogLevel::Error, "Template 'Two' must have exactly one root object"));

  // A document with one fault and the message expected for it.
  struct Case {
    const char* Json;
    const char* Error;
  };
  const Case cases[] = {
      {R"({"Objects": 5})", "No Objects list in 'Case'"},
      {R"({"Objects": [ {"Components": 3} ]})", "Bad Components in 'Case'"},
      {R"({"Objects": [ {"Components": [ {"Fields": {}} ]} ]})", "Component without a type in 'Case'"},
      {R"({"Objects": [ {"Components": [ {"Type": "Turret", "Fields": 1} ]} ]})",
       "Bad Fields of component 'Turret' in 'Case'"},
      {R"({"Objects": [ {"Children": {}} ]})", "Bad Children in 'Case'"},
      {R"({"Objects": [ {"Id": 1}, {"Id": 1} ]})", "Duplicate id 1 in 'Case'"},
      {R"({"Objects": [ {"Position": [1]} ]})", "Bad Position in 'Case'"},
      // A reference to a component of another type does not bind.
      {R"({"Objects": [ {"Components": [ {"Type": "Spawner", "Id": 1},
                                         {"Type": "Turret", "Fields": {"Self": {"Ref": 1}}} ]} ]})",
       "Bad value for field 'Self' of component 'Turret'"},
  };
  for (const Case& c : cases) {
    // Without this, a message left by an earlier case could satisfy the check below.
    log.Clear();
    // True even where Objects is not a list: the result tells that the text was parsed, not that
    // its content was good.
    EXPECT_TRUE(SceneManager::LoadSceneFromMemory("Case", c.Json)) << c.Json;
    EXPECT_TRUE(log.Has(LogLevel::Error, c.Error)) << c.Json;
  }
}

TEST_F(SceneTest, AddComponentByName) {
  LogCapture log;
  GameObject* go = GameObject::Create("A");
  // Creation by name returns the base type, so the cast checks that the right class was made.
  EXPECT_NE(dynamic_cast<Turret*>(go->AddComponent("Turret")), nullptr);
  EXPECT_EQ(go->AddComponent("Nope"), nullptr);
  EXPECT_TRUE(log.Has(LogLevel::Error, "Unknown component type 'Nope'"));
}
