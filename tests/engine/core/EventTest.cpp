/*
 * Pins down the order in which an event calls its subscribers, and what happens when one of them
 * adds, removes or destroys something in the middle of an invoke. Subscribers write into a log or
 * counter local to the test, which is compared after Invoke returns. Later tests tie subscriptions
 * to a component, a scope or a captured Probe, and check when each one ends and is freed.
 */
#include "EngineFixture.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"

using namespace engine;

namespace {
struct Listener {
  std::vector<int>* Out;
  int Id;
  void On(int v) { Out->push_back(Id * 100 + v); }
};

class Watcher : public Component {
 public:
  int Seen = 0;
  void OnValue(int) { ++Seen; }
};

// Notes in a log when the subscriber that captured it is freed.
struct Probe {
  Probe(std::vector<std::string>* log, std::string name) : Log(log), Name(std::move(name)) {}
  ~Probe() { Log->push_back(Name + " freed"); }
  std::vector<std::string>* Log;
  std::string Name;
};

// A free function captures nothing, so the test points this at its own vector before the first
// Invoke.
std::vector<int>* GFreeOut = nullptr;
void FreeHandler(int v) { GFreeOut->push_back(-v); }
}  // namespace

using EventTest = EngineTest;

TEST_F(EventTest, OrderAndRemovalByIdentity) {
  Event<void(int)> e;
  std::vector<int> out;
  GFreeOut = &out;
  Listener a{&out, 1}, b{&out, 2};
  e.Add(&a, &Listener::On);
  Connection c = e.Add([&](int v) { out.push_back(v); });
  e.Add(&FreeHandler);
  e.Add(&b, &Listener::On);
  e.Invoke(5);
  // Each value tells who ran: 1 * 100 + 5 = 105, the lambda's bare 5, the free function's -5, then
  // 2 * 100 + 5 = 205.
  EXPECT_EQ(out, (std::vector<int>{105, 5, -5, 205}));
  out.clear();
  // Object and method are matched together: b uses the same method and stays, giving 207 below.
  e.Remove(&a, &Listener::On);
  e.Remove(&FreeHandler);
  c.Disconnect();
  e.Remove(&a, &Listener::On);  // twice is harmless
  e(7);
  EXPECT_EQ(out, (std::vector<int>{207}));
  EXPECT_EQ(e.Count(), 1);
}

TEST_F(EventTest, ChangesDuringInvoke) {
  Event<void(int)> e;
  std::vector<std::string> out;
  Connection self;
  // The lambda holds self by reference, so it sees the connection assigned here once Add has
  // returned.
  self = e.Add([&](int) {
    out.push_back("self");
    self.Disconnect();  // removes itself while invoked
  });
  Connection later;
  e.Add([&](int) {
    out.push_back("adder");
    // The check keeps the second invoke from adding another one. The first invoke does not reach
    // "late", though it was added while that invoke ran.
    if (!later.Connected()) later = e.Add([&](int) { out.push_back("late"); });
  });
  Connection victim;
  e.Add([&](int) {
    out.push_back("remover");
    victim.Disconnect();  // removes one that has not run yet
  });
  victim = e.Add([&](int) { out.push_back("victim"); });
  e.Invoke(1);
  EXPECT_EQ(out, (std::vector<std::string>{"self", "adder", "remover"}));
  out.clear();
  e.Invoke(2);
  EXPECT_EQ(out, (std::vector<std::string>{"adder", "remover", "late"}));
}

TEST_F(EventTest, EventDestroyedBySubscriber) {
  auto e = std::make_unique<Event<void()>>();
  int after = 0;
  e->Add([&] { e.reset(); });
  e->Add([&] { ++after; });
  e->Invoke();
  EXPECT_EQ(after, 0);
  EXPECT_EQ(e, nullptr);

  // Destroyed from a nested invoke: the inner and the outer invoke both stop.
  auto n = std::make_unique<Event<void(int)>>();
  // The argument tells the levels apart: Invoke(0) enters here and invokes again with 1, and that
  // inner call resets n while both are still running.
  n->Add([&](int depth) {
    if (depth == 0)
      n->Invoke(1);
    else
      n.reset();
  });
  n->Add([&](int) { ++after; });
  n->Invoke(0);
  EXPECT_EQ(after, 0);
}

