/*
 * Checks how Transform composes poses through a parent tree, how roots and children are ordered,
 * and how changes are signalled to readers that keep results. The tests build GameObjects, change
 * them through the setters and read the outcome back at once; one steps a frame so that a deferred
 * destroy can finish. The later tests compare counters: a version read from a transform, and a
 * static epoch for watched points. Their case tables run in order on the same objects, so each row
 * starts from the state the previous one left.
 */
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "EngineFixture.h"

using namespace engine;

namespace {
// Compares with a tolerance because turned positions carry rounding error. EXPECT_NEAR does not
// stop the test, so every component that is off gets reported.
void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}
}  // namespace

using TransformTest = EngineTest;

TEST_F(TransformTest, WorldValuesComposeDownTheTree) {
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C");
  Transform& p = parent->GetTransform();
  Transform& c = child->GetTransform();
  p.SetLocalPosition({10, 0, 1});
  p.SetLocalRotation(90);
  p.SetLocalScale({2, 2});
  c.SetParent(&p, false);
  // The parent scales (1, 0) to (2, 0), turns it to (0, 2) and adds (10, 0), giving (10, 2). Z is
  // neither scaled nor turned, only added: 1 + 0.5 = 1.5.
  c.SetLocalPosition({1, 0, 0.5f});
  c.SetLocalRotation(45);
  ExpectNear(c.Position(), {10, 2, 1.5f});  // +x of a parent turned 90 degrees is +y
  EXPECT_FLOAT_EQ(c.Rotation(), 135);
  EXPECT_EQ(c.LossyScale(), (Vec2{2, 2}));
  ExpectNear(c.InverseTransformPoint(c.TransformPoint({3, -4, 2})), {3, -4, 2});

  // World setters solve for the local value under the current parent. The target matches the
  // parent in x and y and is 1 lower in z, hence (0, 0, -1); a world rotation of 0 under 90 needs
  // -90.
  c.SetPosition({10, 0, 0});
  ExpectNear(c.LocalPosition(), {0, 0, -1});
  c.SetRotation(0);
  EXPECT_FLOAT_EQ(c.LocalRotation(), -90);
}

TEST_F(TransformTest, ReparentKeepsWorldOrLocal) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  GameObject* x = GameObject::Create("X");
  a->GetTransform().SetLocalPosition({5, 5, 0});
  a->GetTransform().SetLocalRotation(30);
  x->GetTransform().SetLocalPosition({1, 2, 0});

  // With true the world pose stays, so the local values have to change to cancel a's offset and
  // its 30 degree turn.
  x->GetTransform().SetParent(&a->GetTransform(), true);
  ExpectNear(x->GetTransform().Position(), {1, 2, 0});
  EXPECT_NEAR(x->GetTransform().Rotation(), 0, 1e-4f);

  // With false the local values stay and the world pose may jump. b still has its default pose, so
  // world and local position must agree.
  x->GetTransform().SetParent(&b->GetTransform(), false);
  ExpectNear(x->GetTransform().Position(), x->GetTransform().LocalPosition());
  EXPECT_EQ(x->GetTransform().Parent(), &b->GetTransform());
  EXPECT_EQ(a->GetTransform().ChildCount(), 0);
}

TEST_F(TransformTest, RefusesCycles) {
  LogCapture log;
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  // With b under a, putting a under b would close a loop. Each refused call returns false, logs
  // one error and leaves the parent unchanged; the count of 2 covers the indirect and the direct
  // case.
  b->GetTransform().SetParent(&a->GetTransform());
  EXPECT_FALSE(a->GetTransform().SetParent(&b->GetTransform()));
  EXPECT_FALSE(a->GetTransform().SetParent(&a->GetTransform()));
  EXPECT_EQ(log.Count(LogLevel::Error, "Cannot parent an object to itself or to one of its children"), 2);
  EXPECT_EQ(a->GetTransform().Parent(), nullptr);
}

