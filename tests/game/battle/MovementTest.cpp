#include "game/battle/Movement.h"

#include <gtest/gtest.h>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/battle/BattleMath.h"
#include "tests/game/battle/HeroTestFixture.h"

namespace game::test {
namespace {

class MovementTest : public HeroTest {
 protected:
  // A unit-box obstacle (layer 8) centred at `at`, scaled and turned.
  static engine::GameObject* Wall(engine::Vec2 at, engine::Vec2 scale, float degrees = 0.0f) {
    engine::GameObject* go = engine::GameObject::Create("Wall");
    go->SetLayer(Constants::Layers::Obstacle);
    go->GetTransform().SetPosition({at.x, at.y, 0.0f});
    go->GetTransform().SetLocalScale(scale);
    go->GetTransform().SetRotation(degrees);
    go->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::BodyType2D::Static);
    go->AddComponent<engine::BoxCollider2D>();
    return go;
  }
  // The player's hero at `at`, past its first frame (obstacles placed).
  Parts Player(engine::Vec2 at = {}) {
    Parts p = Started(0, at);
    Frames();
    return p;
  }
  static engine::Vec2 Pos(const Parts& p) { return p.Go()->GetTransform().Position().XY(); }
  // One frame of input, as the controller gives it.
  static void MoveFrame(const Parts& p, engine::Vec2 input) {
    p.H->Move(input);
    Frames();
  }
};

TEST_F(MovementTest, MovesAlongTheUnitInputBySpeedFactorAndTurnsThatWay) {
  struct Case {
    float SpeedMF;
    engine::Vec2 Input;
    engine::Vec2 Step;  // per frame
  };
  const float s = 5.0f * kDt;
  const Case cases[] = {
      {1, {3, 4}, {0.6f * s, 0.8f * s}},
      {2, {0, -1}, {0, -2 * s}},
      {0, {1, 0}, {0, 0}},  // frozen: stands, still turns
  };
  float x = 0;
  for (const Case& c : cases) {
    x += 20;
    Parts p = Player({x, 0});
    p.Move->SpeedMF = c.SpeedMF;
    const engine::Vec2 before = Pos(p);
    EXPECT_TRUE(p.H->Move(c.Input));
    const engine::Vec2 moved = Pos(p) - before;
    EXPECT_NEAR(moved.x, c.Step.x, 1e-5f);
    EXPECT_NEAR(moved.y, c.Step.y, 1e-5f);
    const engine::Vec2 unit = c.Input.Normalized();
    EXPECT_NEAR(p.Move->LastMoveDir.x, unit.x, 1e-6f);
    EXPECT_NEAR(Angle360(p.Move->AimRotationValue), Angle360(SignedAngle({0, 1}, unit)), 1e-3f);
  }
}

TEST_F(MovementTest, TheMoveDirectionFollowsEveryChangeOfTheAngle) {
  Parts p = Player();
  for (float angle : {0.0f, 90.0f, 90.0f, -0.0f, -135.5f, 0.0f}) {
    p.Move->LookMoveDifferenceAngle = angle;
    const engine::Vec2 expected = engine::Rotate({0.0f, 1.0f}, angle);
    EXPECT_EQ(p.Move->GetMoveXYDirection().x, expected.x) << angle;
    EXPECT_EQ(p.Move->GetMoveXYDirection().y, expected.y) << angle;
  }
}

TEST_F(MovementTest, NoInputNoMoveAndTheArrowHides) {
  Parts p = Player();
  engine::GameObject* arrow = engine::GameObject::Create("MoveArrow");
  p.Move->MoveArrow = arrow;
  MoveFrame(p, {1, 0});
  EXPECT_TRUE(arrow->ActiveSelf());
  const engine::Vec2 before = Pos(p);
  EXPECT_FALSE(p.H->Move({0, 0}));
  Frames();
  EXPECT_EQ(p.Move->LastMoveDir, engine::Vec2{});
  EXPECT_FALSE(arrow->ActiveSelf());
  EXPECT_EQ(Pos(p), before);
}

TEST_F(MovementTest, TurnsSmoothlyTheShortWayEvenAcrossNorth) {
  Parts p = Player();
  p.Move->RotationSpeed = 6.0f;  // a tenth of the way per frame at 60 frames a second
  p.Go()->GetTransform().SetRotation(350.0f);
  p.Move->AimRotationValue = 370.0f;  // 20 degrees on, past 360
  Frames();
  EXPECT_NEAR(p.Move->CurrentAngle(), 352.0f, 1e-3f);
  for (int i = 0; i < 60; ++i) Frames();
  EXPECT_NEAR(p.Move->CurrentAngle(), 10.0f, 0.05f) << "settles at 10 without a whole turn";
}

TEST_F(MovementTest, ObstaclesStopTheHeroAndItSlidesAlongTheFace) {
  // A wall whose left face lies at x = 1; the hero runs into it diagonally.
  Wall({3, 0}, {4, 20});
  Parts p = Player({0.95f, 0});
  p.Move->Speed = 6.0f;  // 0.1 a frame
  const engine::Vec2 before = Pos(p);
  p.H->Move({1, 1});
  const engine::Vec2 moved = Pos(p) - before;
  EXPECT_NEAR(moved.x, 0.0f, 1e-5f) << "not into the wall";
  EXPECT_NEAR(moved.y, 0.1f * Movement::kSlideFactor, 1e-5f) << "along it, slower";

  // Moving straight away is free; the slide direction blocked: no move.
  Wall({0.95f, 0.16f}, {0.1f, 0.1f});  // a post just ahead, blocking the way up the wall
  Frames();
  const engine::Vec2 stuck = Pos(p);
  p.H->Move({1, 1});
  EXPECT_EQ(Pos(p), stuck);
}

TEST_F(MovementTest, SlidesAlongAThinTurnedWallFarFromTheOrigin) {
  // A thin wall (0.1 thick) at about (100, 100), turned 30 degrees: in single
  // precision a hit point there lands off the box's local faces by more than
  // any small tolerance, so the face must come from the hit's normal.
  const float angle = 30.0f;
  const engine::Vec2 centre{100.0f, 100.0f};
  Wall(centre, {0.1f, 40}, angle);
  const engine::Vec2 normal = engine::Rotate({-1, 0}, angle);  // the left face's outward normal
  const engine::Vec2 along = engine::Rotate({0, 1}, angle);
  Parts p = Player(centre + normal * 0.35f);
  const engine::Vec2 start = Pos(p);
  for (int i = 0; i < 60; ++i) MoveFrame(p, -normal + along * 0.3f);  // into the wall, a little along it
  const engine::Vec2 moved = Pos(p) - start;
  EXPECT_GT(engine::Dot(moved, along), 3.0f) << "kept sliding: one second at 0.75 of 5 units is 3.75";
  const float off = engine::Dot(Pos(p) - centre, normal);
  EXPECT_GT(off, 0.05f) << "never into the wall";
  EXPECT_LT(off, 0.35f);
}

TEST_F(MovementTest, TrackingFacesTheTargetForItsTimeAndIgnoresOthers) {
  Parts p = Player();
  engine::GameObject* first = engine::GameObject::Create("Enemy");
  first->GetTransform().SetPosition({5, 0, 0});
  engine::GameObject* second = engine::GameObject::Create("Other");
  second->GetTransform().SetPosition({-5, 0, 0});

  p.Move->TrackIt(first, 0.0f);  // no time given: one second
  EXPECT_NEAR(p.Move->CurrentAngle(), 270.0f, 1e-3f) << "turned at once to face +x";
  EXPECT_NEAR(p.Move->TrackEndTime, static_cast<float>(engine::Time::TimeSinceLevelLoad()) + 1.0f, 1e-5f);
  p.Move->TrackIt(second, 0.5f);
  EXPECT_EQ(p.Move->TrackMe.Get(), first);

  MoveFrame(p, {0, 1});
  // It walked up a little, so the target now lies a degree below +x.
  EXPECT_NEAR(p.Move->CurrentAngle(), 270.0f, 0.1f) << "a tracked target wins over the move";
  for (int i = 0; i < 61; ++i) MoveFrame(p, {0, 1});
  EXPECT_FALSE(p.Move->HasTrackTarget());
  for (int i = 0; i < 600; ++i) MoveFrame(p, {0, 1});
  EXPECT_NEAR(Angle360(p.Move->CurrentAngle() + 0.5f), 0.5f, 0.6f) << "back to the move direction";
}

TEST_F(MovementTest, AKnockBackPushesTheStandingPlayerAndABotOnlyTurns) {
  Parts p = Player();
  p.Move->Impulse({0, -3}, 50.0f, 0.05f);
  const engine::Vec2 start = Pos(p);
  Frames(10);
  const engine::Vec2 pushed = Pos(p) - start;
  EXPECT_NEAR(pushed.x, 0.0f, 1e-5f);
  EXPECT_NEAR(pushed.y, -50.0f * kDt * 3.0f, 1e-4f) << "three frames of 0.05 s at 60 a second";

  Parts bot = Started(1, {30, 0});
  Frames();
  const engine::Vec2 botStart = Pos(bot);
  for (int i = 0; i < 10; ++i) MoveFrame(bot, {1, 0});
  EXPECT_EQ(Pos(bot), botStart) << "its agent moves it";
  EXPECT_NEAR(Angle360(bot.Move->AimRotationValue), 270.0f, 1e-3f) << "but it turns";
  EXPECT_EQ(bot.Move->GetMoveXYDirection().y, 1.0f) << "no offset step: the difference stays 0";
}

TEST_F(MovementTest, ABotsKnockBackWarpsItsAgentAndTheHeroFollows) {
  engine::NavMeshDef def;
  def.Floors.push_back(engine::NavFloor::FromRect({-10, -10, 20, 20}));
  std::shared_ptr<const engine::NavMesh> mesh = engine::NavMesh::Build(def);
  ASSERT_NE(mesh, nullptr);
  Parts bot = Started(1);
  auto* agent = engine::GameObject::Create("Agent")->AddComponent<engine::NavMeshAgent>();
  agent->SetNavMesh(mesh);
  bot.H->AIAgent = agent;
  Frames();
  ASSERT_TRUE(agent->IsOnNavMesh());

  bot.Move->Impulse({1, 0}, 50.0f, 0.05f);
  Frames(10);
  EXPECT_NEAR(agent->Position().x, 50.0f * kDt * 3.0f, 0.05f);
  EXPECT_NEAR(Pos(bot).x, agent->Position().x, 1e-5f) << "the bot stands where its agent is";
}

}  // namespace
}  // namespace game::test