TEST_F(EventTest, OwnedSubscriptionsEndWithOwner) {
  Event<void(int)> e;
  GameObject* go = GameObject::Create("W");
  auto* w = go->AddComponent<Watcher>();
  int lambdaCalls = 0;
  e.Add(w, &Watcher::OnValue);
  // A lambda names no object, so Listen makes w its owner; the line above passes w itself.
  w->Listen(e, [&lambdaCalls](int) { ++lambdaCalls; });
  e.Invoke(1);
  EXPECT_EQ(w->Seen, 1);
  EXPECT_EQ(lambdaCalls, 1);
  Destroy(go);
  EXPECT_EQ(e.Count(), 0);  // removed at once
  e.Invoke(2);
  EXPECT_EQ(lambdaCalls, 1);
  // The frame end releases w, so from here on just the local counter is read.
  Frames(1);
  e.Invoke(3);
  EXPECT_EQ(lambdaCalls, 1);
}

TEST_F(EventTest, ScopedConnectionAndSink) {
  Event<void(int, float)> e;
  float sum = 0;
  {
    Sink<void(int, float)> sink = e.GetSink();
    ScopedConnection sc = sink.Add([&](int a, float b) { sum += static_cast<float>(a) + b; });
    e.Invoke(1, 0.5f);
  }
  e.Invoke(1, 0.5f);
  // The block's end dropped sc, so the second invoke added nothing: 1 + 0.5, not 3.
  EXPECT_FLOAT_EQ(sum, 1.5f);
  EXPECT_TRUE(e.Empty());
}

TEST_F(EventTest, SubscriberDestroysALaterSubscribersOwner) {
  // During one invoke: the later subscriber is not called, and nothing
  // released is read (run under the sanitizers).
  for (auto [name, destroy] : {std::pair{"at frame end", &Destroy}, {"now", &DestroyImmediate}}) {
    SCOPED_TRACE(name);
    Event<void(int)> e;
    GameObject* victim = GameObject::Create("Victim");
    auto* w = victim->AddComponent<Watcher>();
    int lambdaCalls = 0, afterCalls = 0;
    Handle<GameObject> target(victim);
    e.Add([&, destroy = destroy](int) {
      // By the second invoke the handle reads absent, so nothing is destroyed twice.
      if (target) destroy(target.Get());
    });
    e.Add(w, &Watcher::OnValue);
    w->Listen(e, [&lambdaCalls](int) { ++lambdaCalls; });
    e.Add([&](int) { ++afterCalls; });  // not owned: still runs
    e.Invoke(1);
    EXPECT_EQ(lambdaCalls, 0);
    EXPECT_EQ(afterCalls, 1);
    EXPECT_EQ(e.Count(), 2);
    // DestroyImmediate has already released w, so Seen can be read only after the deferred
    // Destroy.
    if (destroy == &Destroy) EXPECT_EQ(w->Seen, 0);
    Frames(1);
    e.Invoke(2);
    EXPECT_EQ(afterCalls, 2);
  }
}

TEST_F(EventTest, RemovedSubscriberIsFreedOnceNoInvokeRunsIt) {
  // Removed while idle: freed at once. Removed while it runs (by itself, or
  // by a nested invoke of itself): freed as its outermost call returns.
  std::vector<std::string> log;
  // Copies of a subscriber share one Probe, so "freed" is logged once, when the last copy goes.
  auto probe = [&log](const char* name) { return std::make_shared<Probe>(&log, name); };
  {
    Event<void(int)> e;
    Connection self, victim, nested;
    self = e.Add([&, p = probe("self")](int depth) {
      if (depth > 0) return;
      self.Disconnect();
      log.push_back("self returns");
    });
    e.Add([&](int depth) {
      if (depth > 0) return;
      victim.Disconnect();
      log.push_back("victim removed");
    });
    victim = e.Add([p = probe("victim")](int) {});
    nested = e.Add([&, p = probe("nested")](int depth) {
      if (depth == 0) {
        e.Invoke(1);
        log.push_back("outer returns");
      } else {
        nested.Disconnect();
        log.push_back("inner removed");
      }
    });
    e.Invoke(0);
    // "victim freed" precedes "victim removed" because Disconnect frees an idle subscriber before
    // it returns. "nested" is removed by its inner call but freed only after the outer one is done
    // with its captures.
    EXPECT_EQ(log, (std::vector<std::string>{"self returns", "self freed", "victim freed", "victim removed",
                                             "inner removed", "outer returns", "nested freed"}));
  }
  // The event destroyed by its subscriber: everything goes as the invoke ends.
  log.clear();
  auto e = std::make_unique<Event<void()>>();
  // The lambda still uses its captures after e.reset(), so it has to outlive the event until it
  // returns.
  Connection c = e->Add([&, p = probe("killer")] {
    e.reset();
    log.push_back("killer returns");
  });
  e->Add([p = probe("next")] {});
  e->Invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"killer returns", "killer freed", "next freed"}));
  EXPECT_FALSE(c.Connected());
}
