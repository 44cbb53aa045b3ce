// Pickups: who takes an item, one take per step, and placed pickups that
// come back after a delay with their countdown label.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Instantiate.h"
#include "engine/render/RenderHook.h"
#include "engine/render/TextRenderer.h"
#include "game/battle/PickupParent.h"
#include "tests/game/battle/EnvironmentTestFixture.h"

namespace game {
namespace {

using test::ArenaTest;

// Drives PickupItem and PickupParent through stepped frames: a test puts an item down, moves a
// hero onto it by setting its position, and lets the next frames report the touch. The item's
// event tells that it was taken and the hero's event tells by whom, so the tests listen to either
// or both. Placed items come from an in-memory template, because the links between parent, item
// and timer have to be set before creation. The last test instantiates template files from the
// source tree and skips itself when the environment does not say where that is.
class PickupTest : public ArenaTest {
 protected:
  void SetUp() override {
    ArenaTest::SetUp();
    MakePools({std::string(PickupItem::kDestroyXPVFX)});
  }
  // Counts the takes of an item, and which hero took it.
  struct Takes {
    int Count = 0;
    std::vector<int> Heroes;
  };
  static void Watch(PickupItem* item, Parts& hero, Takes& takes) {
    item->EventOnPickUp.Add([&takes](PickupItem&) { ++takes.Count; });
    hero.H->OnItemPickup.Add([&takes, id = hero.H->PlayerID()](PickupItem&) { takes.Heroes.push_back(id); });
  }
};

TEST_F(PickupTest, OnlyAHeroBodyTakesAnItem) {
  PickupItem* item = MakeItem({0, 0}, "HHeal");
  Takes takes;
  item->EventOnPickUp.Add([&takes](PickupItem&) { ++takes.Count; });
  // A bullet and another pickup touch it: nothing.
  engine::GameObject* bullet = engine::GameObject::Create("Bullet");
  // The bullet gets no position of its own, so it stays at its creation point, on top of the item
  // at the origin.
  bullet->AddComponent<engine::CircleCollider2D>()->SetRadius(0.5f);
  bullet->AddComponent<test::RecordingBullet>();
  MakeItem({0.8f, 0}, "HXP", "Other");
  Frames(2);
  EXPECT_EQ(takes.Count, 0);

  Parts hero = Started(3, {5, 0});
  std::vector<std::string> seen;
  hero.H->OnItemPickup.Add([&seen](PickupItem& i) { seen.push_back(i.BoostImplUID); });
  // One frame with the hero still five units away, so that the move below is an entry and not an
  // overlap that was there from the start.
  Frames(1);
  hero.Go()->GetTransform().SetPosition({-0.6f, 0, 0});
  // The hero stands on the item for two frames and the count stays at 1: staying in contact is not
  // a second take.
  Frames(2);
  EXPECT_EQ(takes.Count, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"HHeal"}));
  EXPECT_TRUE(item->GetGameObject().ActiveSelf()) << "the item never hides itself";
}

TEST_F(PickupTest, TwoHeroesInOneStepOnlyTheFirstTakesIt) {
  PickupItem* item = MakeItem({0, 0}, "HHeal");
  Parts first = Started(1, {10, 0});
  Parts second = Started(2, {-10, 0});
  Takes takes;
  item->EventOnPickUp.Add([&takes](PickupItem&) { ++takes.Count; });
  std::vector<int> takers;
  for (Parts* p : {&first, &second})
    p->H->OnItemPickup.Add([&takers, id = p->H->PlayerID()](PickupItem&) { takers.push_back(id); });
  Frames(1);
  first.Go()->GetTransform().SetPosition({0.6f, 0, 0});
  second.Go()->GetTransform().SetPosition({-0.6f, 0, 0});
  // A single frame after both moves puts both entries into the same step. The item must then
  // settle on one taker.
  Frames(1);
  EXPECT_EQ(takes.Count, 1);
  // Which of the two gets it is left open; the test asks just that one hero's event fired.
  ASSERT_EQ(takers.size(), 1u);
  // Leaving and coming back later is a new take.
  first.Go()->GetTransform().SetPosition({10, 0, 0});
  Frames(1);
  first.Go()->GetTransform().SetPosition({0.6f, 0, 0});
  Frames(1);
  // The second hero has stood at -0.6 all along and adds nothing, so the rise from 1 to 2 comes
  // from the first hero's new entry.
  EXPECT_EQ(takes.Count, 2);
}

