// The decision tree's outcomes, each with the blackboard it leaves, and the
// critical-health test with its berserk draws.
#include <optional>
#include <string>

#include "tests/game/battle/AITestFixture.h"

namespace game::test {
namespace {

using S = AIAgent::EState;

// Fills the blackboard by hand, asks the tree for one decision and checks the state together with
// the target, point and stop distance it leaves. The brain's own first tick is 1000 seconds off,
// so no other decision overwrites the inputs. The critical threshold is fixed at 0.3 and the
// berserk chance at 0, which makes the outcomes certain until the last test varies the chance.
class BehaviourTreeTest : public AITest {
 protected:
  void SetUp() override {
    AITest::SetUp();
    B = MakeBot(1, {}, true, 1000.0f);  // the brain never ticks by itself here
    B.Agent->AIProps->CriticalHealthPercent = 0.3f;
    B.Agent->AIProps->BerserkChance = 0.0f;
  }
  Bot B;
};

// What one row sets up; positions are relative to the bot at the origin.
struct Inputs {
  float HP = 1.0f;
  bool bCanFire = true;
  GunType Gun = GunType::RIFFLE;
  std::optional<engine::Vec2> Player;  // a living player's hero
  std::optional<engine::Vec2> Enemy, Heal, XP;
  bool bPickupsUnsafe = false;
};

enum class Obj { None, Player, Enemy, Heal, XP };
// Zero means no point was set, OfObject the position of the expected MoveToObject. Safe5 is a
// random mesh point, so only its distance from the bot can be checked.
enum class Point { Zero, OfObject, Safe5 };

struct Row {
  const char* Name;
  Inputs In;
  S Decision;
  Obj MoveToObject;
  Point MoveToPoint;
  float StopDistance;
};

// Rows with several objects fix the order of choice: a player too far away comes before an enemy,
// and at critical health a heal comes before an enemy and an enemy before XP. The pair at 11 and
// 12 marks the end of the fire range, 1.1 x 10.
const Row kRows[] = {
    // Gun range 10 throughout: 0.99 x 10, 0.33 x 10, 0.55 x 10 in [3, 25].
    {"PlayerTooFarNormal", {.Player = engine::Vec2{30, 0}, .Enemy = engine::Vec2{5, 0}},
     S::MOVE_TO, Obj::Player, Point::OfObject, 9.9f},
    {"PlayerTooFarCritical", {.HP = 0.2f, .Player = engine::Vec2{30, 0}}, S::FOLLOW, Obj::Player, Point::OfObject,
     9.9f},
    {"PlayerNearIsIgnored", {.Player = engine::Vec2{20, 10}}, S::MOVE_TO, Obj::None, Point::Safe5, 0.25f},
    {"PickupInsideSafeCircle", {.XP = engine::Vec2{3, 0}}, S::PICK_IT_UP, Obj::XP, Point::OfObject, 0.25f},
    {"PickupOutsideSafeCircleWanders", {.XP = engine::Vec2{3, 0}, .bPickupsUnsafe = true}, S::MOVE_TO, Obj::None,
     Point::Safe5, 0.25f},
    {"HealOnlyBelowNinetyPercent", {.HP = 0.85f, .Heal = engine::Vec2{2, 2}}, S::PICK_IT_UP, Obj::Heal,
     Point::OfObject, 0.25f},
    {"HealIgnoredWhenHealthy", {.HP = 0.95f, .Heal = engine::Vec2{2, 2}}, S::MOVE_TO, Obj::None, Point::Safe5, 0.25f},
    {"CriticalTakesHealBeforeEnemy", {.HP = 0.2f, .Enemy = engine::Vec2{5, 0}, .Heal = engine::Vec2{0, 4}},
     S::PICK_IT_UP, Obj::Heal, Point::OfObject, 0.25f},
    {"CriticalRunsFromEnemy", {.HP = 0.2f, .Enemy = engine::Vec2{5, 0}, .XP = engine::Vec2{1, 1}},
     S::RUNWAWAY_AND_FIRE, Obj::Enemy, Point::Zero, 0.25f},
    {"CriticalWithOnlyXP", {.HP = 0.3f, .XP = engine::Vec2{1, 1}}, S::PICK_IT_UP, Obj::XP, Point::OfObject, 0.25f},
    {"EnemyInFireRange", {.Enemy = engine::Vec2{6, 0}}, S::FIRE, Obj::None, Point::Safe5, 3.3f},
    {"EnemyAtExactlyMaxFireDistance", {.Enemy = engine::Vec2{11, 0}}, S::FIRE, Obj::None, Point::Safe5, 3.3f},
    {"EnemyTooFar", {.Enemy = engine::Vec2{12, 0}}, S::FOLLOW, Obj::Enemy, Point::OfObject, 5.5f},
    {"MeleeEnemyTooFar", {.Gun = GunType::MELEE, .Enemy = engine::Vec2{12, 0}}, S::FOLLOW, Obj::Enemy,
     Point::OfObject, 5.0f},
    {"EnemyTooClose", {.Enemy = engine::Vec2{1.4f, 0}}, S::RUNWAWAY_AND_FIRE, Obj::Enemy, Point::OfObject, 0.25f},
    {"EnemyButGunNotReady", {.bCanFire = false, .Enemy = engine::Vec2{6, 0}}, S::MOVE_TO, Obj::None, Point::Safe5,
     0.25f},
    {"NothingInSight", {}, S::MOVE_TO, Obj::None, Point::Safe5, 0.25f},
};

TEST_F(BehaviourTreeTest, EachOutcomeLeavesItsBlackboard) {
  // One hero serves all rows. It is moved, and made known to the tree, only in rows that have a
  // player.
  Parts player = Started(0, {100, 100});
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.Name);
    const Inputs& in = row.In;
    BlackBoard& bb = B.BB();
    // The board is rebuilt for the row's gun and cleared before the inputs go in, so nothing from
    // the row before can affect the decision.
    bb = BlackBoard(in.Gun);
    bb.Clear();
    bb.HPPercent = in.HP;
    bb.GunRange = 10.0f;
    bb.bCanFire = in.bCanFire;
    B.Tree->Player = nullptr;
    if (in.Player) {
      player.Go()->GetTransform().SetPosition({in.Player->x, in.Player->y, 0});
      B.Tree->Player = player.H;
    }
    // The flag is copied into the function, which stays in the tree after this pass of the loop
    // has ended.
    B.Tree->Safe = [unsafe = in.bPickupsUnsafe](engine::Vec3) { return !unsafe; };
    engine::GameObject* enemy = in.Enemy ? Thing(*in.Enemy, Constants::Layers::Hero, "Enemy") : nullptr;
    engine::GameObject* heal = in.Heal ? Thing(*in.Heal, Constants::Layers::PickupItem, "Heal") : nullptr;
    engine::GameObject* xp = in.XP ? Thing(*in.XP, Constants::Layers::PickupItem, "XP") : nullptr;
    bb.NearestEnemy = enemy;
    bb.NearestHeal = heal;
    bb.NearestXP = xp;

