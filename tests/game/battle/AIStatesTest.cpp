// The bot states and their runner: the table, the once-a-second update that
// is the only place bots fire, arrival for a pick-up, refused destinations.
#include <string>

#include "tests/game/battle/AITestFixture.h"

namespace game::test {
namespace {

using S = AIAgent::EState;

// Puts one state at a time into the bot's runner and checks its shots, destination, arrival and
// aim point. The brain's first tick lies 1000 seconds away, so it never replaces the chosen state,
// while the runner keeps updating whatever is current. Tests fill the blackboard first and then
// call Begin, because a state takes its destination from there when it starts.
class AIStatesTest : public AITest {
 protected:
  void SetUp() override {
    AITest::SetUp();
    B = MakeBot(1, {}, true, 1000.0f);  // the brain does not tick: the test picks the state
  }
  AIStateBase* Begin(S state) {
    AIStateBase* s = B.Runner->GetState(state);
    // The old state ends before the new one begins, also when both are the same object: ending it
    // afterwards would undo the fresh start.
    if (B.Runner->Current) B.Runner->Current->EndPlay();
    B.Runner->Current = s;
    s->BeginPlay(B.Agent);
    return s;
  }
  static void Seconds(float t) {
    const double end = engine::Time::TimeSinceLevelLoad() + t;
    while (engine::Time::TimeSinceLevelLoad() < end) Frames();
  }
  Bot B;
};

TEST_F(AIStatesTest, OneStateObjectPerProducedStateAndReused) {
  for (S s : {S::FOLLOW, S::MOVE_TO, S::PICK_IT_UP, S::RUNAWAY, S::RUNWAWAY_AND_FIRE, S::FIRE})
    EXPECT_NE(B.Runner->GetState(s), nullptr) << static_cast<int>(s);
  EXPECT_EQ(B.Runner->GetState(S::NONE), nullptr);
  EXPECT_EQ(B.Runner->GetState(S::ANY), nullptr);
  EXPECT_NE(dynamic_cast<AIStateRunAwayAndFire*>(B.Runner->GetState(S::RUNWAWAY_AND_FIRE)), nullptr);
  EXPECT_EQ(static_cast<AIStateRunAway*>(B.Runner->GetState(S::RUNAWAY))->DirectionRange, 180.0f);
  // Both calls return the same pointer, so starting a state again reuses its object and must not
  // rely on a newly built one.
  EXPECT_EQ(Begin(S::FIRE), Begin(S::FIRE));
}

TEST_F(AIStatesTest, FiringStatesFireOncePerSecondOnlyWhenTheGunIsReady) {
  struct Case {
    S State;
    bool bEnemy, bReady;
    bool bFires;
  };
  // FIRE depends on the gun alone and shoots even with no enemy noted. Running away and firing
  // needs both an enemy and a ready gun. The moving states hold fire even when both are there.
  const Case cases[] = {
      {S::FIRE, false, true, true},
      {S::FIRE, false, false, false},
      {S::RUNWAWAY_AND_FIRE, true, true, true},
      {S::RUNWAWAY_AND_FIRE, false, true, false},
      {S::MOVE_TO, true, true, false},
      {S::FOLLOW, true, true, false},
  };
  engine::GameObject* enemy = Thing({4, 0}, 0, "Enemy");
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.State));
    B.BB().NearestEnemy = c.bEnemy ? enemy : nullptr;
    // Set in every row, so states that go to or flee from an object have one even where
    // NearestEnemy is empty.
    B.BB().MoveToObject = enemy;
    B.G->bCanFire = c.bReady;
    B.G->Shots = 0;
    Begin(c.State);
    Seconds(3.0f);
    EXPECT_EQ(B.G->Shots, c.bFires ? 3 : 0) << "one update a second";
  }
}

