// Animator controllers: parameters by hash, states chosen by parameters,
// triggers consumed by the transition that uses them, events, a controller
// swapped while it plays, and the pose written only where frames are seen.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/loop/Loop.h"

namespace engine {
namespace {

AnimCondition Cond(std::string param, std::string mode, float threshold = 0.0f) {
  AnimCondition c;
  c.Param = std::move(param);
  c.Mode = std::move(mode);
  c.Threshold = threshold;
  return c;
}

AnimStateDef State(std::string name, std::string move, float duration, bool bLoop,
                   std::vector<AnimStateEvent> events = {}) {
  AnimStateDef s;
  s.Name = std::move(name);
  s.Move.Kind = std::move(move);
  s.Move.Duration = duration;
  s.Move.bLoop = bLoop;
  s.Events = std::move(events);
  return s;
}

AnimTransition To(std::string from, std::string to, std::vector<AnimCondition> conditions, float exitTime = -1.0f) {
  AnimTransition t;
  t.From = std::move(from);
  t.To = std::move(to);
  t.Conditions = std::move(conditions);
  t.ExitTime = exitTime;
  return t;
}

// A model's controller in small: "State" picks the base pose, "Fire" plays
// a one-second attack on a second layer that ends with an event.
AnimatorControllerRef MakeController(std::string name = "AC_Test") {
  auto c = std::make_shared<AnimatorController>();
  c->Name = std::move(name);
  c->Parameters = {{"State", "Int", 1}, {"X", "Float", 0}, {"Fire", "Trigger", 0}, {"Flying", "Bool", 0}};
  AnimLayerDef base;
  base.Name = "Base";
  base.DefaultState = "Idle";
  base.States = {State("Idle", "Bob", 1.0f, true, {{0.5f, "Half"}}), State("Walk", "Walk", 0.5f, true),
                 State("Win", "Spin", 2.0f, false)};
  base.Transitions = {To("", "Idle", {Cond("State", "Equals", 1)}), To("", "Walk", {Cond("State", "Equals", 2)}),
                      To("", "Win", {Cond("State", "Equals", 5)})};
  AnimLayerDef upper;
  upper.Name = "Upper";
  upper.DefaultState = "Empty";
  upper.States = {State("Empty", "None", 1.0f, true), State("Attack", "Recoil", 1.0f, false, {{1.0f, "AttackEnd"}})};
  upper.Transitions = {To("Empty", "Attack", {Cond("Fire", "If")}), To("Attack", "Empty", {}, 1.0f)};
  c->Layers = {base, upper};
  EXPECT_TRUE(c->Bake());
  return c;
}

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngine();
    Model = GameObject::Create("Model");
    Anim = Model->AddComponent<Animator>();
    Anim->SetController(MakeController());
    Anim->OnAnimEvent.Add(this, &AnimatorTest::Record);
  }
  void TearDown() override { ResetEngine(); }
  void Record(const std::string& name) { Events.push_back(name); }
  void Run(int frames, float dt = 0.1f) {
    for (int i = 0; i < frames; ++i) Anim->Evaluate(dt);
  }

  GameObject* Model = nullptr;
  Animator* Anim = nullptr;
  std::vector<std::string> Events;
};

TEST_F(AnimatorTest, ParametersByHashKeepTheirKindAndRefuseUnknownNames) {
  EXPECT_EQ(Anim->GetInteger(AnimatorHash("State")), 1);  // the declared default
  EXPECT_TRUE(Anim->SetFloat(AnimatorHash("X"), 0.25f));
  EXPECT_TRUE(Anim->SetInteger(AnimatorHash("State"), 2));
  EXPECT_TRUE(Anim->SetFloat("State", 5.9f));  // an integer keeps whole numbers
  EXPECT_TRUE(Anim->SetBool("Flying", true));
  EXPECT_FLOAT_EQ(Anim->GetFloat(AnimatorHash("X")), 0.25f);
  EXPECT_EQ(Anim->GetInteger(AnimatorHash("State")), 5);
  EXPECT_TRUE(Anim->GetBool(AnimatorHash("Flying")));

  LogCapture log;
  EXPECT_FALSE(Anim->SetFloat("Nope", 1.0f));
  EXPECT_FALSE(Anim->HasParameter(AnimatorHash("Nope")));
  EXPECT_TRUE(log.Has(LogLevel::Warning, std::string(Animator::kNoParameter) + std::to_string(AnimatorHash("Nope"))));
  EXPECT_NE(AnimatorHash("X"), AnimatorHash("Y"));
}

TEST_F(AnimatorTest, TheStateParameterChoosesTheBasePoseWithoutRestartingIt) {
  EXPECT_EQ(Anim->CurrentState(0), "Idle");
  Run(3);
  // The any-state transition into the playing state does not restart it.
  EXPECT_NEAR(Anim->NormalizedTime(0), 0.3f, 1e-5f);
  Anim->SetInteger("State", 2);
  Run(1);
  EXPECT_EQ(Anim->CurrentState(0), "Walk");
  Anim->SetInteger("State", 5);
  Run(30);
  EXPECT_EQ(Anim->CurrentState(0), "Win");
  EXPECT_FLOAT_EQ(Anim->NormalizedTime(0), 1.0f);  // a Once state holds at its end
  Anim->SetInteger("State", 4);  // no state for it: the pose stays
  Run(1);
  EXPECT_EQ(Anim->CurrentState(0), "Win");
}