TEST_F(TransformTest, SiblingOrder) {
  GameObject* p = GameObject::Create("P");
  std::vector<GameObject*> kids;
  for (const char* n : {"0", "1", "2"}) {
    kids.push_back(GameObject::Create(n));
    kids.back()->GetTransform().SetParent(&p->GetTransform());
  }
  auto names = [&] {
    std::string s;
    for (Transform* t : p->GetTransform().Children()) s += t->GetGameObject().Name();
    return s;
  };
  // A moved child is taken out and put back at the given index while the others keep their order:
  // 012 becomes 201, then 012 again, then 102.
  kids[2]->GetTransform().SetAsFirstSibling();
  EXPECT_EQ(names(), "201");
  kids[2]->GetTransform().SetAsLastSibling();
  EXPECT_EQ(names(), "012");
  kids[0]->GetTransform().SetSiblingIndex(1);
  EXPECT_EQ(names(), "102");
  EXPECT_EQ(kids[2]->GetTransform().SiblingIndex(), 2);
  EXPECT_EQ(p->GetTransform().Find("0"), &kids[0]->GetTransform());

  // Roots are ordered within their scene.
  GameObject* q = GameObject::Create("Q");
  // The three kids hang under P and are not roots, so Q comes second.
  EXPECT_EQ(q->GetTransform().SiblingIndex(), 1);
  q->GetTransform().SetAsFirstSibling();
  EXPECT_EQ(World::Get().ActiveScene().RootObjects().front(), q);
}

TEST_F(TransformTest, RootOrderHoldsWhileRootsComeAndGo) {
  std::vector<GameObject*> r;
  for (const char* n : {"0", "1", "2", "3", "4"}) r.push_back(GameObject::Create(n));
  auto names = [] {
    std::string s;
    for (GameObject* go : World::Get().ActiveScene().RootObjects()) s += go->Name();
    return s;
  };
  // The destroy and the reparenting each take a root off the list at once, leaving 0, 2, 4, so the
  // index of r[4] drops from 4 to 2.
  DestroyImmediate(r[1]);
  r[3]->GetTransform().SetParent(&r[0]->GetTransform());
  EXPECT_EQ(r[4]->GetTransform().SiblingIndex(), 2);
  EXPECT_EQ(names(), "024");
  r[4]->GetTransform().SetSiblingIndex(0);
  Destroy(r[2]);  // stays listed until the frame ends
  EXPECT_EQ(names(), "402");
  r[3]->GetTransform().SetParent(nullptr);  // back as the last root
  GameObject* made = GameObject::Create("5");
  EXPECT_EQ(names(), "40235");
  Frames(1);
  EXPECT_EQ(names(), "4035");
  EXPECT_EQ(made->GetTransform().SiblingIndex(), 3);
  // An index past the end means the last place: 0 leaves 4035 and goes to the back, giving 4350.
  r[0]->GetTransform().SetSiblingIndex(99);
  EXPECT_EQ(names(), "4350");
}

