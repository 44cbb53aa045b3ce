/*
 * Builds sequences of tweens, steps the engine loop by chosen frame times, and compares positions,
 * durations and completion order with timelines worked out by hand. Named writes a tween's
 * completion into Log, which turns the order of events into a list that can be compared. Sequences
 * have to be filled before the loop steps, because a step starts them and closes them to changes.
 * Tests that loop over cases call SetUp again, so each case starts with a new Icon and an empty
 * Log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnimFixture.h"
#include "engine/anim/TransformTweens.h"
#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/loop/Time.h"

using namespace engine;

namespace {
class SequenceTest : public AnimTest {
 protected:
  void SetUp() override {
    AnimTest::SetUp();
    Icon = &GameObject::Create("Icon")->GetTransform();
    Log.clear();
  }
  // Records its name when it completes.
  Tween Named(Tween t, std::string name) {
    // The name is captured by value because the callback runs in a later frame, when the argument
    // of this call is gone.
    return t.OnComplete([this, name] { Log.push_back(name); });
  }
  Transform* Icon = nullptr;
  std::vector<std::string> Log;
};
}  // namespace

// A flying icon: out and up while it grows, a pause, a flight to its goal,
// and a shrink inserted at the start of the flight.
TEST_F(SequenceTest, AppendJoinIntervalAndInsertKeepTheirOrderAndLength) {
  for (float dt : {0.05f, 10.0f}) {  // small frames, and one frame over everything
    SetUp();
    Sequence s = Tweens::NewSequence();
    // The pieces lie at: out 0 to 1, grow 0 to 0.1, a pause to 1.5, fly 1.5 to 2.5, shrink 1.5 to
    // 1.7. Join starts together with the tween appended before it, while Insert takes a time on
    // the whole timeline. Shrink ends before fly does, so it adds nothing to the length.
    s.Append(Named(TweenMoveLocal(*Icon, {10, 0, 0}, 1.0f).SetEase(EEase::Linear), "out"))
        .Join(Named(TweenScale(*Icon, 2.0f, 0.1f), "grow"))
        .AppendInterval(0.5f)
        .Append(Named(TweenMoveLocal(*Icon, {10, 20, 0}, 1.0f).SetEase(EEase::Linear), "fly"))
        .Insert(1.5f, Named(TweenScale(*Icon, 1.0f, 0.2f), "shrink"))
        .OnComplete([this] { Log.push_back("done"); });
    EXPECT_DOUBLE_EQ(s.Duration(), 2.5);
    EXPECT_DOUBLE_EQ(s.TotalDuration(), 2.5);
    EXPECT_EQ(Tweens::ActiveCount(), 1);  // the sequence owns the rest
    // Two spare frames absorb rounding in the division. At dt 10 the division gives 0 and the
    // first frame crosses the whole timeline, yet callbacks must still come in order of their end
    // times: 0.1, 1, 1.7, 2.5.
    Frames(static_cast<int>(2.5f / dt) + 2, dt);
    EXPECT_EQ(Log, (std::vector<std::string>{"grow", "out", "shrink", "fly", "done"})) << "dt " << dt;
    EXPECT_EQ(Icon->LocalPosition(), Vec3(10, 20, 0));
    EXPECT_EQ(Icon->LocalScale(), Vec2(1, 1));
    EXPECT_FALSE(s.IsActive());
  }
}

TEST_F(SequenceTest, LaterTweensStartFromWhereEarlierOnesLeft) {
  Sequence s = Tweens::NewSequence();
  s.Append(TweenMoveLocalX(*Icon, 10.0f, 1.0f).SetEase(EEase::Linear))
      .AppendInterval(0.5f)
      .Append(TweenMoveLocalX(*Icon, 20.0f, 1.0f).SetEase(EEase::Linear));
  Frames(4, 0.25f);
  EXPECT_NEAR(Icon->LocalPosition().x, 10.0f, 1e-5f);
  Frames(4, 0.25f);  // 0.5 s into the second move: from 10, not from 0
  // A start value read when the tween was built would be 0 and give 10 here; read when the second
  // move begins, it gives 10 + (20 - 10) * 0.5 = 15.
  EXPECT_NEAR(Icon->LocalPosition().x, 15.0f, 1e-5f);
}

TEST_F(SequenceTest, PrependShiftsEverythingAndCallbacksFireAtTheirTimes) {
  Sequence s = Tweens::NewSequence();
  s.Append(Named(Tweens::DelayedCall(0.0f, [] {}), "a"))  // at 0, then shifted
      .AppendInterval(1.0f)
      .AppendCallback([this] { Log.push_back("b"); })
      .InsertCallback(0.25f, [this] { Log.push_back("c"); })
      .Prepend(Named(TweenMoveLocalX(*Icon, 4.0f, 0.5f), "first"))
      .PrependInterval(0.25f);
  // 0.5 s and 0.25 s go in front of 1 s. The marks move along: a from 0 to 0.75, c from 0.25 to
  // 1.0, b from 1.0 to 1.75.
  EXPECT_DOUBLE_EQ(s.Duration(), 1.75);
  Frames(1, 0.25f);
  EXPECT_TRUE(Log.empty());  // the prepended interval
  Frames(1, 0.25f);
  EXPECT_EQ(Log, (std::vector<std::string>{}));  // "first" runs 0.25..0.75
  Frames(1, 0.25f);
  // Both fall on 0.75 s: first ends there and a has no length. At equal times the piece placed
  // earlier reports first.
  EXPECT_EQ(Log, (std::vector<std::string>{"first", "a"}));
  Frames(1, 0.25f);
  EXPECT_EQ(Log, (std::vector<std::string>{"first", "a", "c"}));  // inserted at 0.25, shifted by 0.75
  Frames(4, 0.25f);
  EXPECT_EQ(Log, (std::vector<std::string>{"first", "a", "c", "b"}));
}

TEST_F(SequenceTest, RestartAndYoyoLoops) {
  struct Case {
    ELoop Type;
    float Time;
    float Expected;
    int Pings;
  };
  // One loop: x to 4 over 1 s, a callback at 1 s, 0.5 s of rest. Restart
  // jumps back to 0; yoyo plays the second loop backward, and callbacks fire
  // on forward passes only.
  const Case cases[] = {
      {ELoop::Restart, 1.75f, 1.0f, 1}, {ELoop::Restart, 3.25f, 1.0f, 2}, {ELoop::Restart, 9.0f, 4.0f, 3},
      {ELoop::Yoyo, 1.75f, 4.0f, 1},    {ELoop::Yoyo, 2.5f, 2.0f, 1},     {ELoop::Yoyo, 3.25f, 1.0f, 1},
      {ELoop::Yoyo, 9.0f, 4.0f, 2},
  };
  // A loop lasts 1.5 s. Yoyo at 2.5 s is 1.0 s into its backward pass, which is 0.5 s on the
  // forward timeline, so x is 2. At 1.75 s the backward pass is still in the rest, so x is 4.
  for (const Case& c : cases) {
    SetUp();
    int pings = 0;
    int steps = 0;
    Sequence s = Tweens::NewSequence();
    s.Append(TweenMoveLocalX(*Icon, 4.0f, 1.0f).SetEase(EEase::Linear))
        .AppendCallback([&] { ++pings; })
        .AppendInterval(0.5f)
        .SetLoops(3, c.Type)
        .OnStepComplete([&] { ++steps; });
    for (float t = 0.0f; t + 1e-4f < c.Time; t += 0.25f) Loop::Step(0.25f);
    EXPECT_NEAR(Icon->LocalPosition().x, c.Expected, 1e-4f) << static_cast<int>(c.Type) << " at " << c.Time;
    EXPECT_EQ(pings, c.Pings) << static_cast<int>(c.Type) << " at " << c.Time;
    // Backward passes count here, unlike in pings: yoyo at 3.25 s has finished two loops but fired
    // the callback once. The 9 s cases divide to 6 and are cut to the 3 loops there are.
    EXPECT_EQ(steps, std::min(3, static_cast<int>(c.Time / 1.5f))) << static_cast<int>(c.Type) << " at " << c.Time;
  }
}

TEST_F(SequenceTest, KillByTargetOfAChildEndsTheSequence) {
  Transform* other = &GameObject::Create("Other")->GetTransform();
  Sequence s = Tweens::NewSequence();
  s.Append(TweenMoveLocalX(*other, 1.0f, 1.0f)).Append(TweenMoveLocalX(*Icon, 1.0f, 1.0f));
  Frames(1, 0.5f);
  EXPECT_TRUE(Tweens::IsTweening(Icon->GetGameObject()));
  // Icon's move has not begun at 0.5 s, but a waiting child already leads to its sequence. The
  // count is 1 because the sequence ends as a whole.
  EXPECT_EQ(Tweens::Kill(*Icon, true), 1);
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(Icon->LocalPosition().x, 1.0f);  // completed: the whole timeline ran to its end
  EXPECT_EQ(other->LocalPosition().x, 1.0f);
}

TEST_F(SequenceTest, ADestroyedChildTargetIsSkippedAndTheRestPlaysOn) {
  GameObject* doomed = GameObject::Create("Doomed");
  int doomedCalls = 0;
  Sequence s = Tweens::NewSequence();
  s.Append(TweenMoveLocalX(doomed->GetTransform(), 5.0f, 1.0f).OnUpdate([&] { ++doomedCalls; }))
      .Join(TweenMoveLocalX(*Icon, 3.0f, 1.0f).SetEase(EEase::Linear))
      .OnComplete([this] { Log.push_back("done"); });
  Frames(1, 0.25f);
  const int before = doomedCalls;
  DestroyImmediate(doomed);
  Frames(4, 0.25f);
  EXPECT_EQ(doomedCalls, before);
  EXPECT_EQ(Icon->LocalPosition().x, 3.0f);
  EXPECT_EQ(Log, (std::vector<std::string>{"done"}));
}

TEST_F(SequenceTest, RefusesTweensItCannotOwn) {
  struct Case {
    const char* Name;
    const char* Error;
  };
  LogCapture capture;
  Sequence s = Tweens::NewSequence();
  Tween endless = TweenMoveLocalX(*Icon, 1.0f, 1.0f).SetLoops(-1);
  s.Append(endless);
  Tween owned = TweenMoveLocalX(*Icon, 1.0f, 1.0f);
  s.Append(owned);
  Sequence other = Tweens::NewSequence();  // empty: it ends at its first step
  other.Append(owned);
  other.Append(other);
  Tween dead = TweenMoveLocalX(*Icon, 1.0f, 1.0f);
  dead.Kill();
  s.Append(dead);
  Tween running = TweenMoveLocalX(*Icon, 1.0f, 1.0f);
  // This step starts s as well as running, so the append below is refused for the state of the
  // sequence. It comes last because the appends above need s to be still open.
  Loop::Step(0.1f);
  s.Append(running);
  EXPECT_EQ(capture.Entries().size(), 5u);
  const Case cases[] = {
      {"endless", "A tween that loops for ever cannot be added to a sequence"},
      {"owned", "A tween that has started or belongs to a sequence cannot be added to one"},
      {"itself", "A sequence cannot contain itself"},
      {"dead", "Only an active tween can be added to a sequence"},
      {"running", "A sequence cannot change once it has started"},
  };
  for (size_t i = 0; i < std::size(cases) && i < capture.Entries().size(); ++i)
    EXPECT_EQ(capture.Entries()[i].Message, cases[i].Error) << cases[i].Name;
  EXPECT_TRUE(endless.IsActive());  // refused tweens run on their own
  EXPECT_DOUBLE_EQ(s.Duration(), 1.0);
}

TEST_F(SequenceTest, NestedSequencesRewindWithTheirParent) {
  int innerDone = 0;
  Sequence inner = Tweens::NewSequence();
  inner.Append(TweenMoveLocalX(*Icon, 2.0f, 1.0f).SetEase(EEase::Linear))
      .Append(TweenMoveLocalY(*Icon, 3.0f, 1.0f).SetEase(EEase::Linear))
      .OnComplete([&] { ++innerDone; });
  Sequence outer = Tweens::NewSequence();
  outer.AppendInterval(0.5f).Append(inner).SetLoops(2, ELoop::Restart);
  EXPECT_DOUBLE_EQ(outer.TotalDuration(), 5.0);
  struct Probe {
    float Dt;
    Vec3 Position;
    int InnerDone;
  };
  // Dt adds to the time so far: the probes sit at 1, 2, 2.75, 3.75 and 12.75 s. The third frame
  // crosses the end of inner and the loop seam, both at 2.5 s, so inner must complete once and
  // then have both axes put back to 0.
  const Probe probes[] = {
      {1.0f, {1.0f, 0.0f, 0}, 0},   // 0.5 into the x move
      {1.0f, {2.0f, 1.5f, 0}, 0},   // 0.5 into the y move
      {0.75f, {0.0f, 0.0f, 0}, 1},  // 0.25 into loop two: back at the start values
      {1.0f, {1.5f, 0.0f, 0}, 1},
      {9.0f, {2.0f, 3.0f, 0}, 2},
  };
  for (const Probe& p : probes) {
    Frames(1, p.Dt);
    EXPECT_NEAR(Icon->LocalPosition().x, p.Position.x, 1e-4f) << Time::UnscaledTime();
    EXPECT_NEAR(Icon->LocalPosition().y, p.Position.y, 1e-4f) << Time::UnscaledTime();
    EXPECT_EQ(innerDone, p.InnerDone) << Time::UnscaledTime();
  }
  EXPECT_FALSE(outer.IsActive());
}