    EXPECT_EQ(B.Tree->UpdateState(nullptr), row.Decision);
    EXPECT_EQ(B.Tree->CurrentState, row.Decision);

    engine::GameObject* expected = nullptr;
    switch (row.MoveToObject) {
      case Obj::Player: expected = player.Go(); break;
      case Obj::Enemy: expected = enemy; break;
      case Obj::Heal: expected = heal; break;
      case Obj::XP: expected = xp; break;
      case Obj::None: break;
    }
    EXPECT_EQ(bb.MoveToObject.Get(), expected);
    switch (row.MoveToPoint) {
      case Point::Zero: EXPECT_EQ(bb.MoveToPoint, engine::Vec3{}); break;
      case Point::OfObject:
        // A row that asks for OfObject without naming an object would otherwise dereference null
        // on the next line.
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(bb.MoveToPoint, expected->GetTransform().Position());
        break;
      case Point::Safe5:
        EXPECT_NE(bb.MoveToPoint, engine::Vec3{}) << "a mesh point";
        EXPECT_LE(bb.MoveToPoint.Length(), 5.0f + 1e-4f) << "within 5 of the bot";
        break;
    }
    EXPECT_NEAR(bb.StopDistance(), row.StopDistance, 1e-5f);
    // Removed at once, so that they are not still in the scene, within the bot's sight, when the
    // next row runs.
    for (engine::GameObject* go : {enemy, heal, xp})
      if (go) engine::DestroyImmediate(go);
  }
}

