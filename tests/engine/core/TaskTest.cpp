/*
 * Runs coroutine tasks and delayed calls that components own and the scheduler drives from the
 * loop. StartTask runs a task at once up to its first unfinished wait; later frames resume it.
 * Destroying, disabling or deactivating the owner ends its tasks and frees their coroutine frames
 * with the locals in them. Components and tests note what ran in vectors and counters, and Frames
 * moves time on. Use counts of a shared_ptr passed into a task show when the copies in its frame
 * are gone.
 */
#include <cstdlib>
#include <memory>
#include <new>

#include "tests/engine/CountingNew.h"
#include "EngineFixture.h"
#include "engine/events/Event.h"
#include "engine/core/Handle.h"
#include "engine/loop/Scheduler.h"
#include "engine/loop/Time.h"

using namespace engine;

namespace {
// WaitFor keeps a reference to it, so it has to outlive the task that waits on it.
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
    co_await Instant();  // ends without waiting: no frame passes
    Steps.push_back("after instant");
    co_await NextFrame();
    Steps.push_back("frame " + std::to_string(Time::FrameCount()));
    // With frames of 1/32 s this takes four of them, as 4/32 is 0.125.
    co_await WaitSeconds(0.125f);
    Steps.push_back("seconds");
    // The child's first part runs in the frame in which the seconds end. Since the child then
    // waits, this task goes on one frame after the child is done; Instant above, which does not
    // wait, costs no frame.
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
    // A second copy beside the parameter, so each running Forever adds two to the use count: one
    // test expects 3 with its own pointer.
    auto guard = alive;
    for (;;) {
      co_await NextFrame();
      ++Ticks;
    }
  }
  // The predicate holds only a reference and has nothing to destroy, so it may be used directly in
  // the co_await expression.
  Task WaitFor(const FakeRequest& request) {
    co_await WaitUntil([&] { return request.IsDone(); });
    Steps.push_back("request done");
  }
  // Waits for a task started elsewhere. It also ends when that task is stopped, not only when it
  // finishes.
  Task Await(TaskHandle other) {
    co_await other;
    Steps.push_back("other finished");
  }
  // Destroys its own object, then waits: the code after the wait never runs.
  Task SelfDestruct() {
    Steps.push_back("before");
    // Destroy ends the task but leaves the memory in place until the end of the frame, so the next
    // line may still use Steps.
    Destroy(&GetGameObject());
    Steps.push_back("still running this step");
    co_await NextFrame();
    Steps.push_back("never");
  }
  Task StopsItself() {
    // Stopping from inside does not cut the running code short; the task goes on to the next
    // co_await and ends there.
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
    // Forty characters are more than common string types store inline, so the text lives on the
    // heap and destroying it twice would show as a double free.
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
  // Counts unscaled time, so a changed time scale does not stretch it.
  Task Realtime(float s) {
    co_await WaitSecondsRealtime(s);
    Steps.push_back("realtime");
  }
  Task Instant() {
    Steps.push_back("instant");
    // Without a co_await in the body, this co_return is what makes the function a coroutine.
    co_return;
  }
};

// Notes "<name> gone" when the frame holding it is destroyed.
struct Gone {
  std::vector<std::string>* Out;
  const char* Name;
  Gone(std::vector<std::string>* out, const char* name) : Out(out), Name(name) {}
  ~Gone() { Out->push_back(std::string(Name) + " gone"); }
};

// Three tasks, each awaiting the next; the last one waits forever.
class Nest : public Component {
 public:
  // Journal and Ticks belong to the test and must outlive the three tasks: Gone writes to the
  // journal while the frames are being destroyed.
  std::vector<std::string>* Journal = nullptr;
  int* Ticks = nullptr;
  bool bStopFromInside = false;

