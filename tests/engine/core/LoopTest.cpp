/*
 * Steps the engine loop by hand and checks phase order, hook order and removal, the time values
 * and the limit on fixed steps. Hooks and small probe components write into vectors and counters
 * held by the test, which compares them after the step. Those locals are captured by reference or
 * pointed to, so no frame may run the hooks once the test body has returned.
 */
#include "EngineFixture.h"
#include "engine/loop/Time.h"

using namespace engine;

namespace {
class PhaseProbe : public Component {
 public:
  // Must be set before the first frame, as the overrides below use it without a check.
  std::vector<std::string>* Out = nullptr;

 protected:
  void FixedUpdate() override { Out->push_back("FixedUpdate"); }
  void Update() override { Out->push_back("Update"); }
  void LateUpdate() override { Out->push_back("LateUpdate"); }
};
}  // namespace

using LoopTest = EngineTest;

namespace {
// Stands for an HTTP client: answers that came in are handed over when it
// is polled, from the network phase.
struct FakeWire {
  std::vector<int> Arrived;
  std::vector<int> Delivered;
  // Moves the arrivals to the end of Delivered and empties the queue, so polling again cannot
  // deliver the same answer twice.
  void Poll() {
    Delivered.insert(Delivered.end(), Arrived.begin(), Arrived.end());
    Arrived.clear();
  }
};

class AnswerReader : public Component {
 public:
  FakeWire* Wire = nullptr;
  // One entry per Update with the number delivered so far, which shows whether the network phase
  // ran before Update.
  std::vector<size_t> SeenInUpdate;

 protected:
  void Update() override { SeenInUpdate.push_back(Wire->Delivered.size()); }
};
}  // namespace

TEST_F(LoopTest, HeldNetworkPhaseDeliversNothingUntilReleased) {
  FakeWire wire;
  Loop::AddHook(Phase::Network, [&] { wire.Poll(); });
  auto* reader = GameObject::Create("R")->AddComponent<AnswerReader>();
  reader->Wire = &wire;
  Loop::SetNetworkHeld(true);
  EXPECT_TRUE(Loop::IsNetworkHeld());
  wire.Arrived = {1, 2};
  Frames(3);
  EXPECT_TRUE(wire.Delivered.empty());
  EXPECT_EQ(reader->SeenInUpdate, (std::vector<size_t>{0, 0, 0}));
  Loop::SetNetworkHeld(false);
  Frames(1);
  // Delivered before this frame's updates, in the order they came.
  EXPECT_EQ(wire.Delivered, (std::vector<int>{1, 2}));
  EXPECT_EQ(reader->SeenInUpdate.back(), 2u);
  // A new run starts with the phase released.
  Loop::SetNetworkHeld(true);
  ResetEngine();
  EXPECT_FALSE(Loop::IsNetworkHeld());
}

TEST_F(LoopTest, PhasesRunInFrameOrder) {
  std::vector<std::string> out;
  auto* p = GameObject::Create("P")->AddComponent<PhaseProbe>();
  p->Out = &out;
  // Added in an order unlike the frame's, so the expected order can come only from the phases
  // themselves.
  for (auto [phase, name] : {std::pair{Phase::EndOfFrame, "EndOfFrame"}, {Phase::Render, "Render"},
                             {Phase::PostUpdate, "PostUpdate"}, {Phase::PreUpdate, "PreUpdate"},
                             {Phase::Network, "Network"}, {Phase::Physics, "Physics"}, {Phase::Input, "Input"}})
    Loop::AddHook(phase, [&out, n = std::string(name)] { out.push_back(n); });
  Loop::Step(0.04f);  // two fixed steps
  EXPECT_EQ(out, (std::vector<std::string>{"Input", "FixedUpdate", "Physics", "FixedUpdate", "Physics",
                                           "Network", "PreUpdate", "Update", "PostUpdate", "LateUpdate", "Render",
                                           "EndOfFrame"}));
}

