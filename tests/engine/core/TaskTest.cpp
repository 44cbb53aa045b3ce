#include <memory>

#include "EngineFixture.h"
#include "engine/core/Handle.h"
#include "engine/loop/Scheduler.h"
#include "engine/loop/Time.h"

using namespace engine;

namespace {
struct FakeRequest {
  bool bDone = false;
  bool IsDone() const { return bDone; }
};

class Worker : public Component {
 public:
  std::vector<std::string> Steps;
  int Ticks = 0;

  Task Sequence() {
    Steps.push_back("begin");
    co_await NextFrame();
    Steps.push_back("frame " + std::to_string(Time::FrameCount()));
    co_await WaitSeconds(0.125f);
    Steps.push_back("seconds");
    co_await Child();
    Steps.push_back("after child");
  }
  Task Child() {
    Steps.push_back("child");
    co_await NextFrame();
    Steps.push_back("child done");
  }
  // Waits forever, touching the owner after every wait.
  Task Forever(std::shared_ptr<int> alive) {
    auto guard = alive;
    for (;;) {
      co_await NextFrame();
      ++Ticks;
    }
  }
  Task WaitFor(const FakeRequest& request) {
    co_await WaitUntil([&] { return request.IsDone(); });
    Steps.push_back("request done");
  }
  Task Await(TaskHandle other) {
    co_await other;
    Steps.push_back("other finished");
  }
  // Destroys its own object, then waits: the code after the wait never runs.
  Task SelfDestruct() {
    Steps.push_back("before");
    Destroy(&GetGameObject());
    Steps.push_back("still running this step");
    co_await NextFrame();
    Steps.push_back("never");
  }
  Task StopsItself() {
    StopAllTasks();
    co_await NextFrame();
    Steps.push_back("never");
  }
  void Ping() { Steps.push_back("ping"); }
  // Temporaries with destructors inside co_await expressions.
  Task Holder(std::shared_ptr<int> p, std::string text) {
    co_await NextFrame();
    Steps.push_back(text + std::to_string(*p));
  }
  Task Temporaries(std::shared_ptr<int> p) {
    co_await Holder(p, std::string(40, 'x'));
    co_await WaitUntil([&p] { return *p > 0; });  // by reference: safe as a temporary
    WaitUntil second([p] { return *p > 1; });     // owning captures: named first
    co_await second;
    Steps.push_back("temporaries");
  }
  Task Scaled(float s) {
    co_await WaitSeconds(s);
    Steps.push_back("scaled");
  }
  Task Realtime(float s) {
    co_await WaitSecondsRealtime(s);
    Steps.push_back("realtime");
  }
};
}  // namespace

using TaskTest = EngineTest;

TEST_F(TaskTest, RunsToFirstWaitThenFromTheLoop) {
  auto* w = GameObject::Create("W")->AddComponent<Worker>();
  TaskHandle t = w->StartTask(w->Sequence());
  EXPECT_EQ(w->Steps, (std::vector<std::string>{"begin"}));
  EXPECT_TRUE(t.IsRunning());
  const float dt = 1.0f / 32;  // exact in binary, so the sums below are too
  Frames(1, dt);
  EXPECT_EQ(w->Steps.back(), "frame 1");
  Frames(3, dt);  // 3/32 s of the 4/32 s wait
  EXPECT_EQ(w->Steps.back(), "frame 1");
  Frames(1, dt);
  EXPECT_EQ(w->Steps.back(), "child");
  Frames(1, dt);
  EXPECT_EQ(w->Steps.back(), "child done");
  Frames(1, dt);
  EXPECT_EQ(w->Steps.back(), "after child");
  EXPECT_TRUE(t.IsDone());
}

TEST_F(TaskTest, OwnerDestroyedMidWaitStopsTaskWithoutTouchingIt) {
  auto alive = std::make_shared<int>(0);
  GameObject* go = GameObject::Create("W");
  auto* w = go->AddComponent<Worker>();
  TaskHandle t = w->StartTask(w->Forever(alive));
  Frames(2);
  EXPECT_EQ(w->Ticks, 2);
  EXPECT_EQ(alive.use_count(), 3);  // the frame holds two copies
  Destroy(go);
  EXPECT_FALSE(t.IsRunning());   // stopped at once
  EXPECT_EQ(alive.use_count(), 1);  // its frame (and locals) are gone
  Frames(3);  // the owner's memory is released; nothing resumes (ASan checks)
  EXPECT_EQ(Scheduler::Get().TaskCount(), 0u);
}

TEST_F(TaskTest, DisablingOwnerStopsTasksAndStopAllTasks) {
  auto alive = std::make_shared<int>(0);
  auto* w = GameObject::Create("W")->AddComponent<Worker>();
  TaskHandle a = w->StartTask(w->Forever(alive));
  w->SetEnabled(false);
  EXPECT_TRUE(a.IsDone());
  LogCapture log;
  EXPECT_TRUE(w->StartTask(w->Forever(alive)).IsDone());
  EXPECT_TRUE(log.Has(LogLevel::Error, "Cannot start a task on an inactive or destroyed component"));
  w->SetEnabled(true);
  TaskHandle b = w->StartTask(w->Forever(alive));
  TaskHandle c = w->StartTask(w->Forever(alive));
  w->StopAllTasks();
  EXPECT_TRUE(b.IsDone() && c.IsDone());
  EXPECT_EQ(alive.use_count(), 1);
}