  Task Parent() {
    Gone g(Journal, "parent");
    co_await Child();
    Journal->push_back("parent resumed");
  }
  Task Child() {
    Gone g(Journal, "child");
    co_await Grandchild();
    Journal->push_back("child resumed");
  }
  Task Grandchild() {
    Gone g(Journal, "grandchild");
    for (;;) {
      co_await NextFrame();
      ++*Ticks;
      // Comes after the increment, so ticks grows once more in the frame that stops the tasks; the
      // loop then reaches co_await and does not resume.
      if (bStopFromInside) StopAllTasks();
    }
  }
};

class Flag : public Component {
 public:
  bool bReady = false;
  // Starts out true so that WhileBusy has something to wait for.
  bool bBusy = true;
  bool IsReady() const { return bReady; }
  bool IsBusy() const { return bBusy; }
};

// Notes the frame in which each wait ended.
class Waiter : public Component {
 public:
  // Frame numbers count on from case to case, so tests that loop subtract the frame at which they
  // started.
  std::vector<uint64_t> Resumed;
  void Note() { Resumed.push_back(Time::FrameCount()); }

  Task UntilGone(Handle<Flag> target) {
    co_await WaitUntilGone(target);
    Note();
  }
  Task UntilReady(Handle<Flag> target) {
    co_await WaitUntil(target, &Flag::IsReady);
    Note();
  }
  Task WhileBusy(Handle<Flag> target) {
    co_await WaitWhile(target, &Flag::IsBusy);
    Note();
  }
  Task ForEvent(Sink<void(int)> sink) {
    co_await WaitForEvent(sink);
    Note();
  }
  // Subscribes anew on each pass, so an invoke between two waits is not remembered. The event is
  // held by reference and must outlive the task.
  Task Events(Event<void(int)>& event, int count) {
    for (int i = 0; i < count; ++i) {
      co_await WaitForEvent(event);
      Note();
    }
  }
};

// Awaiting as a temporary compiles only for a predicate with nothing to
// destroy (GCC 12 destroys closures in a co_await expression twice).
template <class A>
concept AwaitableAsTemporary = requires(A&& a) { std::move(a).operator co_await(); };
// Checks the same operator on a named object, which its own scope destroys.
template <class A>
concept AwaitableByName = requires(A& a) { a.operator co_await(); };
// The shared_ptr gives this predicate a destructor with work to do, so WaitUntil must refuse it as
// a temporary.
struct OwningPredicate {
  std::shared_ptr<int> P;
  bool operator()() const { return *P > 0; }
};
// A raw pointer needs no destructor, so this one is allowed as a temporary.
struct BorrowingPredicate {
  const int* P;
  bool operator()() const { return *P > 0; }
};
// Checked while compiling: if the guard on temporaries is lost, or grows too strict for handles
// and member functions, the build fails here.
static_assert(!AwaitableAsTemporary<WaitUntil<OwningPredicate>>);
static_assert(AwaitableByName<WaitUntil<OwningPredicate>>);
static_assert(!AwaitableAsTemporary<decltype(WaitWhile(OwningPredicate{}))>);
static_assert(AwaitableAsTemporary<WaitUntil<BorrowingPredicate>>);
static_assert(AwaitableAsTemporary<decltype(WaitUntil(Handle<Flag>(), &Flag::IsReady))>);
static_assert(AwaitableAsTemporary<decltype(WaitWhile(Handle<Flag>(), &Flag::IsBusy))>);

}  // namespace


using TaskTest = EngineTest;

TEST_F(TaskTest, RunsToFirstWaitThenFromTheLoop) {
  auto* w = GameObject::Create("W")->AddComponent<Worker>();
  // The steps up to the first real wait are already noted when StartTask returns, before a frame
  // has run.
  TaskHandle t = w->StartTask(w->Sequence());
  EXPECT_EQ(w->Steps, (std::vector<std::string>{"begin", "instant", "after instant"}));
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
  // The child ended in the frame before; its parent resumes only now.
  Frames(1, dt);
  EXPECT_EQ(w->Steps.back(), "after child");
  EXPECT_TRUE(t.IsDone());
}

