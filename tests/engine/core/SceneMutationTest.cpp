// Scene documents with values of the wrong shape in random places must load
// what they can and never crash (run under the sanitizers).
#include <nlohmann/json.hpp>

#include "EngineFixture.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"

using namespace engine;
using nlohmann::json;

namespace {
// Has handles to objects and components, lists, a vector and text, so that mutations reach many
// kinds of field reader.
class Linker : public Component {
 public:
  Handle<GameObject> Target;
  Handle<Linker> Peer;
  std::vector<Color> Colors;
  std::vector<Handle<GameObject>> Many;
  Vec3 Offset;
  std::string Label;
  template <class A>
  void Reflect(A& a) {
    a.Field("Target", Target);
    a.Field("Peer", Peer);
    a.Field("Colors", Colors);
    a.Field("Many", Many);
    a.Field("Offset", Offset);
    a.Field("Label", Label);
  }
};

// Components 2 and 4 point at each other through Peer, and child C comes from the template Pair,
// so the seed covers a cycle of references and a nested template.
const char* kSeed = R"({
  "Objects": [
    { "Id": 1, "Name": "A", "Layer": 2, "Position": [1, 2], "Scale": [1, 1],
      "Components": [ { "Type": "Linker", "Id": 2,
                        "Fields": { "Target": {"Ref": 3}, "Peer": {"Ref": 4}, "Colors": [[1, 0, 0], "#00ff00"],
                                    "Many": [{"Ref": 1}, {"Ref": 3}], "Offset": [0, 0, 1], "Label": "a" } } ],
      "Children": [ { "Id": 3, "Name": "B", "Active": false,
                      "Components": [ { "Type": "Linker", "Id": 4, "Fields": { "Peer": {"Ref": 2} } } ] },
                    { "Template": "Pair", "Name": "C" } ] }
  ]
})";

// Ids here are the template's own: they repeat 1 and 2 from the scene without a clash.
const char* kPair = R"({"Objects": [ {"Id": 1, "Components": [ {"Type": "Linker", "Fields": {"Target": {"Ref": 2}}} ],
                                      "Children": [ {"Id": 2, "Name": "Inner"} ]} ]})";

// The upper bound of Range is left out, so 8 falls to default. Refs run from 0 to 5: the unchanged
// seed has 1 to 4, so 0 and 5 lead nowhere.
json RandomValue(Random& r) {
  switch (r.Range(0, 9)) {
    case 0: return 5;
    case 1: return -1.5;
    case 2: return "x";
    case 3: return true;
    case 4: return nullptr;
    case 5: return json::array();
    case 6: return json::object();
    case 7: return json{{"Ref", r.Range(0, 6)}};
    default: return json::array({1, "y"});
  }
}

// Gives each child an 8% chance of being replaced and otherwise goes down into it. The root keeps
// its own type, and a replacement is not mutated further. Assigning in place keeps the container's
// size, so the loops stay valid.
void Mutate(json& node, Random& r) {
  if (node.is_object()) {
    for (auto& [key, value] : node.items()) {
      if (r.Chance(0.08f))
        value = RandomValue(r);
      else
        Mutate(value, r);
    }
  } else if (node.is_array()) {
    for (auto& value : node) {
      if (r.Chance(0.08f))
        value = RandomValue(r);
      else
        Mutate(value, r);
    }
  }
}
}  // namespace

ENGINE_REGISTER_COMPONENT(Linker)

using SceneMutationTest = EngineTest;

TEST_F(SceneMutationTest, WrongShapesAnywhereNeverCrash) {
  LogCapture quiet;
  ASSERT_TRUE(TemplateLibrary().RegisterFromMemory("Pair", kPair));
  const json seed = json::parse(kSeed);
  ASSERT_TRUE(SceneManager::LoadSceneFromMemory("Mutant", kSeed));
  EXPECT_EQ(quiet.CountLevel(LogLevel::Error), 0);  // the seed itself is clean
  // Fixed seed, so the 300 documents are the same in each run.
  Random r(1234);
  for (int i = 0; i < 300; ++i) {
    json doc = seed;
    Mutate(doc, r);
    SceneManager::LoadSceneFromMemory("Mutant", doc.dump());
    Loop::Step(0.02f);
    for (Linker* l : FindObjectsOfType<Linker>(true)) {
      // Comparing the size is a way to read through the handle: a stale one would touch freed
      // memory.
      if (l->Peer) EXPECT_NE(l->Peer->Label.size(), 999u);  // references resolve to live objects
      for (auto& h : l->Many)
        if (h) EXPECT_TRUE(h->IsAlive());
    }
  }
  TemplateLibrary().UnregisterFromMemory("Pair");
  SceneLibrary().UnregisterFromMemory("Mutant");
}