// A placed item under a parent with a countdown label, loaded as a scene
// file sets it up (fields before creation).
struct Placed {
  PickupParent* Parent = nullptr;
  PickupItem* Item = nullptr;
  PickupReactivationTimer* Timer = nullptr;
  engine::TextRenderer* Label = nullptr;
};

// Builds the tree under a fresh name per call, instantiates it and drops the template again; the
// instance lives on without it. The delay is pasted into the JSON as a number, so 3.0f becomes
// 3.000000. If instantiation fails, the four pointers stay null, which is why the tests assert on
// Label first.
Placed MakePlaced(float reactivateIn) {
  static int n = 0;
  const std::string name = "PlacedPickup" + std::to_string(++n);
  engine::RegisterRenderComponents();
  engine::TemplateLibrary().RegisterFromMemory(name, R"({"Objects": [
    {"Id": 1, "Name": "Parent", "Components": [{"Type": "PickupParent",
       "Fields": {"Item": {"Ref": 11}, "Timer": {"Ref": 12}, "ReactivateIn": )" + std::to_string(reactivateIn) + R"(}}],
     "Children": [
       {"Id": 2, "Name": "Item", "Components": [{"Type": "CircleCollider2D", "Fields": {"Radius": 0.5}},
          {"Type": "PickupItem", "Id": 11, "Fields": {"BoostImplUID": "HXP", "Vals": [0, 2]}}]},
       {"Id": 3, "Name": "Timer", "Active": false, "Components": [{"Type": "TextRenderer", "Id": 13},
          {"Type": "PickupReactivationTimer", "Id": 12, "Fields": {"TimerLabel": {"Ref": 13}}}]}]}
  ]})");
  engine::GameObject* go = engine::Instantiate(name);
  engine::TemplateLibrary().UnregisterFromMemory(name);
  Placed p;
  if (!go) return p;
  p.Parent = go->GetComponent<PickupParent>();
  p.Item = go->GetComponentInChildren<PickupItem>(true);
  // The argument true includes inactive objects. The timer's object is created inactive, so a
  // plain search would miss both it and its label.
  p.Timer = go->GetComponentInChildren<PickupReactivationTimer>(true);
  p.Label = go->GetComponentInChildren<engine::TextRenderer>(true);
  return p;
}

TEST_F(PickupTest, PlacedItemComesBackAfterItsDelayCountingDown) {
  Placed p = MakePlaced(3.0f);
  ASSERT_NE(p.Label, nullptr);
  Parts hero = Started(1, {10, 0});
  Frames(1);
  hero.Go()->GetTransform().SetPosition({0.5f, 0, 0});
  Frames(1);
  ASSERT_FALSE(p.Item->GetGameObject().ActiveSelf());
  EXPECT_EQ(Played(PickupItem::kDestroyXPVFX), 1) << "an orb that goes away plays its effect";
  // The hero has to leave, or the item would be taken again as soon as it returned and the counts
  // below would be off.
  hero.Go()->GetTransform().SetPosition({10, 0, 0});

  std::vector<std::string> labels;
  std::string last;
  int hiddenAt = -1, backAt = -1;
  for (int f = 0; f < 300; ++f) {
    // Notes a text just when it differs from the last one and the timer is shown, so 300 frames
    // shrink to one entry per number.
    if (p.Timer->GetGameObject().ActiveSelf() && p.Label->Text != last) labels.push_back(last = p.Label->Text);
    // Both indices keep the first frame on which the change was seen; -1 means not yet.
    if (hiddenAt < 0 && !p.Timer->GetGameObject().ActiveSelf()) hiddenAt = f;
    if (backAt < 0 && p.Item->GetGameObject().ActiveSelf()) backAt = f;
    Frames(1);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"3", "2", "1"}));
  EXPECT_NEAR(hiddenAt, 180, 3) << "about a second after showing 1";
  // 180 frames are the 3 seconds of ReactivateIn at 60 frames a second, so the item returns as the
  // label goes.
  EXPECT_NEAR(backAt, 180, 3);
  EXPECT_EQ(Played(PickupItem::kDestroyXPVFX), 2) << "and plays it again when it comes back";
}

