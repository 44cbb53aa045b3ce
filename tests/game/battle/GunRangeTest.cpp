// The gun's range: which hero it targets, and the player's range ring.
#include <utility>
#include <vector>

#include "game/battle/CameraFollow.h"
#include "game/battle/ScreenView.h"
#include "game/framework/ExtensionMethods.h"
#include "tests/game/battle/GunTestFixture.h"

namespace game::test {
namespace {

class GunRangeTest : public GunTest {
 protected:
  // A started hero whose gun has its range component (range 5).
  Parts Ranged(int playerId, engine::Vec2 at, float range = 5.0f) {
    Parts p = MakeHero(at, ("Hero" + std::to_string(playerId)).c_str());
    engine::GameObject* child = engine::GameObject::Create("GunRange");
    child->GetTransform().SetParent(&p.Go()->GetTransform(), false);
    auto* range_ = child->AddComponent<GunRange>();
    range_->CCollider = child->AddComponent<engine::CircleCollider2D>();
    range_->Pawn = p.H;
    range_->MoveComp = p.Move;
    p.G->GRange = range_;
    FBrawlHero d = Data(playerId, false);
    d.Bullet->Distance = range;
    d.Gun->FireRate = 0.5f;
    d.Gun->Type = GunType::MELEE;  // no bullets needed to raise fire events
    p.H->BeginPlay(d, MakeController());
    return p;
  }
  Parts Other(int playerId, engine::Vec2 at, int team) {
    Parts p = MakeHero(at, ("Hero" + std::to_string(playerId)).c_str());
    FBrawlHero d = Data(playerId, false);
    d.TeamID = team;
    p.H->BeginPlay(d, MakeController());
    return p;
  }
  static GunRange* RangeOf(const Parts& p) { return p.G->GRange.Get(); }
  GunRangeCircle* Ring() {
    TheObjectPool::GOPool* pool = TheObjectPool::I()->FindPool(GunRange::kRingTag);
    for (int i = 0; pool && i < pool->Capacity(); ++i)
      if (PoolObject* po = pool->InUse(i)) return po->GetComponent<GunRangeCircle>();
    return nullptr;
  }
};

// Own team, dead and off-screen heroes are never targets, even inside the
// circle; of the rest the nearest wins whichever entered first.
TEST_F(GunRangeTest, TargetsTheNearestVisibleEnemy) {
  Cam->OrthographicSize = 2.0f;  // sees |y| < 2, |x| < 3.5
  Parts me = Ranged(0, {});
  Parts farEnemy = Other(1, {3.0f, 0.0f}, 1);
  Frames(2);
  Parts nearEnemy = Other(2, {2.5f, 0.0f}, 2);
  Parts ally = Other(3, {0.5f, 0.0f}, 0);
  Parts offScreen = Other(4, {0.0f, -2.2f}, 4);
  Parts dead = Other(5, {-1.0f, 0.0f}, 5);
  dead.HP->BeginPlay(0.0f, 5);
  Parts outside = Other(6, {-2.0f, 1.0f}, 6);
  outside.Go()->GetTransform().SetPosition({-9.0f, 0.0f, 0.0f});
  Frames(2);
  EXPECT_EQ(RangeOf(me)->EnemyInRange.Get(), nearEnemy.Go());
  EXPECT_TRUE(me.G->bEnemyInRange());
  EXPECT_TRUE(me.Move->HasTrackTarget());

  // The target leaves: the other enemy at once.
  nearEnemy.Go()->GetTransform().SetPosition({9.0f, 0.0f, 0.0f});
  Frames(2);
  EXPECT_EQ(RangeOf(me)->EnemyInRange.Get(), farEnemy.Go());
  farEnemy.Go()->GetTransform().SetPosition({9.0f, 1.0f, 0.0f});
  Frames(2);
  EXPECT_FALSE(me.G->bEnemyInRange());
}

// The target is kept between enters and exits: each must still give what a
// whole new look would, through arrivals, departures and a death.
TEST_F(GunRangeTest, TheTargetFollowsEveryEnterExitAndLife) {
  Cam->OrthographicSize = 2.0f;
  Parts me = Ranged(0, {});
  Parts a = Other(1, {2.0f, 0.0f}, 1);
  Frames(2);
  const auto target = [&] { return RangeOf(me)->EnemyInRange.Get(); };
  EXPECT_EQ(target(), a.Go());
  Parts b = Other(2, {1.0f, 0.0f}, 2);
  Frames(2);
  EXPECT_EQ(target(), b.Go()) << "a nearer newcomer";
  Parts c = Other(3, {3.0f, 0.0f}, 3);
  Frames(2);
  EXPECT_EQ(target(), b.Go()) << "a farther newcomer";
  b.HP->SetCurrentHP(0.0f);
  Parts d = Other(4, {2.5f, 0.5f}, 4);
  Frames(2);
  EXPECT_EQ(target(), a.Go()) << "the dead target, at the next enter";
  a.Go()->GetTransform().SetPosition({9.0f, 0.0f, 0.0f});
  Frames(2);
  EXPECT_EQ(target(), d.Go()) << "the target left";
  c.Go()->GetTransform().SetPosition({9.0f, 1.0f, 0.0f});
  Frames(2);
  EXPECT_EQ(target(), d.Go()) << "another one left";
}

// A scan takes the screen's view once; it must answer as the per-point
// screen test does, at the edges too.
TEST_F(GunRangeTest, TheScanViewAnswersAsTheScreenTest) {
  Cam->OrthographicSize = 2.0f;
  Cam->Zoom = 1.5f;
  Cam->GetTransform().SetPosition({1.0f, -0.5f, -10.0f});
  const std::pair<int, int> size{1280, 720};
  std::vector<engine::Vec3> points;
  for (float x = -3.0f; x <= 5.0f; x += 0.25f)
    for (float y = -3.0f; y <= 2.0f; y += 0.25f) points.push_back({x, y, 0.0f});
  for (engine::Vec2 corner : {engine::Vec2{0, 0}, engine::Vec2{1280, 720}, engine::Vec2{0, 720}, engine::Vec2{1280, 0},
                              engine::Vec2{640, 0}, engine::Vec2{0, 360}})
    points.push_back(Cam->ScreenToWorldPoint(corner, size.first, size.second));
  const ScreenView view(Cam, size);
  int on = 0;
  for (engine::Vec3 p : points) {
    EXPECT_EQ(view.On(p), ExtensionMethods::IsOnScreen(Cam, p, size)) << p.x << ", " << p.y;
    on += view.On(p) ? 1 : 0;
  }
  EXPECT_GT(on, 0);
  EXPECT_LT(on, static_cast<int>(points.size()));
  EXPECT_FALSE(ScreenView(nullptr, size).On({1.0f, -0.5f, 0.0f}));
}

TEST_F(GunRangeTest, EndPlayEmptiesAndStops) {
  Parts me = Ranged(0, {});
  Parts enemy = Other(1, {2.0f, 0.0f}, 1);
  Frames(2);
  ASSERT_TRUE(me.G->bEnemyInRange());
  me.G->EndPlay();
  EXPECT_FALSE(me.G->bEnemyInRange());
  EXPECT_TRUE(RangeOf(me)->EnemiesInRange->empty());
  EXPECT_FALSE(RangeOf(me)->EnemyUpdateRoutineHandle.IsRunning());
  EXPECT_FALSE(RangeOf(me)->CCollider->Enabled());
}

struct CameraCase {
  float Range;
  float OrthoSize;
};
class GunRangeCameraTest : public GunRangeTest, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(GunRangeCameraTest, LongRangesWidenTheMatchCamera) {
  CameraFollow* follow = Cam->GetGameObject().AddComponent<CameraFollow>();
  Cam->OrthographicSize = 6.0f;
  Pool(std::string(GunRange::kRingTag), 1, "vfx");
  Parts me = Ranged(0, {}, GetParam().Range);
  GunRangeCircle* ring = Ring();
  ASSERT_NE(ring, nullptr);
  EXPECT_FLOAT_EQ(ring->GetTransform().LocalScale().x, GetParam().Range);  // template scale 0.1 x range x 10
  EXPECT_FLOAT_EQ(follow->CurrentOrthoSize, GetParam().OrthoSize) << "the ring sets the zoom's target";
  EXPECT_FLOAT_EQ(Cam->OrthographicSize, 6.0f) << "and the camera eases towards it";
}

INSTANTIATE_TEST_SUITE_P(Ranges, GunRangeCameraTest,
                         ::testing::Values(CameraCase{9.0f, 7.0f}, CameraCase{12.0f, 8.5f}, CameraCase{7.0f, 6.0f},
                                           CameraCase{3.0f, 6.0f}));

// One ring per player hero for the whole match: a revive reuses it and
// keeps one subscription; the subscription ends with the hero.
TEST_F(GunRangeTest, OneRingPerHeroForTheMatch) {
  Pool(std::string(GunRange::kRingTag), 3, "vfx");
  Parts me = Ranged(0, {});
  GunRangeCircle* ring = Ring();
  ASSERT_NE(ring, nullptr);
  int fired = 0;
  me.G->EventOnFire.Add([&](engine::Vec2, float) { ++fired; });
  for (int life = 0; life < 3; ++life) {
    me.H->NotQuiteEndPlay();
    Frames();
    me.Go()->SetActive(true);
    me.H->Revive();
    Frames();
  }
  EXPECT_EQ(Played(GunRange::kRingTag), 1);
  EXPECT_EQ(RangeOf(me)->GRangeCircle.Get(), ring);
  EXPECT_TRUE(ring->IsSubscribed());
  me.G->Fire({});
  EXPECT_EQ(fired, 1);
  EXPECT_NEAR(ring->NextFireTime, me.G->LastFireTime + 0.5f, 1e-6f);

  // Back in its pool (the safe island): the next start takes a fresh ring.
  PoolExtensionMethods::PoolDestroy(&ring->GetGameObject());
  me.H->Revive();
  ASSERT_NE(RangeOf(me)->GRangeCircle.Get(), ring);
  GunRangeCircle* second = RangeOf(me)->GRangeCircle.Get();
  ASSERT_NE(second, nullptr);

  engine::Destroy(me.Go());
  Frames();
  EXPECT_FALSE(second->IsSubscribed());
}

TEST_F(GunRangeTest, BotsTakeNoRing) {
  Pool(std::string(GunRange::kRingTag), 1, "vfx");
  Parts bot = Ranged(1, {});
  Parts enemy = Other(2, {2.0f, 0.0f}, 2);
  Frames(2);
  EXPECT_EQ(Played(GunRange::kRingTag), 0);
  EXPECT_EQ(RangeOf(bot)->EnemyInRange.Get(), enemy.Go());
}

// A new ring shows the ready colour from its first frame, the other colour
// while the gun cools down.
TEST_F(GunRangeTest, RingColourFollowsReadiness) {
  Pool(std::string(GunRange::kRingTag), 1, "vfx");
  Parts me = Ranged(0, {});
  GunRangeCircle* ring = Ring();
  ASSERT_NE(ring, nullptr);
  engine::ShapeRenderer* shape = ring->MRenderer.Get();
  ASSERT_NE(shape, nullptr);
  shape->Color = engine::Color::Black();
  Frames();
  EXPECT_EQ(shape->Color, ring->EnabledColor);
  Frames(40);
  me.G->Fire({});
  Frames();
  EXPECT_EQ(shape->Color, ring->DisabledColor);
  Frames(31);
  EXPECT_EQ(shape->Color, ring->EnabledColor);
}

}  // namespace
}  // namespace game::test