// Tasks, then delayed calls, run after Update and before PostUpdate hooks
// and LateUpdate.
TEST_F(TaskTest, TasksAndDelayedCallsRunBetweenUpdateAndLateUpdate) {
  class Probe : public Component {
   public:
    std::vector<std::string> Out;
    Task Ticks() {
      for (;;) {
        co_await NextFrame();
        Out.push_back("task");
      }
    }

   protected:
    void Update() override { Out.push_back("Update"); }
    void LateUpdate() override { Out.push_back("LateUpdate"); }
  };
  auto* p = GameObject::Create("P")->AddComponent<Probe>();
  p->StartTask(p->Ticks());
  // With a delay and a period of zero the call runs once per frame, not over and over within one.
  p->InvokeRepeating([p] { p->Out.push_back("delayed"); }, 0.0f, 0.0f);
  Loop::AddHook(Phase::PostUpdate, [p] { p->Out.push_back("PostUpdate"); });
  Frames(1);
  EXPECT_EQ(p->Out, (std::vector<std::string>{"Update", "task", "delayed", "PostUpdate", "LateUpdate"}));
}

TEST_F(TaskTest, OwnerDestroyedMidWaitStopsTaskWithoutTouchingIt) {
  auto alive = std::make_shared<int>(0);
  GameObject* go = GameObject::Create("W");
  auto* w = go->AddComponent<Worker>();
  TaskHandle t = w->StartTask(w->Forever(alive));
  Frames(2);
  EXPECT_EQ(w->Ticks, 2);
  EXPECT_EQ(alive.use_count(), 3);  // the frame holds two copies
  // The two checks below come before a frame is stepped, so the task and its frame must be gone
  // when Destroy returns.
  Destroy(go);
  EXPECT_FALSE(t.IsRunning());   // stopped at once
  EXPECT_EQ(alive.use_count(), 1);  // its frame (and locals) are gone
  Frames(3);  // the owner's memory is released; nothing resumes (ASan checks)
  EXPECT_EQ(Scheduler::Get().TaskCount(), 0u);
}

TEST_F(TaskTest, DisablingOwnerStopsTasksAndStopAllTasks) {
  auto alive = std::make_shared<int>(0);
  auto* other = GameObject::Create("Other")->AddComponent<Worker>();
  TaskHandle others = other->StartTask(other->Forever(alive));
  auto* w = GameObject::Create("W")->AddComponent<Worker>();
  TaskHandle a = w->StartTask(w->Forever(alive));
  w->SetEnabled(false);
  EXPECT_TRUE(a.IsDone());
  LogCapture log;
  // Calling Forever already made a coroutine that holds alive. The refused start must free it too,
  // or the final use count would not be 1.
  EXPECT_TRUE(w->StartTask(w->Forever(alive)).IsDone());
  EXPECT_TRUE(log.Has(LogLevel::Error, "Cannot start a task on an inactive or destroyed component"));
  w->SetEnabled(true);
  TaskHandle b = w->StartTask(w->Forever(alive));
  TaskHandle c = w->StartTask(w->Forever(alive));
  w->StopAllTasks();
  EXPECT_TRUE(b.IsDone() && c.IsDone());
  EXPECT_TRUE(others.IsRunning()) << "another owner's task is not stopped";
  // This task held the last copies apart from the test's own.
  others.Stop();
  EXPECT_EQ(alive.use_count(), 1);
}