TEST_F(PickupTest, NoDelayMeansTakenForGoodAndTheTimerHidesAtOnce) {
  Placed p = MakePlaced(-1.0f);
  ASSERT_NE(p.Label, nullptr);
  // Raises the item's event directly. The parent reacts to that event, so no hero or collision is
  // needed here.
  p.Item->EventOnPickUp.Invoke(*p.Item);
  EXPECT_FALSE(p.Item->GetGameObject().ActiveSelf());
  Frames(2);
  EXPECT_FALSE(p.Timer->GetGameObject().ActiveSelf()) << "its first step hides it";
  Frames(300);
  EXPECT_FALSE(p.Item->GetGameObject().ActiveSelf());
}

TEST_F(PickupTest, AParentWithoutItsItemSwitchesItselfOff) {
  // No frame is stepped before the check: the switch-off happens while the component is being
  // added.
  auto* parent = engine::GameObject::Create("Parent")->AddComponent<PickupParent>();
  EXPECT_FALSE(parent->GetGameObject().ActiveSelf());
}

TEST_F(PickupTest, HidingTheOrbContainerPlaysTheEffectAtEveryShownOrb) {
  engine::GameObject* container = engine::GameObject::Create("Orbs");
  std::vector<PickupItem*> orbs;
  for (int i = 0; i < 3; ++i) {
    orbs.push_back(MakeItem({static_cast<float>(i) * 3, 0}, "HXP"));
    orbs.back()->GetTransform().SetParent(&container->GetTransform());
  }
  PickupItem* heal = MakeItem({9, 0}, "HHeal");
  heal->GetTransform().SetParent(&container->GetTransform());
  // Hiding one orb by itself plays its effect once. The container then finds two orbs still shown,
  // so the total is 1 + 2 = 3 and the hidden orb is not counted twice.
  orbs[1]->GetGameObject().SetActive(false);
  ASSERT_EQ(Played(PickupItem::kDestroyXPVFX), 1);
  container->SetActive(false);
  EXPECT_EQ(Played(PickupItem::kDestroyXPVFX), 3) << "two more shown orbs; the portion plays none";
}

// The shipped pickup templates carry the parts and codes the arena reads.
TEST_F(PickupTest, ShippedTemplatesHaveTheirParts) {
  const char* root = std::getenv("GAME_SOURCE_DIR");
  if (!root) GTEST_SKIP() << "run through ctest (GAME_SOURCE_DIR)";
  engine::RegisterRenderComponents();
  struct Case {
    const char* Path;
    const char* Code;  // the item's code, or empty for none
    bool bPooled;
  };
  for (const Case& c : {Case{"general/templates/HealthPortion.json", "HHeal", true},
                        Case{"general/templates/ExperienceOrb.json", "HXP", false},
                        Case{"general/templates/VFX_DestroyXPPickup.json", "", true},
                        Case{"general/templates/PickupParent.json", "HHeal", false},
                        Case{"battlefields/templates/DamageZone.json", "", false}}) {
    std::ifstream in(std::string(root) + "/content/bundles/" + c.Path);
    ASSERT_TRUE(in) << c.Path;
    std::stringstream text;
    text << in.rdbuf();
    engine::TemplateLibrary().RegisterFromMemory("Shipped", text.str());
    engine::GameObject* go = engine::Instantiate("Shipped");
    engine::TemplateLibrary().UnregisterFromMemory("Shipped");
    ASSERT_NE(go, nullptr) << c.Path;
    const PickupItem* item = go->GetComponentInChildren<PickupItem>(true);
    // An object without an item reads as an empty code, so one comparison covers both a wrong code
    // and an item that should not be there.
    EXPECT_EQ(item ? item->BoostImplUID : "", c.Code) << c.Path;
    EXPECT_EQ(go->GetComponent<PoolObject>() != nullptr, c.bPooled) << c.Path;
    if (const PickupParent* parent = go->GetComponent<PickupParent>()) {
      EXPECT_TRUE(parent->Item && parent->Timer) << c.Path;
      EXPECT_TRUE(go->ActiveSelf()) << "a parent with its item stays on";
    }
    if (const BrawlDamageZone* zone = go->GetComponent<BrawlDamageZone>()) {
      EXPECT_GT(zone->InitialColliderRadius, 0.0f) << c.Path;
    }
  }
}

}  // namespace
}  // namespace game
