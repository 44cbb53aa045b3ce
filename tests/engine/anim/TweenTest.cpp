/*
 * Runs single tweens on a Gauge value, a transform or a sprite, and checks values, callbacks, time
 * scaling and lifetime after chosen frame times. Drive is the usual source: it returns a handle
 * that tests configure before they step the loop. A tween reads its start value when it begins
 * moving, not when it is made, so changes made during a delay count. Expected numbers come mostly
 * from linear ease, or from the default out-quad where no ease is set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnimFixture.h"
#include "engine/anim/RenderTweens.h"
#include "engine/anim/TransformTweens.h"
#include "engine/anim/Tween.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/loop/Time.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {
class Gauge : public Component {
 public:
  float Value = 0.0f;
  int Writes = 0;
};

// Both lambdas hold g by reference, so they may run only while the component lives. Passing g as
// the target ties the tween to that lifetime: once g is destroyed, neither is called again.
Tween Drive(Gauge& g, float to, float seconds) {
  return Tweens::To<float>(
      g, [&g] { return g.Value; },
      [&g](float v) {
        g.Value = v;
        ++g.Writes;
      },
      to, seconds);
}

class TweenTest : public AnimTest {
 protected:
  void SetUp() override {
    AnimTest::SetUp();
    Object = GameObject::Create("Target");
    G = Object->AddComponent<Gauge>();
  }
  GameObject* Object = nullptr;
  Gauge* G = nullptr;
};
}  // namespace

TEST_F(TweenTest, MovesFromWhereTheValueIsWhenItStarts) {
  Transform& t = Object->GetTransform();
  t.SetLocalPosition({1, 1, 0});
  Tween move = TweenMoveLocal(t, {5, 9, 2}, 1.0f).SetEase(EEase::Linear).SetDelay(0.5f);
  Frames(2, 0.2f);  // still in its delay: nothing written, so this move counts
  EXPECT_EQ(t.LocalPosition(), Vec3(1, 1, 0));
  t.SetLocalPosition({3, 1, 0});
  Frames(2, 0.2f);  // 0.3 s into the move from (3, 1, 0)
  // Time is 0.8 s, less the 0.5 s delay. From the moved start x is 3.6; from the position at
  // creation it would be 1 + 4 * 0.3 = 2.2.
  EXPECT_NEAR(t.LocalPosition().x, 3.0f + 2.0f * 0.3f, 1e-5f);
  EXPECT_NEAR(t.LocalPosition().y, 1.0f + 8.0f * 0.3f, 1e-5f);
  EXPECT_NEAR(t.LocalPosition().z, 0.6f, 1e-5f);
  Frames(4, 0.2f);
  EXPECT_EQ(t.LocalPosition(), Vec3(5, 9, 2));
  EXPECT_FALSE(move.IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, BuildersDriveTheirValuesWithTheDefaultEase) {
  Transform& t = Object->GetTransform();
  auto* sprite = Object->AddComponent<SpriteRenderer>();
  sprite->Color = Color::White();
  TweenScale(t, {3, 5}, 1.0f);
  TweenRotate(t, 90.0f, 1.0f);
  TweenMove(t, {4, 0, 0}, 1.0f);
  TweenColor(*sprite, {0, 0, 0, 1}, 1.0f);
  TweenFade(*Object, 0.0f, 1.0f).SetEase(EEase::Linear);  // the sprite's alpha, found by its source
  Frames(1, 0.5f);  // out-quad at 0.5 is 0.75
  // The default ease gives 1 - (1 - 0.5)^2 = 0.75, so the turn to 90 degrees stands at 67.5 and
  // red has fallen from 1 to 0.25.
  EXPECT_NEAR(t.LocalScale().x, 1.0f + 2.0f * 0.75f, 1e-5f);
  EXPECT_NEAR(t.LocalScale().y, 1.0f + 4.0f * 0.75f, 1e-5f);
  EXPECT_NEAR(t.LocalRotation(), 67.5f, 1e-4f);
  EXPECT_NEAR(t.Position().x, 3.0f, 1e-5f);
  EXPECT_NEAR(sprite->Color.r, 0.25f, 1e-5f);
  // The colour tween goes to alpha 1, where white already is, so the 0.5 comes from the linear
  // fade alone.
  EXPECT_NEAR(sprite->Color.a, 0.5f, 1e-5f);
}

TEST_F(TweenTest, PunchScaleAtGivenTimes) {
  Transform& t = Object->GetTransform();
  // Three swings out and three back, 1/12 s each, heights 1, 5/6, 4/6 ... of 0.2.
  int completed = 0;
  TweenPunchScale(t, {0.2f, 0.4f}, 0.5f, 3, 1.0f).OnComplete([&] { ++completed; });
  struct Step {
    float Dt;
    float ScaleX;
  };
  // The first three frames land in the middle of a swing, where it peaks: 1/24, 3/24 and 5/24 s
  // give 1.2, 0.833 and 1.133. The fourth lands at 8/24 s, on the border between two swings, where
  // the scale is back at 1. The last reaches the end at 0.5 s.
  const Step steps[] = {{1.0f / 24, 1.2f}, {1.0f / 12, 1.0f - 0.2f * 5 / 6}, {1.0f / 12, 1.0f + 0.2f * 4 / 6},
                        {1.0f / 8, 1.0f}, {1.0f / 6, 1.0f}};
  for (const Step& s : steps) {
    Frames(1, s.Dt);
    EXPECT_NEAR(t.LocalScale().x, s.ScaleX, 1e-4f) << "at " << Time::UnscaledTime();
  }
  EXPECT_EQ(t.LocalScale(), Vec2(1, 1));  // exactly back where it started
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, LoopsRestartAndYoyo) {
  struct Case {
    int Loops;
    ELoop Type;
    float Time;
    float Expected;
  };
  const Case cases[] = {
      {3, ELoop::Restart, 1.25f, 0.25f}, {3, ELoop::Restart, 2.5f, 0.5f}, {3, ELoop::Restart, 9.0f, 1.0f},
      {3, ELoop::Yoyo, 1.25f, 0.75f},    {3, ELoop::Yoyo, 2.25f, 0.25f},  {3, ELoop::Yoyo, 9.0f, 1.0f},
      {2, ELoop::Yoyo, 9.0f, 0.0f},      {-1, ELoop::Yoyo, 101.25f, 0.75f},
  };
  for (const Case& c : cases) {
    SetUp();
    int steps = 0;
    Drive(*G, 1.0f, 1.0f).SetEase(EEase::Linear).SetLoops(c.Loops, c.Type).OnStepComplete([&] { ++steps; });
    // One frame covers the whole time, so a single step may cross several loops: restart at 2.5 s
    // passes two ends and stops at 0.5 of the third. Yoyo with an even number of loops finishes
    // back at 0.
    Frames(1, c.Time);
    EXPECT_NEAR(G->Value, c.Expected, 1e-4f) << c.Loops << " loops at " << c.Time;
    const int loopsDone = c.Loops > 0 && c.Time >= c.Loops ? c.Loops : static_cast<int>(c.Time);
    // The cap limits the callbacks, not the value: at 101.25 s the endless yoyo is 0.25 into a
    // backward loop and reads 0.75, though only 64 of its 101 loop ends were reported.
    EXPECT_EQ(steps, c.Loops < 0 ? 64 : loopsDone) << c.Loops << " loops at " << c.Time;  // endless: capped per step
  }
}

TEST_F(TweenTest, CallbacksRunInOrderOncePerEvent) {
  std::vector<std::string> log;
  Drive(*G, 1.0f, 0.3f)
      .OnUpdate([&] { log.push_back("update"); })
      .OnComplete([&] { log.push_back("complete"); })
      .OnKill([&] { log.push_back("kill"); });
  Frames(5, 0.1f);
  // Two frames run after the end and add nothing. The kill callback also comes on a natural end,
  // after complete.
  EXPECT_EQ(log, (std::vector<std::string>{"update", "update", "update", "complete", "kill"}));
}

TEST_F(TweenTest, KillByHandleOrTargetWithOrWithoutCompleting) {
  auto* other = GameObject::Create("Other")->AddComponent<Gauge>();
  int completed = 0;
  int killed = 0;
  Tween a = Drive(*G, 10.0f, 1.0f).SetEase(EEase::Linear).OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
  Drive(*G, 10.0f, 1.0f).SetEase(EEase::Linear).SetDelay(0.5f);
  Tween b = Drive(*other, 10.0f, 1.0f).SetEase(EEase::Linear);
  Frames(1, 0.25f);
  // The delayed tween has not started, but it counts as active on its target. Only the first one
  // has a kill callback, hence killed is 1.
  EXPECT_EQ(Tweens::Kill(*G), 2);  // both of G's, mid-tween
  EXPECT_FLOAT_EQ(G->Value, 2.5f);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(killed, 1);
  EXPECT_FALSE(a.IsActive());
  EXPECT_FALSE(Tweens::IsTweening(*G));
  EXPECT_TRUE(b.IsActive());
  a.Kill(true);  // a dead handle does nothing
  EXPECT_EQ(completed, 0);

  Tween c = Drive(*G, -4.0f, 1.0f).OnComplete([&] { ++completed; });
  Frames(1, 0.25f);
  c.Complete();
  EXPECT_FLOAT_EQ(G->Value, -4.0f);
  EXPECT_EQ(completed, 1);
  Tween move = TweenMoveLocalX(other->GetTransform(), 3.0f, 1.0f);
  EXPECT_EQ(Tweens::Kill(*other, true), 1);  // a component: its own tweens only
  EXPECT_FLOAT_EQ(other->Value, 10.0f);
  EXPECT_TRUE(move.IsActive());
  Drive(*other, 0.0f, 1.0f);
  // The two are the move on the transform and the new drive on the gauge. Passing the gauge
  // itself, as above, left the move running.
  EXPECT_EQ(Tweens::Kill(other->GetTransform(), true), 2);  // an object: its own and its components'
  EXPECT_EQ(other->GetTransform().LocalPosition().x, 3.0f);
  EXPECT_FLOAT_EQ(other->Value, 0.0f);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, EndlessLoopCompletesItsCurrentLoop) {
  Tween t = Drive(*G, 1.0f, 1.0f).SetEase(EEase::Linear).SetLoops(-1, ELoop::Yoyo);
  EXPECT_TRUE(std::isinf(t.TotalDuration()));
  Frames(1, 1.5f);  // halfway back
  // An endless tween has no final end, so completing goes to the end of the loop it is in: here
  // the backward one, which ends at 0.
  t.Complete();
  EXPECT_FLOAT_EQ(G->Value, 0.0f);
}

TEST_F(TweenTest, DestroyedTargetEndsTheTweenWithoutTouchingIt) {
  int calls = 0;
  Transform& t = Object->GetTransform();
  TweenMoveLocal(t, {10, 0, 0}, 1.0f).OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; }).OnKill([&] { ++calls; });
  Drive(*G, 5.0f, 1.0f).OnUpdate([&] { ++calls; });
  Frames(2, 0.1f);
  // Two frames with one update from each tween. After the destruction the count must stay put, so
  // not even the kill callback runs for a lost target.
  ASSERT_EQ(calls, 4);
  DestroyImmediate(Object);  // memory gone now: a write would be a use after free
  Frames(3, 0.1f);
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(Tweens::ActiveCount(), 0);

  // Destroyed by a callback of its own tween, mid-step.
  auto* g = GameObject::Create("Second")->AddComponent<Gauge>();
  int writesAfter = 0;
  // With the default ease the first frame gives 1 - 0.9^2 = 0.19, which is over 0.15, so the
  // object is destroyed from the first update.
  Drive(*g, 1.0f, 1.0f).OnUpdate([&, g] {
    if (g->Value > 0.15f) Destroy(&g->GetGameObject());
  });
  Tween later = Drive(*g, 9.0f, 1.0f).SetDelay(0.5f).OnUpdate([&] { ++writesAfter; });
  // 0.6 s passes the 0.5 s delay of the second tween, which would start on a destroyed gauge if it
  // were still active.
  Frames(6, 0.1f);
  EXPECT_EQ(writesAfter, 0);
  EXPECT_FALSE(later.IsActive());
}

TEST_F(TweenTest, ScaledAndUnscaledTime) {
  auto* other = GameObject::Create("Other")->AddComponent<Gauge>();
  Drive(*G, 1.0f, 1.0f).SetEase(EEase::Linear);
  Drive(*other, 1.0f, 1.0f).SetEase(EEase::Linear).SetUnscaledTime();
  Time::SetTimeScale(0.5f);
  Frames(2, 0.2f);
  EXPECT_NEAR(G->Value, 0.2f, 1e-5f);
  EXPECT_NEAR(other->Value, 0.4f, 1e-5f);
  Time::SetTimeScale(0.0f);  // paused game: only the unscaled one moves
  Frames(1, 0.2f);
  EXPECT_NEAR(G->Value, 0.2f, 1e-5f);
  EXPECT_NEAR(other->Value, 0.6f, 1e-5f);
}

TEST_F(TweenTest, InactiveTargetsFollowTheLink) {
  auto* paused = GameObject::Create("Paused")->AddComponent<Gauge>();
  auto* killed = GameObject::Create("Killed")->AddComponent<Gauge>();
  int kills = 0;
  Drive(*G, 1.0f, 1.0f).SetEase(EEase::Linear);  // no link: runs while inactive
  Drive(*paused, 1.0f, 1.0f).SetEase(EEase::Linear).SetLink(ETweenLink::PauseWhileInactive);
  Drive(*killed, 1.0f, 1.0f).SetEase(EEase::Linear).SetLink(ETweenLink::KillWhenInactive).OnKill([&] { ++kills; });
  Frames(1, 0.25f);
  Object->SetActive(false);
  // A link reacts to a disabled component as well as to an inactive object: here only the
  // component is switched off, while the killed one loses its whole object.
  paused->SetEnabled(false);
  killed->GetGameObject().SetActive(false);
  Frames(1, 0.25f);
  EXPECT_FLOAT_EQ(G->Value, 0.5f);
  EXPECT_FLOAT_EQ(paused->Value, 0.25f);
  EXPECT_FLOAT_EQ(killed->Value, 0.25f);
  EXPECT_EQ(kills, 1);
  paused->SetEnabled(true);
  Frames(1, 0.25f);
  // The pause leaves no time to catch up: the tween goes on from 0.25 to 0.5 and does not jump to
  // 0.75.
  EXPECT_FLOAT_EQ(paused->Value, 0.5f);
}

TEST_F(TweenTest, TweenMadeDuringAFrameStartsWithoutAdvancing) {
  Tween inner;
  Drive(*G, 1.0f, 0.1f).OnComplete([&] {
    inner = TweenMoveLocalX(Object->GetTransform(), 8.0f, 1.0f).SetEase(EEase::Linear);
  });
  Frames(1, 0.1f);
  ASSERT_TRUE(inner.IsActive());
  // Advancing it by the rest of the frame it was made in would put it ahead of the 0.25 s that
  // give 8 * 0.25 = 2 below.
  EXPECT_EQ(inner.Elapsed(), 0.0);
  EXPECT_EQ(Object->GetTransform().LocalPosition().x, 0.0f);
  Frames(1, 0.25f);
  EXPECT_NEAR(Object->GetTransform().LocalPosition().x, 2.0f, 1e-5f);
}

TEST_F(TweenTest, RelativeEndAndCustomCurveEase) {
  G->Value = 3.0f;
  // The curve rises to 1 at half time and stays there.
  const AnimationCurve fast = AnimationCurve::Linear(0, 0, 0.5f, 1);
  Drive(*G, 2.0f, 1.0f).SetRelative().SetEase(fast);
  // Relative makes the goal 3 + 2 = 5. The curve is at 0.5 here, giving 4; at 0.75 s it holds its
  // last value, giving 5 before the tween ends.
  Frames(1, 0.25f);
  EXPECT_NEAR(G->Value, 4.0f, 1e-5f);
  Frames(1, 0.5f);
  EXPECT_NEAR(G->Value, 5.0f, 1e-5f);
}

TEST_F(TweenTest, StaleHandlesStayDeadWhenTheirSlotIsReused) {
  Tween first = Drive(*G, 1.0f, 0.1f);
  first.Kill();
  Tween second = Drive(*G, 2.0f, 0.1f);
  EXPECT_FALSE(first.IsActive());
  first.Kill();  // must not reach the tween now in that slot
  EXPECT_TRUE(second.IsActive());
  // Handles must differ even when they share a slot, so a slot number alone cannot identify a
  // tween.
  EXPECT_FALSE(first == second);
}

TEST_F(TweenTest, ResettingTheEngineDropsEveryTweenWithItsHook) {
  int calls = 0;
  Tweens::DelayedCall(0.5f, [&] { ++calls; });  // no target: nothing else would end it
  Drive(*G, 1.0f, 1.0f);
  ResetEngine();
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  Loop::Step(1.0f);
  EXPECT_EQ(calls, 0);
  // The next tween brings the hook back.
  Tweens::DelayedCall(0.5f, [&] { ++calls; });
  Frames(2, 0.3f);
  EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, CompletingByTargetMayKillOtherTargetsFromItsCallbacks) {
  auto* other = GameObject::Create("Other")->AddComponent<Gauge>();
  std::vector<std::string> log;
  Drive(*G, 1.0f, 1.0f).OnComplete([&] {
    log.push_back("g1");
    Tweens::Kill(*other, true);  // a kill by target inside a kill by target
  });
  Drive(*G, 2.0f, 1.0f).SetDelay(1.0f).OnComplete([&] { log.push_back("g2"); });
  Drive(*other, 5.0f, 1.0f).OnComplete([&] {
    log.push_back("other");
    Drive(*G, 7.0f, 1.0f);  // made mid-kill: not one of the tweens being killed
  });
  Frames(1, 0.5f);
  // The first completion logs g1 and kills other, which logs other and makes a new drive on G. The
  // outer kill then goes on to g2, still in its delay, and sets G to 2. The count is 2: it leaves
  // out the nested kill and the new drive, which is still active and has written nothing yet.
  EXPECT_EQ(Tweens::Kill(*G, true), 2);
  EXPECT_EQ(log, (std::vector<std::string>{"g1", "other", "g2"}));
  EXPECT_FLOAT_EQ(other->Value, 5.0f);
  EXPECT_FLOAT_EQ(G->Value, 2.0f);
  EXPECT_TRUE(Tweens::IsTweening(*G));
  EXPECT_FALSE(Tweens::IsTweening(*other));
}