TEST_F(TaskTest, StoppingAParentStopsTheChildrenItAwaitsDepthFirst) {
  struct Way {
    // One way of stopping the outer task; each must give the same journal.
    const char* Name;
    void (*Apply)(GameObject& root, Nest& nest, TaskHandle& parent);
  };
  const Way ways[] = {
      {"TaskHandle::Stop", [](GameObject&, Nest&, TaskHandle& t) { t.Stop(); }},
      {"StopAllTasks", [](GameObject&, Nest& n, TaskHandle&) { n.StopAllTasks(); }},
      {"owner destroyed", [](GameObject&, Nest& n, TaskHandle&) { Destroy(&n.GetGameObject()); }},
      {"owner disabled", [](GameObject&, Nest& n, TaskHandle&) { n.SetEnabled(false); }},
      {"owner's object deactivated", [](GameObject&, Nest& n, TaskHandle&) { n.GetGameObject().SetActive(false); }},
      {"parent object deactivated", [](GameObject& root, Nest&, TaskHandle&) { root.SetActive(false); }},
      // The innermost task stops them all while it runs: it ends at its next wait.
      {"stopped from inside the grandchild", [](GameObject&, Nest& n, TaskHandle&) { n.bStopFromInside = true; }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.Name);
    GameObject* root = GameObject::Create("Root");
    GameObject* object = GameObject::Create("Nest");
    object->GetTransform().SetParent(&root->GetTransform());
    auto* nest = object->AddComponent<Nest>();
    std::vector<std::string> journal;
    int ticks = 0;
    nest->Journal = &journal;
    nest->Ticks = &ticks;
    TaskHandle parent = nest->StartTask(nest->Parent());
    // The innermost task resumes once per frame, so two frames give two ticks and show that all
    // three are waiting.
    Frames(2);
    ASSERT_EQ(ticks, 2);
    way.Apply(*root, *nest, parent);
    // Needed for the way that stops from inside, which acts only when the grandchild next runs.
    Frames(1);
    // The innermost frame goes first, so a child's locals are destroyed while those of its parent
    // still exist. No "resumed" entry may appear.
    EXPECT_EQ(journal, (std::vector<std::string>{"grandchild gone", "child gone", "parent gone"}));
    EXPECT_TRUE(parent.IsDone());
    // Taken after the frame above, since the stop from inside allows one more tick.
    const int after = ticks;
    Frames(3);
    EXPECT_EQ(ticks, after);
    EXPECT_EQ(Scheduler::Get().TaskCount(), 0u);
    // Clears both objects, so the next way starts with no tasks or owners left over.
    Destroy(root);
  }
}