TEST_F(TaskTest, TaskThatEndsItsOwnerOrItselfWhileRunning) {
  GameObject* go = GameObject::Create("W");
  auto* w = go->AddComponent<Worker>();
  std::vector<std::string>* steps = &w->Steps;
  TaskHandle self = w->StartTask(w->StopsItself());
  EXPECT_TRUE(self.IsDone());
  Loop::Step(0.01f);
  EXPECT_TRUE(steps->empty());
  std::vector<std::string> seen;
  TaskHandle t = w->StartTask(w->SelfDestruct());
  seen = *steps;  // the owner's memory lives until the end of this frame
  EXPECT_TRUE(t.IsDone());
  EXPECT_EQ(seen, (std::vector<std::string>{"before", "still running this step"}));
  Frames(3);  // released; nothing resumes (ASan checks)
  EXPECT_EQ(Scheduler::Get().TaskCount(), 0u);
}

TEST_F(TaskTest, TemporariesInAwaitExpressionsAreDestroyedOnce) {
  auto* w = GameObject::Create("W")->AddComponent<Worker>();
  auto p = std::make_shared<int>(1);
  w->StartTask(w->Temporaries(p));
  Frames(3);
  EXPECT_EQ(w->Steps.size(), 1u);
  *p = 2;
  Frames(2);
  EXPECT_EQ(w->Steps.back(), "temporaries");
  EXPECT_EQ(p.use_count(), 1);
}

TEST_F(TaskTest, WaitUntilReadsNaturallyForRequests) {
  auto* w = GameObject::Create("W")->AddComponent<Worker>();
  FakeRequest request;
  w->StartTask(w->WaitFor(request));
  Frames(3);
  EXPECT_TRUE(w->Steps.empty());
  request.bDone = true;
  Frames(1);
  EXPECT_EQ(w->Steps, (std::vector<std::string>{"request done"}));
}

TEST_F(TaskTest, TaskStartedOnOneComponentAwaitedFromAnother) {
  auto* a = GameObject::Create("A")->AddComponent<Worker>();
  GameObject* bObject = GameObject::Create("B");
  auto* b = bObject->AddComponent<Worker>();
  auto alive = std::make_shared<int>(0);
  TaskHandle forever = b->StartTask(b->Forever(alive));
  a->StartTask(a->Await(forever));
  Frames(3);
  EXPECT_TRUE(a->Steps.empty());
  Destroy(bObject);  // the awaited task stops with its owner; the waiter goes on
  Frames(1);
  EXPECT_EQ(a->Steps, (std::vector<std::string>{"other finished"}));
  EXPECT_EQ(forever.State().use_count(), 1);  // the awaiter let go of it exactly once
}

TEST_F(TaskTest, ScaledAndUnscaledWaits) {
  auto* w = GameObject::Create("W")->AddComponent<Worker>();
  Time::SetTimeScale(0.5f);
  w->StartTask(w->Scaled(0.125f));
  w->StartTask(w->Realtime(0.125f));
  Frames(4, 1.0f / 32);  // 0.125 s real, 0.0625 s scaled
  EXPECT_EQ(w->Steps, (std::vector<std::string>{"realtime"}));
  Frames(4, 1.0f / 32);
  EXPECT_EQ(w->Steps, (std::vector<std::string>{"realtime", "scaled"}));
  Time::SetTimeScale(1.0f);
}

TEST_F(TaskTest, DelayedCallsRunOnceOrRepeatAndEndWithOwner) {
  GameObject* go = GameObject::Create("W");
  auto* w = go->AddComponent<Worker>();
  int once = 0, repeat = 0, cancelled = 0;
  w->Invoke([&] { ++once; }, 0.05f);
  w->InvokeRepeating([&] { ++repeat; }, 0.0f, 0.1f);
  InvokeId id = w->Invoke([&] { ++cancelled; }, 0.01f);
  w->Invoke(&Worker::Ping, 0.0f);
  w->CancelInvoke(id);
  Frames(2, 0.02f);
  EXPECT_EQ(once, 0);
  Frames(1, 0.02f);
  EXPECT_EQ(once, 1);
  Frames(10, 0.02f);  // 0.26 s: repeats at 0, 0.1, 0.2
  EXPECT_EQ(once, 1);
  EXPECT_EQ(repeat, 3);
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(w->Steps, (std::vector<std::string>{"ping"}));
  EXPECT_TRUE(w->IsInvoking());
  Destroy(go);
  Frames(10, 0.02f);
  EXPECT_EQ(repeat, 3);
}