TEST_F(AnimatorTest, TriggerIsConsumedByItsTransitionAndTheAttackEndsWithOneEvent) {
  Anim->SetTrigger("Fire");
  Run(1);
  EXPECT_EQ(Anim->CurrentState(1), "Attack");
  EXPECT_FALSE(Anim->GetBool(AnimatorHash("Fire")));
  // Set again mid-attack, it waits for the attack to end (no transition
  // from Attack tests it), then plays a second attack.
  Anim->SetTrigger("Fire");
  Run(9);  // reaches the end: the event, the pose held
  EXPECT_EQ(Anim->CurrentState(1), "Attack");
  EXPECT_TRUE(Anim->GetBool(AnimatorHash("Fire")));
  EXPECT_EQ(std::count(Events.begin(), Events.end(), "AttackEnd"), 1);
  Run(1);  // the exit transition
  EXPECT_EQ(Anim->CurrentState(1), "Empty");
  Run(1);
  EXPECT_EQ(Anim->CurrentState(1), "Attack");
  const auto ends = std::count(Events.begin(), Events.end(), "AttackEnd");
  EXPECT_EQ(ends, 1);
}

TEST_F(AnimatorTest, LoopingStatesRaiseTheirEventsEveryCycle) {
  Run(25);  // 2.5 cycles of the idle: its half-way event at 0.5, 1.5 and 2.5
  EXPECT_EQ(std::count(Events.begin(), Events.end(), "Half"), 3);
}

TEST_F(AnimatorTest, ControllerSwappedAtRunTimeStartsFromItsDefaults) {
  Anim->SetInteger("State", 2);
  Anim->SetTrigger("Fire");
  Run(2);
  ASSERT_EQ(Anim->CurrentState(1), "Attack");
  const AnimatorControllerRef other = MakeController("AC_Other");
  Anim->SetController(other);
  EXPECT_EQ(Anim->Controller(), other);
  EXPECT_EQ(Anim->CurrentState(0), "Idle");
  EXPECT_EQ(Anim->CurrentState(1), "Empty");
  EXPECT_EQ(Anim->GetInteger(AnimatorHash("State")), 1);

  // Swapped by an event handler, mid-frame: nothing of the old one runs on.
  Anim->OnAnimEvent.Add([this](const std::string& name) {
    if (name == "Half") Anim->SetController(nullptr);
  });
  Run(6);
  EXPECT_EQ(Anim->Controller(), nullptr);
  EXPECT_EQ(Anim->CurrentState(0), "");
  EXPECT_EQ(std::count(Events.begin(), Events.end(), "Half"), 1);
}

TEST_F(AnimatorTest, BakeReportsNamesThatDoNotResolve) {
  auto c = std::make_shared<AnimatorController>();
  c->Name = "AC_Bad";
  c->Parameters = {{"State", "Colour", 0}};
  AnimLayerDef layer;
  layer.States = {State("Idle", "Hover", 1.0f, true)};
  layer.Transitions = {To("", "Nowhere", {}), To("", "Idle", {Cond("Missing", "If")})};
  c->Layers = {layer};
  LogCapture log;
  EXPECT_FALSE(c->Bake());
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 4);
  // What did not resolve never fires and stands still.
  GameObject* go = GameObject::Create("Bad");
  Animator* a = go->AddComponent<Animator>();
  a->SetController(c);
  a->Evaluate(0.5f);
  EXPECT_EQ(a->CurrentState(0), "Idle");
  EXPECT_FLOAT_EQ(a->Pose().Rotation, 0.0f);
}

TEST_F(AnimatorTest, PoseIsWrittenRelativeToTheRestPoseAndRestoredWithoutAController) {
  GameObject* rig = GameObject::Create("Rig");
  rig->GetTransform().SetParent(&Model->GetTransform(), false);
  rig->GetTransform().SetLocalPosition({0.0f, 2.0f, 0.0f});
  Anim->Target = rig;
  Anim->SetTrigger("Fire");
  Run(1);
  // Evaluating alone (as a headless frame does) writes nothing.
  EXPECT_LT(Anim->Pose().Offset.y, 0.0f);  // the recoil kicks back
  EXPECT_FLOAT_EQ(rig->GetTransform().LocalPosition().y, 2.0f);
  Anim->ApplyPose();
  EXPECT_FLOAT_EQ(rig->GetTransform().LocalPosition().y, 2.0f + Anim->Pose().Offset.y);
  Anim->SetController(nullptr);
  EXPECT_FLOAT_EQ(rig->GetTransform().LocalPosition().y, 2.0f);
  EXPECT_EQ(rig->GetTransform().LocalScale(), (Vec2{1.0f, 1.0f}));
}

TEST(MovePoseTest, WalkFollowsTheBlendAndOnceMovesHoldTheirEnd) {
  AnimMoveDef walk;
  walk.Move = EAnimMove::Walk;
  walk.Amount = 0.2f;
  // Standing still in the walk state: no stride, no waddle.
  const AnimPose still = MovePose(walk, 0.25, {0.0f, 0.0f});
  EXPECT_FLOAT_EQ(still.Rotation, 0.0f);
  EXPECT_FLOAT_EQ(still.Offset.y, 0.0f);
  const AnimPose stride = MovePose(walk, 0.25, {0.0f, 1.0f});
  EXPECT_GT(stride.Offset.y, 0.0f);
  EXPECT_NE(stride.Rotation, 0.0f);

  AnimMoveDef recoil;
  recoil.Move = EAnimMove::Recoil;
  recoil.bLoop = false;
  recoil.Amount = 0.3f;
  EXPECT_FLOAT_EQ(MovePose(recoil, 0.0, {}).Offset.y, -0.3f);
  EXPECT_FLOAT_EQ(MovePose(recoil, 3.0, {}).Offset.y, 0.0f);
}

}  // namespace
}  // namespace engine