TEST_F(TaskTest, HandleMemberAndEventWaitsEndInTheRightFrame) {
  using E = Event<void(int)>;
  // Start sets up one kind of wait, and Trigger, if there is one, ends it after two frames. Ended
  // is then 3, the first frame after the trigger; 0 means the wait was over as soon as it was
  // reached.
  struct Case {
    const char* Name;
    Task (*Start)(Waiter& w, Flag& f, E& e);  // the wait begins here
    void (*Trigger)(Flag& f, std::unique_ptr<E>& e);  // two frames later
    std::vector<uint64_t> Ended;  // frames after the start
  };
  const Case cases[] = {
      {"gone", [](Waiter& w, Flag& f, E&) { return w.UntilGone(&f); },
       [](Flag& f, std::unique_ptr<E>&) { Destroy(&f.GetGameObject()); }, {3}},
      {"gone already", [](Waiter& w, Flag& f, E&) {
         // Destroyed first, yet its memory lasts to the end of the frame, so a handle can still be
         // made from it and already counts as gone.
         Destroy(&f.GetGameObject());
         return w.UntilGone(&f);
       }, nullptr, {0}},
      {"member predicate", [](Waiter& w, Flag& f, E&) { return w.UntilReady(&f); },
       [](Flag& f, std::unique_ptr<E>&) { f.bReady = true; }, {3}},
      {"member predicate, target destroyed", [](Waiter& w, Flag& f, E&) { return w.UntilReady(&f); },
       [](Flag& f, std::unique_ptr<E>&) { Destroy(&f.GetGameObject()); }, {3}},
      {"member predicate already true", [](Waiter& w, Flag& f, E&) {
         f.bReady = true;
         return w.UntilReady(&f);
       }, nullptr, {0}},
      {"while member", [](Waiter& w, Flag& f, E&) { return w.WhileBusy(&f); },
       [](Flag& f, std::unique_ptr<E>&) { f.bBusy = false; }, {3}},
      {"event through its sink", [](Waiter& w, Flag&, E& e) {
         e.Invoke(0);  // before the wait: not counted
         return w.ForEvent(e.GetSink());
       }, [](Flag&, std::unique_ptr<E>& e) {
         // Two invokes in a row still end the wait only once.
         e->Invoke(1);
         e->Invoke(2);
       }, {3}},
      {"event destroyed", [](Waiter& w, Flag&, E& e) { return w.ForEvent(e.GetSink()); },
       [](Flag&, std::unique_ptr<E>& e) { e.reset(); }, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* flag = GameObject::Create("Flag")->AddComponent<Flag>();
    Handle<Flag> keep(flag);  // some cases destroy it
    auto* waiter = GameObject::Create("Waiter")->AddComponent<Waiter>();
    // Held by pointer so that a case can destroy the event while a task is waiting for it.
    auto event = std::make_unique<E>();
    const uint64_t start = Time::FrameCount();
    waiter->StartTask(c.Start(*waiter, *flag, *event));
    Frames(2);
    EXPECT_TRUE(waiter->Resumed.size() == c.Ended.size() || c.Trigger) << "ended before its trigger";
    if (c.Trigger) c.Trigger(*flag, event);
    Frames(3);
    std::vector<uint64_t> ended;
    for (uint64_t f : waiter->Resumed) ended.push_back(f - start);
    EXPECT_EQ(ended, c.Ended);
    if (event) EXPECT_EQ(event->Count(), 0) << "the subscription ends with the wait";
    Destroy(&waiter->GetGameObject());
    // Goes through the handle, as the raw flag pointer is stale in the cases that destroyed the
    // object.
    if (keep) Destroy(&keep->GetGameObject());
    Frames(1);
  }
}

TEST_F(TaskTest, EventWaitCountsOneInvokeAfterItBegan) {
  Event<void(int)> event;
  auto* w = GameObject::Create("W")->AddComponent<Waiter>();
  w->StartTask(w->Events(event, 2));
  EXPECT_EQ(event.Count(), 1);
  // Only the first invoke ends the wait. The task resumes in the next frame and subscribes again
  // there, too late for the second invoke.
  event.Invoke(1);
  event.Invoke(2);
  Frames(1);
  ASSERT_EQ(w->Resumed, (std::vector<uint64_t>{1}));
  EXPECT_EQ(event.Count(), 1) << "one subscription: the second wait's";
  Frames(2);  // the two invokes came before the second wait began
  EXPECT_EQ(w->Resumed.size(), 1u);
  event.Invoke(3);
  Frames(1);
  // Frame 1 took the first invoke, frames 2 and 3 passed without one, and frame 4 took the third.
  EXPECT_EQ(w->Resumed, (std::vector<uint64_t>{1, 4}));
  EXPECT_EQ(event.Count(), 0);

  // Stopped mid-wait: the subscription goes with it, and a later invoke
  // reaches nothing (ASan checks).
  GameObject* go = GameObject::Create("Stopped");
  auto* stopped = go->AddComponent<Waiter>();
  stopped->StartTask(stopped->Events(event, 1));
  EXPECT_EQ(event.Count(), 1);
  // The subscription must end inside Destroy: the count is checked before a frame runs.
  Destroy(go);
  EXPECT_EQ(event.Count(), 0);
  event.Invoke(4);
  Frames(1);
}

TEST_F(TaskTest, WaitingFramesAllocateNothing) {
  auto* w = GameObject::Create("W")->AddComponent<Waiter>();
  auto* worker = GameObject::Create("Worker")->AddComponent<Worker>();
  auto* flag = GameObject::Create("Flag")->AddComponent<Flag>();
  Event<void(int)> event;
  FakeRequest request;
  auto alive = std::make_shared<int>(0);
  // One task for each kind of wait, so that an allocation in the polling of any of them is
  // counted.
  w->StartTask(w->UntilGone(flag));
  w->StartTask(w->UntilReady(flag));
  w->StartTask(w->WhileBusy(flag));
  w->StartTask(w->Events(event, 1));
  worker->StartTask(worker->WaitFor(request));
  // This wait and the other 100-second ones stay pending, so the cost of waiting is measured and
  // not that of finishing.
  worker->StartTask(worker->Scaled(100.0f));
  worker->StartTask(worker->Realtime(100.0f));
  TaskHandle forever = worker->StartTask(worker->Forever(alive));  // resumes every frame
  worker->StartTask(worker->Await(forever));
  int calls = 0;
  worker->InvokeRepeating([&calls] { ++calls; }, 0.0f, 0.0f);  // runs every frame
  worker->Invoke([&calls] { ++calls; }, 100.0f);
  // Two frames run first, so that memory allocated on first use is not counted.
  Frames(2);
  countingnew::Allocations = 0;
  countingnew::bCounting = true;
  Frames(10);
  // Turned off before the checks, which may allocate themselves.
  countingnew::bCounting = false;
  EXPECT_EQ(countingnew::Allocations, 0u);
  // Two frames before counting and ten during it make 12.
  EXPECT_EQ(worker->Ticks, 12);
  EXPECT_EQ(calls, 12);
}

TEST_F(TaskTest, TaskThatEndsItsOwnerOrItselfWhileRunning) {
  GameObject* go = GameObject::Create("W");
  auto* w = go->AddComponent<Worker>();
  // Lets the test read the steps after SelfDestruct has destroyed the owner, though only until the
  // next frame.
  std::vector<std::string>* steps = &w->Steps;
  TaskHandle self = w->StartTask(w->StopsItself());
  // Done although the body ran only as far as its first co_await.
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
  // The value is 1, so the first predicate (above 0) holds and the second (above 1) keeps the task
  // waiting.
  w->StartTask(w->Temporaries(p));
  Frames(3);
  // The one step is the text from Holder; the task itself has not noted anything yet.
  EXPECT_EQ(w->Steps.size(), 1u);
  *p = 2;
  Frames(2);
  EXPECT_EQ(w->Steps.back(), "temporaries");
  // Parameters, Holder's copy and the named predicate each held a reference. A copy destroyed
  // twice would leave the count too low, and one left behind too high.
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
  auto* stopped = GameObject::Create("C")->AddComponent<Worker>();
  GameObject* destroyedObject = GameObject::Create("D");
  auto* destroyed = destroyedObject->AddComponent<Worker>();
  auto alive = std::make_shared<int>(0);
  TaskHandle forever = b->StartTask(b->Forever(alive));
  a->StartTask(a->Await(forever));
  TaskHandle stoppedWait = stopped->StartTask(stopped->Await(forever));
  destroyed->StartTask(destroyed->Await(forever));
  // These three frames and the two after them give the 5 ticks checked below.
  Frames(3);
  EXPECT_TRUE(a->Steps.empty());
  // Waiters do not own what they await: stopping them leaves it running.
  stoppedWait.Stop();
  Destroy(destroyedObject);
  Frames(2);
  EXPECT_TRUE(forever.IsRunning());
  EXPECT_EQ(b->Ticks, 5);
  EXPECT_TRUE(stopped->Steps.empty());
  // Stopping counts as ending for a waiter, so a is released and does not wait forever.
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
  // The real wait is due after four frames, while the scaled one is only halfway and needs eight.
  Frames(4, 1.0f / 32);  // 0.125 s real, 0.0625 s scaled
  EXPECT_EQ(w->Steps, (std::vector<std::string>{"realtime"}));
  Frames(4, 1.0f / 32);
  EXPECT_EQ(w->Steps, (std::vector<std::string>{"realtime", "scaled"}));
  // The scale is shared by the whole engine, so it is put back to 1.
  Time::SetTimeScale(1.0f);
}

TEST_F(TaskTest, DelayedCallSlotsAreReusedWithoutMixingCalls) {
  auto* a = GameObject::Create("A")->AddComponent<Worker>();
  auto* b = GameObject::Create("B")->AddComponent<Worker>();
  std::vector<std::string> out;
  // Keeps only the pointer to the text, which is fine for the literals passed here.
  auto note = [&out](const char* text) { return [&out, text] { out.push_back(text); }; };
  const InvokeId x = a->Invoke(note("x"), 0.0f);
  a->Invoke(note("y"), 0.0f);
  Frames(1);  // both ran; their slots are free
  const InvokeId p = a->Invoke(note("p"), 0.0f);
  a->Invoke(note("q"), 0.0f);
  EXPECT_NE(p, x);
  a->CancelInvoke(x);  // a spent id cancels nothing, whatever took its slot
  b->CancelInvoke(p);  // another owner's id cancels nothing
  // A repeating call that cancels itself and adds a call while it runs.
  InvokeId self = 0;
  self = a->InvokeRepeating([&] {
    out.push_back("self");
    // The closure still reads a and out after cancelling itself, so the scheduler must keep a
    // running call alive until it returns.
    a->CancelInvoke(self);
    // Even with no delay, a call added while calls are running waits for the next frame, so
    // "added" is missing from the first check below.
    a->Invoke([&out] { out.push_back("added"); }, 0.0f);
  }, 0.0f, 0.0f);
  Frames(1);  // due calls run in the order they were added, not by slot
  EXPECT_EQ(out, (std::vector<std::string>{"x", "y", "p", "q", "self"}));
  // "self" does not appear again, so cancelling from inside also ended the repeats.
  Frames(2);
  EXPECT_EQ(out, (std::vector<std::string>{"x", "y", "p", "q", "self", "added"}));

  // Per owner: cancelling one owner's calls leaves the other's alone.
  a->Invoke(note("a later"), 0.05f);
  a->Invoke(note("a later too"), 0.05f);
  b->Invoke(note("b later"), 0.05f);
  EXPECT_TRUE(a->IsInvoking());
  a->CancelInvokes();
  EXPECT_FALSE(a->IsInvoking());
  EXPECT_TRUE(b->IsInvoking());
  Frames(5);
  EXPECT_EQ(out.back(), "b later");
  // Six entries from before and "b later"; neither of a's cancelled calls ran.
  EXPECT_EQ(out.size(), 7u);
  EXPECT_FALSE(b->IsInvoking());
  EXPECT_EQ(Scheduler::Get().InvokeCount(), 0u);
}

TEST_F(TaskTest, DelayedCallsRunOnceOrRepeatAndEndWithOwner) {
  GameObject* go = GameObject::Create("W");
  auto* w = go->AddComponent<Worker>();
  int once = 0, repeat = 0, cancelled = 0;
  // Frames of 0.02 s reach 0.04 after two and 0.06 after three, so this is due in the third.
  w->Invoke([&] { ++once; }, 0.05f);
  w->InvokeRepeating([&] { ++repeat; }, 0.0f, 0.1f);
  InvokeId id = w->Invoke([&] { ++cancelled; }, 0.01f);
  // A member function can be given in place of a closure and is called on the component itself.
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
  // The next ten frames go from 0.26 to 0.46 s and would hold the repeats due at 0.3 and 0.4, so
  // an unchanged count shows they ended with the owner.
  Destroy(go);
  Frames(10, 0.02f);
  EXPECT_EQ(repeat, 3);
}