TEST_F(TransformTest, EverySetterChangesTheVersion) {
  // Readers skip recomputing a world pose while the versions they saw hold:
  // a setter that forgot to count would leave them with a stale pose.
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C");
  Transform& t = child->GetTransform();
  struct Case {
    const char* What;
    std::function<void()> Set;
  };
  // Order matters: the return to a root needs the parent set by the row before it. The last row
  // writes the value already held, so SetLocalPosition may not skip the count for equal values.
  const Case cases[] = {
      {"local position", [&] { t.SetLocalPosition({1, 2, 3}); }},
      {"local rotation", [&] { t.SetLocalRotation(10.0f); }},
      {"local scale", [&] { t.SetLocalScale({2, 2}); }},
      {"position", [&] { t.SetPosition({4, 5, 0}); }},
      {"rotation", [&] { t.SetRotation(20.0f); }},
      {"rotate", [&] { t.Rotate(5.0f); }},
      {"translate", [&] { t.Translate({1, 0, 0}); }},
      {"parent, keeping the local values", [&] { t.SetParent(&parent->GetTransform(), false); }},
      {"back to a root", [&] { t.SetParent(nullptr, true); }},
      {"the same value again", [&] { t.SetLocalPosition(t.LocalPosition()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const uint32_t before = t.Version();
    c.Set();
    EXPECT_NE(t.Version(), before);
  }
}

TEST_F(TransformTest, ARememberedWorldPositionFollowsEveryChangeUpTheTree) {
  // A child's world position is remembered between reads: each change below,
  // made after a read, must show in the next one, exactly as computed afresh.
  GameObject* g = GameObject::Create("G");
  GameObject* p = GameObject::Create("P");
  GameObject* c = GameObject::Create("C");
  GameObject* q = GameObject::Create("Q");
  Transform& gt = g->GetTransform();
  Transform& pt = p->GetTransform();
  Transform& ct = c->GetTransform();
  Transform& qt = q->GetTransform();
  pt.SetParent(&gt, false);
  ct.SetParent(&pt, false);
  ct.SetLocalPosition({1, 2, 0.5f});
  qt.SetLocalPosition({-7, 3, 0});
  struct Case {
    const char* What;
    std::function<void()> Change;
  };
  // Once p hangs under q, moving g must no longer reach c. The later rows take c to a new parent,
  // to no parent and back under p, and the last one checks a repeated read with no change between.
  const Case cases[] = {
      {"grandparent moves", [&] { gt.SetLocalPosition({3, 1, 1}); }},
      {"grandparent turns", [&] { gt.SetLocalRotation(30.0f); }},
      {"grandparent scales", [&] { gt.SetLocalScale({2, 0.5f}); }},
      {"parent moves in the world", [&] { pt.SetPosition({4, -2, 0}); }},
      {"parent turns", [&] { pt.Rotate(15.0f); }},
      {"child moves", [&] { ct.SetLocalPosition({0, 5, 0}); }},
      {"parent goes under another root", [&] { pt.SetParent(&qt, false); }},
      {"the old grandparent moves", [&] { gt.SetLocalPosition({50, 50, 0}); }},
      {"the new root moves", [&] { qt.SetLocalPosition({9, 9, 2}); }},
      {"child goes straight under the new root", [&] { ct.SetParent(&qt, true); }},
      {"child becomes a root", [&] { ct.SetParent(nullptr, false); }},
      {"child goes back under the parent", [&] { ct.SetParent(&pt, false); }},
      {"nothing changes", [] {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.What);
    (void)ct.Position();
    // The read just above fills the remembered value. Without it a first computation could hide a
    // change that failed to invalidate anything.
    k.Change();
    // Worked out from the parent, or from the local position for a root, without calling
    // ct.Position(). The comparison is exact, so both ways must round alike.
    const Vec3 fresh = ct.Parent() ? ct.Parent()->TransformPoint(ct.LocalPosition()) : ct.LocalPosition();
    EXPECT_EQ(ct.Position(), fresh);
  }
}

TEST_F(TransformTest, PointEpochAdvancesWhenAWatchedPointCanMove) {
  // Readers keep answers about watched points while the epoch holds: a
  // change that can move a point must advance it, and the point's own turn
  // (a hero facing its target many times a step) must not.
  GameObject* grand = GameObject::Create("G");
  GameObject* parent = GameObject::Create("P");
  GameObject* point = GameObject::Create("Point");
  GameObject* child = GameObject::Create("C");
  GameObject* other = GameObject::Create("O");
  GameObject* elsewhere = GameObject::Create("E");
  parent->GetTransform().SetParent(&grand->GetTransform(), false);
  point->GetTransform().SetParent(&parent->GetTransform(), false);
  child->GetTransform().SetParent(&point->GetTransform(), false);
  Transform& p = point->GetTransform();
  // Only this object is watched. The tree is G, P, Point, C from the top, with O and E as separate
  // roots, so the rows can change things above, below and beside the point.
  p.WatchPoint();
  struct Case {
    const char* What;
    std::function<void()> Change;
    bool bAdvances;
  };
  // O counts as unrelated until the point moves under it; from then on its turn advances the
  // epoch. Destroying E must advance it too, though E was never watched, and within the call
  // itself, before a frame ends.
  const Case cases[] = {
      {"the point's local position", [&] { p.SetLocalPosition({1, 0, 0}); }, true},
      {"the point's world position", [&] { p.SetPosition({2, 0, 0}); }, true},
      {"the point's rotation", [&] { p.SetRotation(30.0f); }, false},
      {"the point's local rotation and turn", [&] {
         p.SetLocalRotation(5.0f);
         p.Rotate(1.0f);
       }, false},
      {"the point's scale", [&] { p.SetLocalScale({2, 2}); }, false},
      {"a parent's rotation", [&] { parent->GetTransform().SetLocalRotation(10.0f); }, true},
      {"a grandparent's scale", [&] { grand->GetTransform().SetLocalScale({3, 3}); }, true},
      {"a grandparent's position", [&] { grand->GetTransform().SetLocalPosition({0, 1, 0}); }, true},
      {"a child of the point", [&] { child->GetTransform().SetLocalPosition({1, 1, 0}); }, false},
      {"an unrelated transform", [&] { other->GetTransform().SetLocalRotation(45.0f); }, false},
      {"the point's object turned off (a departure)", [&] { point->SetActive(false); }, false},
      {"and on", [&] { point->SetActive(true); }, true},
      {"an unwatched object turned off", [&] { other->SetActive(false); }, false},
      {"the point moved under another parent", [&] { p.SetParent(&other->GetTransform(), false); }, true},
      {"its new parent turned", [&] { other->GetTransform().SetLocalRotation(90.0f); }, true},
      {"something destroyed", [&] { Destroy(elsewhere); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const uint64_t before = Transform::PointEpoch();
    c.Change();
    EXPECT_EQ(Transform::PointEpoch() != before, c.bAdvances);
  }
  const uint64_t before = Transform::PointEpoch();
  Transform::TouchPoints(nullptr);
  EXPECT_NE(Transform::PointEpoch(), before);
}

TEST_F(TransformTest, ThePointLogNamesOnlyWhatOnePointDid) {
  // A reader that fell behind looks at the points named since; an advance
  // for anything (an ancestor's turn, a destruction) or too many advances
  // must send it back to a whole new look.
  GameObject* parent = GameObject::Create("P");
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  a->GetTransform().SetParent(&parent->GetTransform(), false);
  a->GetTransform().WatchPoint();
  b->GetTransform().WatchPoint();
  // Pairs the log's verdict with the points it handed to the callback, which returns true each
  // time and so never turns a point down.
  const auto named = [](uint64_t since, uint64_t most) {
    std::vector<const Transform*> points;
    const bool bAll = Transform::ForPointsSince(since, most, [&](const Transform& t) {
      points.push_back(&t);
      return true;
    });
    return std::make_pair(bAll, points);
  };
  // Three advances are expected: a moves, b comes back on, b moves. Turning b off adds none, and b
  // is listed twice because repeats are kept, in order of time.
  uint64_t since = Transform::PointEpoch();
  a->GetTransform().SetLocalPosition({1, 0, 0});
  b->SetActive(false);
  b->SetActive(true);
  b->GetTransform().SetPosition({0, 2, 0});
  auto [bAll, points] = named(since, 8);
  EXPECT_TRUE(bAll);
  EXPECT_EQ(points, (std::vector<const Transform*>{&a->GetTransform(), &b->GetTransform(), &b->GetTransform()}));
  // The limit counts advances, not distinct points: only a and b are involved, but three advances
  // exceed 2.
  EXPECT_FALSE(named(since, 2).first) << "more than the reader would look at";
  EXPECT_TRUE(named(Transform::PointEpoch(), 0).first) << "nothing since";

  since = Transform::PointEpoch();
  parent->GetTransform().SetLocalRotation(30.0f);  // moves a, names nobody
  // This advance does name b, but the one before it names nobody, so the answer fails and the
  // callback must not run even for b.
  b->GetTransform().SetPosition({0, 3, 0});
  EXPECT_FALSE(named(since, 8).first);
  EXPECT_TRUE(named(since, 8).second.empty()) << "no point is read once one advance named none";

  since = Transform::PointEpoch();
  b->GetTransform().SetPosition({0, 4, 0});
  // Here the unnamed advance comes after a named one, the reverse of the case above, and the
  // answer must still fail.
  Destroy(b);
  EXPECT_FALSE(named(since, 8).first) << "a destruction names none";
}