TEST_F(LoopTest, HooksOrderAndRemoval) {
  std::vector<int> out;
  // The last argument sorts hooks within a phase, lowest first: the four run as -5, -1, 0, 5,
  // whatever order they are added in.
  HookId second = Loop::AddHook(Phase::PreUpdate, [&] { out.push_back(2); }, 5);
  HookId first = Loop::AddHook(Phase::PreUpdate, [&] { out.push_back(1); }, -5);
  HookId remover = 0;
  remover = Loop::AddHook(Phase::PreUpdate, [&] {
    out.push_back(0);
    Loop::RemoveHook(second);  // removed ones are not called again
  }, 0);
  // Declared first because the hook captures it by reference; the id is filled in when AddHook
  // returns, before a step can run the hook.
  HookId once = 0;
  once = Loop::AddHook(Phase::PreUpdate, [&] {
    Loop::RemoveHook(once);  // a hook may remove itself
    out.push_back(9);
  }, -1);
  Loop::Step(0.01f);
  // There is no 2: its hook had order 5 and was removed at order 0 of the same phase, so removal
  // counts at once.
  EXPECT_EQ(out, (std::vector<int>{1, 9, 0}));
  Loop::RemoveHook(first);
  Loop::RemoveHook(remover);
  out.clear();
  Loop::Step(0.01f);
  EXPECT_TRUE(out.empty());
}

TEST_F(LoopTest, TimeFollowsStepsAndScale) {
  auto clock = std::make_shared<ManualClock>();
  Loop::SetClock(clock);
  Loop::Step(0.1f);
  Time::SetTimeScale(2.0f);
  Loop::Step(0.1f);
  EXPECT_EQ(Time::FrameCount(), 2u);
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.1f);
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.2f);
  // Scaled sum: 0.1 at scale 1 plus 0.1 * 2 makes 0.3, while unscaled time adds up to 0.2.
  EXPECT_NEAR(Time::GameTime(), 0.3, 1e-6);
  EXPECT_NEAR(Time::UnscaledTime(), 0.2, 1e-6);
  EXPECT_NEAR(Time::RealtimeSinceStartup(), 0.2, 1e-6);  // the manual clock moved with the steps
  EXPECT_NEAR(Time::TimeSinceLevelLoad(), 0.3, 1e-6);
  Loop::NotifyLevelLoaded();
  EXPECT_NEAR(Time::TimeSinceLevelLoad(), 0.0, 1e-9);
  clock->Advance(0.05);
  Loop::Step();  // reads the clock: 0.05 s
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.0f);  // first clock read has no previous one
  clock->Advance(0.05);
  Loop::Step();
  EXPECT_NEAR(Time::UnscaledDeltaTime(), 0.05f, 1e-6f);
  LogCapture log;
  Time::SetTimeScale(-1.0f);
  EXPECT_FLOAT_EQ(Time::TimeScale(), 2.0f);
  EXPECT_EQ(log.Count(LogLevel::Error, "Time scale must not be negative"), 1);
  Time::SetTimeScale(1.0f);
}

TEST_F(LoopTest, SlowFrameRunsAtMostMaxFixedSteps) {
  int steps = 0;
  Loop::AddHook(Phase::Physics, [&] {
    ++steps;
    EXPECT_TRUE(Time::InFixedStep());
    EXPECT_FLOAT_EQ(Time::DeltaTime(), Time::FixedDeltaTime());
  });
  Loop::SetMaxFixedSteps(3);
  Loop::Step(1.0f);  // owes 50 steps
  // With a fixed step of 0.02 s, one second owes 50; three run and the other 47 are dropped.
  EXPECT_EQ(steps, 3);
  EXPECT_FALSE(Time::InFixedStep());
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 1.0f);
  steps = 0;
  Loop::Step(0.0f);  // the unpaid debt was dropped, not carried
  EXPECT_EQ(steps, 0);
  Loop::SetMaxFixedSteps(8);
}

TEST_F(LoopTest, SteppingInsideAFrameIsRefused) {
  LogCapture log;
  int inner = 0;
  Loop::AddHook(Phase::Render, [&] {
    // Refused with an error and returns, so the hook goes on to count; were it to run, this hook
    // would call itself without end.
    Loop::Step(0.01f);
    ++inner;
  });
  Loop::Step(0.01f);
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(Time::FrameCount(), 1u);
  EXPECT_EQ(log.Count(LogLevel::Error, "A frame cannot be stepped from inside a frame"), 1);
}
