// Trigger contacts inside the frame loop: which pairs meet, the order of
// delivery, exits and enters around disabling, and callbacks that change the
// scene while contacts are being delivered.
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

namespace engine {
namespace {

using namespace physicstest;
using Lines = std::vector<std::string>;

class Contacts : public PhysicsTest {
 protected:
  // The test table: walls stop bullets, bullets and sight meet bodies.
  static void BattleTable() {
    for (int a = 0; a < Physics2D::kLayerCount; ++a)
      for (int b = 0; b < Physics2D::kLayerCount; ++b) Physics2D::SetLayerCollision(a, b, false);
    Physics2D::SetLayerCollision(kWall, kBullet, true);
    Physics2D::SetLayerCollision(kBody, kBullet, true);
    Physics2D::SetLayerCollision(kBody, kSight, true);
    Physics2D::SetLayerCollision(kWall, kWall, true);
  }
};

TEST_F(Contacts, LayerTableBodiesAndIgnoredPairsDecideWhoMeets) {
  enum class Link { Apart, SameBody, Ignored };
  struct Case {
    const char* What;
    int LayerA, LayerB;
    bool bStaticA;
    Link How;
    bool bMeet;
  };
  const Case cases[] = {
      {"body meets bullet", kBody, kBullet, false, Link::Apart, true},
      {"the table is symmetric", kBullet, kBody, false, Link::Apart, true},
      {"a static wall meets a bullet", kWall, kBullet, true, Link::Apart, true},
      {"bullets never meet bullets", kBullet, kBullet, false, Link::Apart, false},
      {"bodies pass walls", kBody, kWall, false, Link::Apart, false},
      {"sight meets another hero's body", kSight, kBody, false, Link::Apart, true},
      {"one hero's sight never meets its own body", kSight, kBody, false, Link::SameBody, false},
      {"an ignored pair never meets", kBody, kBullet, false, Link::Ignored, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    SetUp();
    BattleTable();
    GameObject* parentA = nullptr;
    GameObject* parentB = nullptr;
    if (c.How == Link::SameBody) {
      parentA = parentB = Object("Hero", {0, 0}, 0);
      parentA->AddComponent<Rigidbody2D>()->SetBodyType(BodyType2D::Kinematic);
    }
    Collider2D* a = Circle("A", {0, 0}, 1.0f, c.LayerA, parentA);
    if (c.bStaticA) a->GetGameObject().AddComponent<Rigidbody2D>()->SetBodyType(BodyType2D::Static);
    Collider2D* b = Circle("B", {0.5f, 0}, 1.0f, c.LayerB, parentB);
    if (c.How == Link::Ignored) Physics2D::IgnoreCollision(*a, *b);
    Frame();
    EXPECT_EQ(Physics2D::IsTouching(*a, *b), c.bMeet);
    EXPECT_EQ(Take(), c.bMeet ? (Lines{"A +B", "B +A"}) : Lines{});
  }
}

TEST_F(Contacts, StaticCollidersNeverMeetAndStayWhereTheyWerePlaced) {
  BattleTable();
  Collider2D* w1 = Wall("W1", {0, 0}, {2, 2}, 0.0f, true);
  Wall("W2", {0.5f, 0}, {2, 2}, 0.0f, true);
  Frame();
  EXPECT_EQ(Take(), Lines{});

  Collider2D* bullet = Circle("Bullet", {5, 0}, 0.25f, kBullet);
  Move(w1, {5, 0});  // a static collider does not follow...
  Frame();
  EXPECT_EQ(Take(), Lines{});
  w1->SyncTransform();  // ...until asked to
  Frame();
  EXPECT_EQ(Take(), (Lines{"W1 +Bullet", "Bullet +W1"}));
  (void)bullet;
}

TEST_F(Contacts, EntersAndExitsFollowMovementInCreationOrder) {
  Collider2D* a = Circle("A", {0, 0}, 1.0f, kBody);
  Collider2D* b = Circle("B", {10, 0}, 1.0f, kBody);
  Collider2D* c = Circle("C", {0.5f, 0}, 1.0f, kBody);
  Frame();
  EXPECT_EQ(Take(), (Lines{"A +C", "C +A"}));
  Move(b, {1, 0});  // B now overlaps A and C: pairs (A,B) then (B,C)
  Frame();
  EXPECT_EQ(Take(), (Lines{"A +B", "B +A", "B +C", "C +B"}));
  Move(a, {-20, 0});  // exits of one step come before its enters
  Move(c, {30, 0});
  Frame();
  EXPECT_EQ(Take(), (Lines{"A -B", "B -A", "A -C", "C -A", "B -C", "C -B"}));
  Frame();
  EXPECT_EQ(Take(), Lines{});
}

TEST_F(Contacts, LeavingRaisesExitsAndComingBackRaisesEnters) {
  struct Case {
    const char* What;
    std::function<void(Collider2D& a, GameObject& parent)> Leave, Return;
    Lines Exits;  // what the frame after leaving delivers
  };
  const Case cases[] = {
      {"collider disabled: both objects hear it",
       [](Collider2D& a, GameObject&) { a.SetEnabled(false); },
       [](Collider2D& a, GameObject&) { a.SetEnabled(true); },
       {"A -B", "B -A"}},
      {"object deactivated: only the other hears it",
       [](Collider2D& a, GameObject&) { a.GetGameObject().SetActive(false); },
       [](Collider2D& a, GameObject&) { a.GetGameObject().SetActive(true); },
       {"B -A"}},
      {"parent deactivated",
       [](Collider2D&, GameObject& parent) { parent.SetActive(false); },
       [](Collider2D&, GameObject& parent) { parent.SetActive(true); },
       {"B -A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    SetUp();
    GameObject* parent = Object("Parent", {0, 0}, 0);
    Collider2D* a = Circle("A", {0, 0}, 1.0f, kBody, parent);
    Collider2D* b = Circle("B", {0.5f, 0}, 1.0f, kBody);
    Frame();
    ASSERT_EQ(Take(), (Lines{"A +B", "B +A"}));
    c.Leave(*a, *parent);
    EXPECT_FALSE(Physics2D::IsTouching(*a, *b));
    Frame();
    EXPECT_EQ(Take(), c.Exits);
    Frame();
    EXPECT_EQ(Take(), Lines{});
    c.Return(*a, *parent);
    Frame();
    EXPECT_EQ(Take(), (Lines{"A +B", "B +A"}));
  }
}

TEST_F(Contacts, ALeavingCollidersExitsComeInContactOrderWhateverOrderItsPairsWereFoundIn) {
  BattleTable();
  Collider2D* b1 = Circle("B1", {0, 0}, 0.5f, kBody);
  Collider2D* sight = Circle("S", {50, 0}, 4.0f, kSight);  // older than B2 and B3
  Circle("B2", {1, 0}, 0.5f, kBody);
  Circle("B3", {2, 0}, 0.5f, kBody);
  Frame();
  b1->SetEnabled(false);  // B1 rejoins behind B3 and B2 in the bodies' list
  Frame();
  b1->SetEnabled(true);
  Frame();
  Take();
  Move(sight, {1, 0});  // finds B3, B2, B1 in that order
  Frame();
  EXPECT_EQ(Take(), (Lines{"B1 +S", "S +B1", "S +B2", "B2 +S", "S +B3", "B3 +S"}));
  sight->SetEnabled(false);
  Frame();
  EXPECT_EQ(Take(), (Lines{"B1 -S", "S -B1", "S -B2", "B2 -S", "S -B3", "B3 -S"}));
}

TEST_F(Contacts, DisablingAndEnablingBetweenStepsRaisesNothing) {
  Collider2D* a = Circle("A", {0, 0}, 1.0f, kBody);
  Circle("B", {0.5f, 0}, 1.0f, kBody);
  a->SetEnabled(false);  // never took part
  a->SetEnabled(true);
  Frame();
  EXPECT_EQ(Take(), (Lines{"A +B", "B +A"}));
}

TEST_F(Contacts, DestroyedColliderIsExitedByTheOthersWhileStillInMemory) {
  Collider2D* a = Circle("A", {0, 0}, 1.0f, kBody);
  Collider2D* b = Circle("B", {0.5f, 0}, 1.0f, kBody);
  Frame();
  Take();
  bool bOtherAlive = true;
  a->GetGameObject().GetComponent<Journal>()->Then = [](Collider2D&, bool) { ADD_FAILURE() << "A is dead"; };
  b->GetGameObject().GetComponent<Journal>()->Then = [&](Collider2D& other, bool) { bOtherAlive = other.IsAlive(); };
  Destroy(&a->GetGameObject());
  Frame();
  EXPECT_EQ(Take(), Lines{"B -A"});
  EXPECT_FALSE(bOtherAlive);
}

TEST_F(Contacts, DestroyedInUpdateIsExitedAtTheEndOfThatFrame) {
  // A frame whose fixed step came before the destruction still delivers the
  // exit before the memory goes.
  struct Killer : Component {
    Handle<GameObject> Victim;
    void Update() override {
      if (GameObject* v = Victim.Get()) Destroy(v);
    }
  };
  Collider2D* a = Circle("A", {0, 0}, 1.0f, kBody);
  Circle("B", {0.5f, 0}, 1.0f, kBody);
  Frame();
  Take();
  GameObject::Create("Killer")->AddComponent<Killer>()->Victim = &a->GetGameObject();
  Frame();
  EXPECT_EQ(Take(), Lines{"B -A"});
}

TEST_F(Contacts, DeactivationInsideACallbackDropsThatObjectsRemainingContacts) {
  Collider2D* a = Circle("A", {0, 0}, 1.0f, kBody);
  Circle("B", {0.2f, 0}, 1.0f, kBody);
  Collider2D* c = Circle("C", {0.4f, 0}, 1.0f, kBody);
  a->GetGameObject().GetComponent<Journal>()->Then = [c](Collider2D& other, bool bEnter) {
    if (bEnter && other.GetGameObject().Name() == "B") c->GetGameObject().SetActive(false);
  };
  Frame();
  // (A,C) and (B,C) never began: no enters, and so no exits for them.
  EXPECT_EQ(Take(), (Lines{"A +B", "B +A"}));
  Frame();
  EXPECT_EQ(Take(), Lines{});
  c->GetGameObject().SetActive(true);
  Frame();
  EXPECT_EQ(Take(), (Lines{"A +C", "C +A", "B +C", "C +B"}));
}

TEST_F(Contacts, ListenerDeactivatingItselfHearsNoMore) {
  Collider2D* a = Circle("A", {0, 0}, 1.0f, kBody);
  Circle("B", {0.2f, 0}, 1.0f, kBody);
  Circle("C", {0.4f, 0}, 1.0f, kBody);
  a->GetGameObject().GetComponent<Journal>()->Then = [a](Collider2D&, bool) { a->GetGameObject().SetActive(false); };
  Frame();
  // B never hears A (A left before B's turn); B and C meet as usual.
  EXPECT_EQ(Take(), (Lines{"A +B", "B +C", "C +B"}));
  a->GetGameObject().SetActive(true);
  a->GetGameObject().GetComponent<Journal>()->Then = nullptr;
  Frame();
  EXPECT_EQ(Take(), (Lines{"A +B", "B +A", "A +C", "C +A"}));
}

TEST_F(Contacts, DestroyInsideACallbackExitsInTheSamePass) {
  Collider2D* a = Circle("A", {0, 0}, 1.0f, kBody);
  Collider2D* b = Circle("B", {0.2f, 0}, 1.0f, kBody);
  Circle("C", {0.4f, 0}, 1.0f, kBody);
  a->GetGameObject().GetComponent<Journal>()->Then = [b](Collider2D& other, bool bEnter) {
    if (bEnter && &other == b) Destroy(&b->GetGameObject());
  };
  Frame();
  // A heard B enter, so it hears B leave; B and C never met.
  EXPECT_EQ(Take(), (Lines{"A +B", "A +C", "C +A", "A -B"}));
  Frame();
  EXPECT_EQ(Take(), Lines{});
  EXPECT_EQ(Physics2D::ColliderCount(), 2);
}

TEST_F(Contacts, ACollidersMemoryFreedInACallbackDropsItsWaitingContacts) {
  // C (or A itself, in its own callback) is freed at once while its
  // contacts wait in the delivery: its enters not yet heard, or the exits it
  // left; none reaches anyone, and nothing reads the freed memory (the
  // sanitizer build watches).
  struct Case {
    const char* What;
    bool bOnExit;  // free when A hears B leave, else when A hears B enter
    bool bSelf;    // A frees itself, else C
    Lines Heard;   // the frame that frees it
  };
  const Case cases[] = {
      {"enters waiting", false, false, {"A +B", "B +A"}},
      {"exits waiting", true, false, {"A -B", "B -A"}},
      {"the listener's own enters waiting", false, true, {"A +B", "B +C", "C +B"}},
      {"the listener's own exits waiting", true, true, {"A -B", "B -C", "C -B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    SetUp();
    Collider2D* a = Circle("A", {0, 0}, 1.0f, kBody);
    Collider2D* b = Circle("B", {0.2f, 0}, 1.0f, kBody);
    Collider2D* c3 = Circle("C", {0.4f, 0}, 1.0f, kBody);
    Collider2D* victim = c.bSelf ? a : c3;
    if (c.bOnExit) {
      Frame();
      Take();
      Move(b, {-3.0f, 0});
    }
    a->GetGameObject().GetComponent<Journal>()->Then = [&, bOnExit = c.bOnExit](Collider2D& other, bool bEnter) {
      if (victim && &other == b && bEnter != bOnExit) {
        // Last: freeing A frees this closure too.
        GameObject* go = &victim->GetGameObject();
        victim = nullptr;
        DestroyImmediate(go);
      }
    };
    Frame();
    EXPECT_EQ(Take(), c.Heard);
    EXPECT_EQ(Physics2D::ColliderCount(), 2);
    Frame();
    EXPECT_EQ(Take(), Lines{});
  }
}

TEST_F(Contacts, ListenersAreFoundAgainWhenTheObjectsComponentsChange) {
  Collider2D* a = Circle("A", {0, 0}, 1.0f, kBody, nullptr, /*bListen=*/false);
  Collider2D* b = Circle("B", {0.5f, 0}, 1.0f, kBody, nullptr, false);
  Frame();
  EXPECT_EQ(Take(), Lines{});
  Journal* late = a->GetGameObject().AddComponent<Journal>();
  Move(b, {10, 0});
  Frame();
  EXPECT_EQ(Take(), Lines{"A -B"});
  late->SetEnabled(false);  // a disabled listener hears nothing
  Move(b, {0.5f, 0});
  Frame();
  EXPECT_EQ(Take(), Lines{});
  Destroy(late);
  Frame();
  late = a->GetGameObject().AddComponent<Journal>();
  Move(b, {10, 0});
  Frame();
  EXPECT_EQ(Take(), Lines{"A -B"});
}

TEST_F(Contacts, ChangesToTheTableBodiesAndIgnoresApplyAtTheNextStep) {
  Collider2D* a = Circle("A", {0, 0}, 1.0f, kBody);
  Collider2D* b = Circle("B", {0.5f, 0}, 1.0f, kBullet);
  Physics2D::SetLayerCollision(kBody, kWall, false);
  Frame();
  ASSERT_EQ(Take(), (Lines{"A +B", "B +A"}));

  Physics2D::SetLayerCollision(kBody, kBullet, false);
  Frame();
  EXPECT_EQ(Take(), (Lines{"A -B", "B -A"}));
  Physics2D::SetLayerCollision(kBody, kBullet, true);
  Frame();
  EXPECT_EQ(Take(), (Lines{"A +B", "B +A"}));

  Physics2D::IgnoreCollision(*a, *b);
  Frame();
  EXPECT_EQ(Take(), (Lines{"A -B", "B -A"}));
  Physics2D::IgnoreCollision(*a, *b, false);
  Frame();
  EXPECT_EQ(Take(), (Lines{"A +B", "B +A"}));

  // Put under one body (a body added above both), they part.
  GameObject* hero = Object("Hero", {0, 0}, 0);
  a->GetTransform().SetParent(&hero->GetTransform());
  b->GetTransform().SetParent(&hero->GetTransform());
  hero->AddComponent<Rigidbody2D>();
  Frame();
  EXPECT_EQ(Take(), (Lines{"A -B", "B -A"}));

  // A layer change of a moving collider is read at the step.
  Destroy(hero->GetComponent<Rigidbody2D>());
  b->GetGameObject().SetLayer(kWall);
  Frame();
  EXPECT_EQ(Take(), Lines{});
  b->GetGameObject().SetLayer(kBullet);
  Frame();
  EXPECT_EQ(Take(), (Lines{"A +B", "B +A"}));
}

TEST_F(Contacts, ALayerChangeAloneEndsAndBeginsContacts) {
  // Nothing else changes (no body, table or ignore), so only the layer can
  // end the pair: a moving collider reads it at the step, a static one when
  // synced.
  for (const bool bStatic : {false, true}) {
    SCOPED_TRACE(bStatic ? "static" : "moving");
    SetUp();
    BattleTable();
    Collider2D* body = Circle("Body", {0, 0}, 1.0f, kBody);
    Collider2D* bullet = Circle("Bullet", {0.5f, 0}, 1.0f, kBullet);
    if (bStatic) bullet->GetGameObject().AddComponent<Rigidbody2D>()->SetBodyType(BodyType2D::Static);
    Frame();
    ASSERT_EQ(Take(), (Lines{"Body +Bullet", "Bullet +Body"}));
    bullet->GetGameObject().SetLayer(kSight);  // sight meets bodies: the contact stays
    if (bStatic) bullet->SyncTransform();
    Frame();
    EXPECT_EQ(Take(), Lines{});
    bullet->GetGameObject().SetLayer(kWall);  // walls do not meet bodies
    if (bStatic) bullet->SyncTransform();
    Frame();
    EXPECT_EQ(Take(), (Lines{"Body -Bullet", "Bullet -Body"}));
    EXPECT_FALSE(Physics2D::IsTouching(*body, *bullet));
    bullet->GetGameObject().SetLayer(kBullet);
    if (bStatic) bullet->SyncTransform();
    Frame();
    EXPECT_EQ(Take(), (Lines{"Body +Bullet", "Bullet +Body"}));
  }
}

TEST_F(Contacts, KinematicBodyWithEverythingFrozenTurnsStaticAndKeepsItsContacts) {
  Collider2D* wall = Circle("Wall", {0, 0}, 1.0f, kWall);
  auto* rb = wall->GetGameObject().AddComponent<Rigidbody2D>();
  Circle("Bullet", {0.5f, 0}, 0.25f, kBullet);
  Frame();
  ASSERT_EQ(Take(), (Lines{"Wall +Bullet", "Bullet +Wall"}));
  rb->SetBodyType(BodyType2D::Kinematic);
  rb->SetConstraints(kFreezeAll);
  Frame();
  EXPECT_EQ(Take(), Lines{});
  Move(wall, {5, 0});  // static now: not followed
  Frame();
  EXPECT_EQ(Take(), Lines{});
  EXPECT_TRUE(Physics2D::IsTouching(*wall, *Physics2D::OverlapCircle({0.5f, 0}, 0.1f, 1u << kBullet)));
}

TEST_F(Contacts, CreepingAndGrowingCirclesMeetAndPartAtTheExactStep) {
  // Pairs far from touching are not tested every step; this drives circles
  // across the boundary in steps far smaller than their gap, by motion, by
  // radius and by scale, and holds every step to the exact rule.
  enum class Drive { Motion, Radius, Scale };
  for (Drive drive : {Drive::Motion, Drive::Radius, Drive::Scale}) {
    SCOPED_TRACE(static_cast<int>(drive));
    SetUp();
    CircleCollider2D* sight = Circle("S", {0, 0}, 5.0f, kSight);
    CircleCollider2D* body = Circle("B", {8, 0}, 0.5f, kBody);
    float x = 8.0f, radius = 5.0f, scale = 1.0f;
    int enters = 0, exits = 0;
    bool bWas = false;
    for (int frame = 0; frame < 2000; ++frame) {
      const float dir = frame < 1000 ? 1.0f : -1.0f;  // in, then out again
      switch (drive) {
        case Drive::Motion:
          x -= dir * 0.004f;
          Move(body, {x, 0});
          break;
        case Drive::Radius:
          radius += dir * 0.003f;
          sight->SetRadius(radius);
          break;
        case Drive::Scale:
          scale += dir * 0.0007f;
          sight->GetTransform().SetLocalScale({scale, scale});
          break;
      }
      Frame();
      const float r = radius * scale + 0.5f;
      const bool bTouch = x * x < r * r;
      ASSERT_EQ(Physics2D::IsTouching(*sight, *body), bTouch) << "frame " << frame;
      if (bTouch != bWas) (bTouch ? enters : exits)++;
      bWas = bTouch;
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(Take(), (Lines{"S +B", "B +S", "S -B", "B -S"}));
  }
}

}  // namespace
}  // namespace engine