TEST_F(BehaviourTreeTest, FireRangeBandHasAFloorOfOneAndAHalf) {
  BlackBoard& bb = B.BB();
  struct Case {
    float Range, X;
    int Expected;
  };
  // The near limit is the larger of 1.5 and a tenth of the range: 1.5 for range 10, 4 for range
  // 40. For range 1 the floor of 1.5 lies even beyond the far limit of 1.1, and since the near
  // test wins, 1.2 gives -1.
  const Case cases[] = {
      {10, 1.49f, -1}, {10, 1.5f, 0}, {10, 11.0f, 0}, {10, 11.01f, 1},
      {1, 1.2f, -1},  // the floor wins over a range below it
      {40, 3.9f, -1}, {40, 4.0f, 0},
  };
  for (const Case& c : cases) {
    bb.GunRange = c.Range;
    EXPECT_EQ(B.Tree->IsObjectInFireRange({c.X, 0, 0}), c.Expected) << c.Range << " " << c.X;
  }
  EXPECT_EQ(B.Tree->IsObjectInFireRange({}), -1) << "the zero vector";
}

// How many of n decisions took the critical subtree: with an enemy in fire
// range, critical runs away, normal fires.
int CriticalCount(AITest::Bot& b, float hp, int n) {
  int critical = 0;
  for (int i = 0; i < n; ++i) {
    BlackBoard& bb = b.BB();
    // NearestEnemy is set once by the caller and has to survive Clear, since each of the n
    // decisions needs it; the other inputs are written again every time.
    bb.Clear();
    bb.HPPercent = hp;
    bb.GunRange = 10.0f;
    bb.bCanFire = true;
    if (b.Tree->UpdateState(nullptr) == S::RUNWAWAY_AND_FIRE) ++critical;
  }
  return critical;
}

TEST_F(BehaviourTreeTest, BerserkChanceBendsTheCriticalTest) {
  engine::GameObject* enemy = Thing({6, 0}, Constants::Layers::Hero, "Enemy");
  B.BB().NearestEnemy = enemy;
  auto run = [&](float berserk, float hp) {
    B.Agent->AIProps->BerserkChance = berserk;
    B.BB().NearestEnemy = enemy;
    return CriticalCount(B, hp, 400);
  };
  EXPECT_EQ(run(0.0f, 0.2f), 400) << "no berserk: always critical";
  EXPECT_EQ(run(1.0f, 0.2f), 0) << "always berserk";
  EXPECT_EQ(run(0.0f, 0.8f), 0) << "healthy";
  // A negative chance works the other way: it makes a healthy bot act as critical. For 400 draws
  // at 0.25 the mean is 100 and the standard deviation about 8.7, so 60 to 140 is more than four
  // deviations to each side.
  const int quarter = run(-0.25f, 0.8f);
  EXPECT_GT(quarter, 60);
  EXPECT_LT(quarter, 140) << "about a quarter of 400";
  EXPECT_EQ(run(-1.0f, 0.3f), 400) << "at the threshold it counts as critical";
}

}  // namespace
}  // namespace game::test