TEST_F(AIStatesTest, TheRunnerSkipsWhileThePawnIsDeadAndStopsAtEndPlay) {
  B.G->bCanFire = true;
  Begin(S::FIRE);
  B.P.HP->HPChange(-1000.0f, -1);
  Seconds(2.0f);
  EXPECT_EQ(B.G->Shots, 0);
  EXPECT_TRUE(B.Runner->StateUpdateHandle.IsRunning()) << "it keeps running";
  B.P.H->Revive();
  // Updates come a second apart, so 1.5 seconds hold at least one. Nothing is restarted here: the
  // loop that skipped the dead pawn picks up again.
  Seconds(1.5f);
  EXPECT_GT(B.G->Shots, 0);
  B.Runner->EndPlay();
  const int shots = B.G->Shots;
  Seconds(2.0f);
  EXPECT_EQ(B.G->Shots, shots);
  EXPECT_FALSE(B.Runner->StateUpdateHandle.IsRunning());
}

TEST_F(AIStatesTest, APickUpIsDoneOnArrival) {
  B.BB().MoveToPoint = {3, 0, 0};
  B.BB().SetStopDistanceValue(0.25f);
  AIStateBase* s = Begin(S::PICK_IT_UP);
  EXPECT_FLOAT_EQ(B.Nav->StoppingDistance, 0.25f);
  EXPECT_NEAR(B.Nav->Destination().x, 3.0f, 1e-3f);
  EXPECT_FALSE(s->Done());
  Seconds(0.5f);
  EXPECT_FALSE(s->Done()) << "on its way";
  Seconds(3.0f);
  EXPECT_TRUE(s->Done());
  // The bot may stop up to 0.25 short of the point; 0.3 leaves a little slack on top.
  EXPECT_NEAR(B.P.Go()->GetTransform().Position().x, 3.0f, 0.3f);
  s->EndPlay();
  // The bot still stands at the point, but EndPlay has dropped the parent, so the answer is false.
  EXPECT_FALSE(static_cast<AIStateFollow*>(s)->OnPoint()) << "no parent";
}

TEST_F(AIStatesTest, RefusedOrMissingDestinations) {
  // Far outside the fixture's square floor, so the agent cannot accept it. The state then counts
  // as done, so the bot is not left waiting for an arrival that cannot happen.
  B.BB().MoveToPoint = {200, 200, 0};
  engine::LogCapture log;
  AIStateBase* s = Begin(S::MOVE_TO);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, AIStateBase::kInvalidDestination), 1);
  EXPECT_TRUE(s->Done());

  AIStateBase* orphan = B.Runner->GetState(S::FOLLOW);
  orphan->BeginPlay(nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, AIStateBase::kBadParent), 1);
  EXPECT_FALSE(orphan->bActive);
}

TEST_F(AIStatesTest, AimPointsPerState) {
  engine::GameObject* target = Thing({2, 1}, 0, "Target");
  B.BB().MoveToPoint = {-3, 0, 0};
  B.BB().MoveToObject = target;
  auto aim = [&](S state) {
    auto* s = static_cast<AIStateFollow*>(Begin(state));
    return s->GetAimPosition();
  };
  EXPECT_EQ(aim(S::FOLLOW), (engine::Vec3{2, 1, 0})) << "the object first";
  EXPECT_EQ(aim(S::FIRE), (engine::Vec3{2, 1, 0}));
  EXPECT_EQ(aim(S::MOVE_TO), (engine::Vec3{-3, 0, 0})) << "the point";
  EXPECT_EQ(aim(S::PICK_IT_UP), (engine::Vec3{-3, 0, 0}));
  const engine::Vec3 away = aim(S::RUNAWAY);
  EXPECT_NE(away, engine::Vec3{});
  EXPECT_LE(away.Length(), 3.0f + 1e-4f) << "a mesh point within 3 of the bot";
  // With no object, fleeing yields the zero vector, while following falls back to MoveToPoint.
  B.BB().MoveToObject = nullptr;
  EXPECT_EQ(aim(S::RUNWAWAY_AND_FIRE), engine::Vec3{}) << "nothing to run from";
  EXPECT_EQ(aim(S::FOLLOW), (engine::Vec3{-3, 0, 0}));
}

}  // namespace
}  // namespace game::test
