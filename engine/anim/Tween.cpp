#include "engine/anim/Tween.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/loop/Loop.h"
#include "engine/loop/Time.h"

namespace engine {

namespace {
constexpr uint32_t kNone = UINT32_MAX;
constexpr double kForever = std::numeric_limits<double>::infinity();
// Loops crossed in one step beyond this are skipped (a huge step over a very
// short endless loop); their step callbacks do not run.
constexpr int64_t kMaxLoopsPerStep = 64;
// Frame deltas are floats: 0.1f three times falls short of 0.3f by a hair.
// A tween that close to its end ends in that frame, not one frame later.
constexpr double kEndSlack = 1e-6;

enum class EKind : uint8_t { Value, Punch, Call, Sequence };
enum class ETarget : uint8_t { None, GameObject, Component, Other };

struct Child {
  uint32_t Slot;
  double Start;
};

HookId gHook = 0;

namespace msg {
constexpr const char* kNotActive = "Only an active tween can be added to a sequence";
constexpr const char* kSequenceRuns = "A sequence cannot change once it has started";
constexpr const char* kTweenBusy = "A tween that has started or belongs to a sequence cannot be added to one";
constexpr const char* kEndless = "A tween that loops for ever cannot be added to a sequence";
constexpr const char* kSelf = "A sequence cannot contain itself";
}  // namespace msg
}  // namespace

// The pool behind every tween handle.
//
// - Slots live in a deque, so growing the pool (a callback that makes a
//   tween) never moves a slot another frame of the step is using.
// - A killed slot is marked dead and its generation bumped at once (every
//   handle reads it as inactive); it returns to the free list when the
//   outermost step or kill ends, so no slot is reused under a running call.
// - Top-level tweens are listed in creation order; leaving the list leaves a
//   tombstone that the next step compacts.
// - Every tween with a target is also listed with that target (keyed by the
//   target's life token, which the tween keeps alive, so a key is never
//   reused while listed): kill by target visits only that target's tweens.
class TweenPool {
 public:
  struct Slot {
    uint32_t Generation = 1;
    bool bUsed = false;
    bool bDead = false;      // killed, finished or stopped: handles read it as inactive
    bool bReleased = false;  // waiting to return to the free list
    EKind Kind = EKind::Value;
    uint32_t Parent = kNone;
    uint32_t OrderIndex = kNone;
    uint32_t TargetPrev = kNone;  // the target's other tweens, in creation order
    uint32_t TargetNext = kNone;
    bool bListed = false;         // in its target's list
    std::shared_ptr<LifeToken> Life;
    const Object* Target = nullptr;
    ETarget TargetKind = ETarget::None;
    ETweenLink Link = ETweenLink::None;
    std::function<void(TweenValue&)> Get;
    std::function<void(const TweenValue&)> Set;
    TweenValue Start;
    TweenValue End;
    bool bRelative = false;
    int Vibrato = 10;
    float Elasticity = 1.0f;
    EEase EaseKind = kDefaultEase;
    bool bCurve = false;
    AnimationCurve Curve;
    float Delay = 0.0f;
    float Duration = 0.0f;
    int Loops = 1;
    ELoop LoopType = ELoop::Restart;
    bool bUnscaled = false;
    double Elapsed = 0.0;       // top level: time played, delay included
    bool bStarted = false;      // start value read
    bool bCompleted = false;    // completion ran (in this pass of a looping parent)
    int64_t LoopsDone = 0;      // loops whose step callback ran
    double LastTime = -1.0;     // inside a sequence: local time last set (-1: not reached)
    int64_t CurLoop = 0;        // sequence: loop its children are in
    double SeqPos = 0.0;        // sequence: timeline position its children are at
    double SeqDuration = 0.0;   // sequence: one loop of the timeline
    double LastAddedStart = 0.0;
    std::vector<Child> Children;
    std::function<void()> OnComplete;
    std::function<void()> OnUpdate;
    std::function<void()> OnStepComplete;
    std::function<void()> OnKill;
    uint64_t CreatedFrame = 0;
  };

  static TweenPool& Get() {
    // Never destroyed: the loop's hook may outlive every other static.
    static TweenPool* pool = new TweenPool();
    return *pool;
  }

  // Depth of nested steps and kills; frees wait until the outermost ends.
  class Scope {
   public:
    explicit Scope(TweenPool& p) : P_(p) { ++P_.Depth_; }
    ~Scope() {
      if (--P_.Depth_ == 0) P_.Flush();
    }

   private:
    TweenPool& P_;
  };

  Slot& S(uint32_t i) { return Slots_[i]; }

  Slot* Find(const Tween& t) {
    if (t.Slot_ >= Slots_.size()) return nullptr;
    Slot& s = Slots_[t.Slot_];
    return s.bUsed && !s.bDead && s.Generation == t.Generation_ ? &s : nullptr;
  }

  uint32_t Alloc(EKind kind, const Object* target) {
    if (gHook == 0) InstallTweenHook();
    uint32_t i;
    if (!Free_.empty()) {
      i = Free_.back();
      Free_.pop_back();
    } else {
      i = static_cast<uint32_t>(Slots_.size());
      Slots_.emplace_back();
    }
    Slot& s = Slots_[i];
    s.bUsed = true;
    s.Kind = kind;
    s.CreatedFrame = Time::FrameCount();
    s.Target = target;
    if (target) {
      s.Life = target->Life();
      LinkTarget(i);
      if (dynamic_cast<const GameObject*>(target))
        s.TargetKind = ETarget::GameObject;
      else if (dynamic_cast<const Component*>(target))
        s.TargetKind = ETarget::Component;
      else
        s.TargetKind = ETarget::Other;
    }
    s.OrderIndex = static_cast<uint32_t>(Order_.size());
    Order_.push_back(i);
    return i;
  }

  static bool Alive(const Slot& s) { return !s.Life || (s.Life->bAlive && s.Life->Ptr); }

  static bool TargetActive(const Slot& s) {
    switch (s.TargetKind) {
      case ETarget::GameObject: return static_cast<const GameObject*>(s.Target)->ActiveInHierarchy();
      case ETarget::Component: return static_cast<const Component*>(s.Target)->IsActiveAndEnabled();
      default: return true;
    }
  }

  static double Span(const Slot& s) {
    const double d = s.Kind == EKind::Sequence ? s.SeqDuration : s.Duration;
    if (s.Loops < 0) return d > 0.0 ? kForever : s.Delay;
    return s.Delay + d * s.Loops;
  }

  // Runs a callback moved out of its slot, so the callback may replace or
  // kill its own tween; puts it back when the slot still wants it.
  void Fire(uint32_t i, std::function<void()> Slot::*member) {
    Slot& s = Slots_[i];
    if (!(s.*member) || s.bDead || !Alive(s)) return;
    std::function<void()> fn = std::move(s.*member);
    s.*member = nullptr;
    const uint32_t generation = s.Generation;
    fn();
    if (s.Generation == generation && !(s.*member)) s.*member = std::move(fn);
  }

  void Capture(Slot& s) {
    if (s.Get && Alive(s)) s.Get(s.Start);
    if (s.bRelative && s.Kind == EKind::Value)
      for (int k = 0; k < 4; ++k) s.End.V[k] += s.Start.V[k];
  }

  static void Apply(Slot& s, double fraction) {
    if (!s.Set || !Alive(s)) return;
    const float f = static_cast<float>(fraction);
    const float e = s.bCurve ? s.Curve.Evaluate(f) : Ease(s.EaseKind, f);
    TweenValue out;
    if (s.Kind == EKind::Punch) {
      const float w = PunchWave(e, s.Vibrato, s.Elasticity);
      for (int k = 0; k < 4; ++k) out.V[k] = s.Start.V[k] + s.End.V[k] * w;
    } else {
      for (int k = 0; k < 4; ++k) out.V[k] = s.Start.V[k] + (s.End.V[k] - s.Start.V[k]) * e;
    }
    s.Set(out);
  }

  void Goto(uint32_t i, double from, double to) {
    if (Slots_[i].Kind == EKind::Sequence)
      GotoSequence(i, from, to);
    else
      GotoLeaf(i, from, to);
  }

  // Sets a tween to time `to` (delay included) coming from `from`; callbacks
  // run only moving forward.
  void GotoLeaf(uint32_t i, double from, double to) {
    Slot& s = Slots_[i];
    const double span = Span(s);
    to = std::min(to, span);
    if (to < s.Delay && !s.bStarted) return;
    const bool bFirst = !s.bStarted;
    if (bFirst) {
      s.bStarted = true;
      Capture(s);
    }
    const double local = std::max(0.0, to - s.Delay);
    const bool bEnd = to >= span;
    double f = 1.0;
    int64_t done = bEnd ? s.Loops : 0;
    if (s.Kind != EKind::Call && s.Duration > 0.0f) {
      int64_t n = static_cast<int64_t>(std::floor(local / s.Duration));
      if (s.Loops >= 0 && n >= s.Loops) {
        n = s.Loops - 1;
        f = 1.0;
      } else {
        f = local / s.Duration - static_cast<double>(n);
      }
      if (s.LoopType == ELoop::Yoyo && (n % 2) == 1) f = 1.0 - f;
      if (!bEnd) done = n;
    }
    Apply(s, f);
    if (to > from || bFirst) {
      if (done - s.LoopsDone > kMaxLoopsPerStep) s.LoopsDone = done - kMaxLoopsPerStep;
      while (s.LoopsDone < done) {
        ++s.LoopsDone;
        Fire(i, &Slot::OnStepComplete);
        if (s.bDead) return;
      }
    }
    Fire(i, &Slot::OnUpdate);
    if (s.bDead) return;
    if (bEnd && !s.bCompleted) {
      s.bCompleted = true;
      Fire(i, &Slot::OnComplete);
    }
  }

  void GotoSequence(uint32_t i, double from, double to) {
    Slot& s = Slots_[i];
    const double span = Span(s);
    to = std::min(to, span);
    if (to < s.Delay && !s.bStarted) return;
    s.bStarted = true;
    const double d = s.SeqDuration;
    const double local = std::max(0.0, to - s.Delay);
    const bool bEnd = to >= span;
    if (d <= 0.0) {
      Process(i, s.SeqPos, 0.0);
    } else {
      int64_t n = static_cast<int64_t>(std::floor(local / d));
      double pos = local - static_cast<double>(n) * d;
      if (s.Loops >= 0 && n >= s.Loops) {
        n = s.Loops - 1;
        pos = d;
      }
      const bool bYoyo = s.LoopType == ELoop::Yoyo;
      if (bYoyo && (n % 2) == 1) pos = d - pos;
      if (n < s.CurLoop) s.CurLoop = n;  // moved back across loops (a parent rewinding)
      if (n - s.CurLoop > kMaxLoopsPerStep) {
        const int64_t skip = (n - s.CurLoop - kMaxLoopsPerStep) & ~int64_t{1};  // keep the direction
        s.CurLoop += skip;
        s.LoopsDone += skip;
      }
      while (s.CurLoop < n) {
        const double loopEnd = bYoyo && (s.CurLoop % 2) == 1 ? 0.0 : d;
        Process(i, s.SeqPos, loopEnd);
        if (s.bDead) return;
        s.SeqPos = loopEnd;
        ++s.CurLoop;
        ++s.LoopsDone;
        Fire(i, &Slot::OnStepComplete);
        if (s.bDead) return;
        if (!bYoyo) {
          Process(i, s.SeqPos, 0.0);
          if (s.bDead) return;
          Rearm(i);
          s.SeqPos = 0.0;
        }
      }
      Process(i, s.SeqPos, pos);
      if (s.bDead) return;
      s.SeqPos = pos;
      if (bEnd && to > from && s.LoopsDone < s.Loops) {
        ++s.LoopsDone;
        Fire(i, &Slot::OnStepComplete);
        if (s.bDead) return;
      }
    }
    Fire(i, &Slot::OnUpdate);
    if (s.bDead) return;
    if (bEnd && !s.bCompleted) {
      s.bCompleted = true;
      Fire(i, &Slot::OnComplete);
    }
  }

  // Lets the children of a restarted loop start, run their callbacks and
  // complete again (their start values stay).
  void Rearm(uint32_t i) {
    for (const Child& c : Slots_[i].Children) {
      Slot& k = Slots_[c.Slot];
      k.LastTime = -1.0;
      k.bCompleted = false;
      k.LoopsDone = 0;
      if (k.Kind == EKind::Sequence) {
        k.CurLoop = 0;
        k.SeqPos = 0.0;
        Rearm(c.Slot);
      }
    }
  }

  // Moves a sequence's timeline from `a` to `b`, stopping at every start and
  // end of a child on the way, so that however long the step, children start
  // and complete in time order (a child ending at 0.1 completes before one
  // ending at 1, though both start at 0).
  void Process(uint32_t i, double a, double b) {
    const bool bForward = b >= a;
    double at = a;
    while (true) {
      double next = b;
      for (const Child& c : Slots_[i].Children) {
        const double edges[2] = {c.Start, c.Start + Span(Slots_[c.Slot])};
        for (double e : edges)
          if (bForward ? (e > at && e < next) : (e < at && e > next)) next = e;
      }
      if (bForward)
        Forward(i, next);
      else
        Backward(i, next);
      if (Slots_[i].bDead || next == b) return;
      at = next;
    }
  }

  // Sets every child that has started by timeline position `b` to its own
  // time, in start order.
  void Forward(uint32_t i, double b) {
    Slot& s = Slots_[i];
    for (size_t n = 0; n < s.Children.size(); ++n) {
      const Child c = s.Children[n];
      if (c.Start > b) break;
      Slot& k = Slots_[c.Slot];
      if (k.bDead) continue;
      if (!Alive(k)) {
        StopChild(c.Slot);
        continue;
      }
      const double t = std::min(b - c.Start, Span(k));
      if (k.LastTime < 0.0 || t != k.LastTime) {
        const double prev = std::max(k.LastTime, 0.0);
        k.LastTime = t;
        Goto(c.Slot, prev, t);
      }
      if (s.bDead) return;
    }
  }

  // The same moving back, in reverse start order; children moved back before
  // their start may run again going forward.
  void Backward(uint32_t i, double b) {
    Slot& s = Slots_[i];
    for (size_t n = s.Children.size(); n-- > 0;) {
      const Child c = s.Children[n];
      Slot& k = Slots_[c.Slot];
      if (k.bDead || k.LastTime < 0.0) continue;
      if (!Alive(k)) {
        StopChild(c.Slot);
        continue;
      }
      const double t = std::clamp(b - c.Start, 0.0, Span(k));
      if (t != k.LastTime) {
        const double prev = k.LastTime;
        k.LastTime = t;
        Goto(c.Slot, prev, t);
      }
      if (t < Span(k)) k.bCompleted = false;  // reaching its end again completes it again
      if (b < c.Start) {
        k.LastTime = -1.0;
        k.bCompleted = false;
        k.LoopsDone = 0;
      }
      if (s.bDead) return;
    }
  }

  // A tween inside a sequence stops being driven; the sequence frees it.
  void StopChild(uint32_t i) { Slots_[i].bDead = true; }

  // Marks a slot and everything in it dead; frees them once no step runs.
  void Release(uint32_t i) {
    Slot& s = Slots_[i];
    if (!s.bUsed || s.bReleased) return;
    for (const Child& c : s.Children) Release(c.Slot);
    UnlinkTarget(i);
    s.bDead = true;
    s.bReleased = true;
    if (++s.Generation == 0) s.Generation = 1;
    if (s.OrderIndex != kNone) {
      Order_[s.OrderIndex] = kNone;
      s.OrderIndex = kNone;
      ++Tombstones_;
    }
    PendingFree_.push_back(i);
  }

  // Ends a top-level tween, optionally at its end first.
  void KillRoot(uint32_t i, bool bComplete) {
    Scope scope(*this);
    Slot& s = Slots_[i];
    if (s.bDead) return;
    if (bComplete && Alive(s)) {
      if (s.Loops < 0) {
        const double d = s.Kind == EKind::Sequence ? s.SeqDuration : s.Duration;
        const double played = std::max(0.0, s.Elapsed - s.Delay);
        s.Loops = d > 0.0 ? static_cast<int>(std::min(std::floor(played / d) + 1.0, 1e9)) : 1;
      }
      const double from = s.Elapsed;
      s.Elapsed = Span(s);
      Goto(i, from, s.Elapsed);
      if (s.bDead) return;  // a callback ended it already
    }
    Fire(i, &Slot::OnKill);
    if (!s.bDead) Release(i);
  }

  void Step(float scaled, float unscaled) {
    Scope scope(*this);
    const uint64_t frame = Time::FrameCount();
    for (size_t n = 0; n < Order_.size(); ++n) {
      const uint32_t i = Order_[n];
      if (i == kNone) continue;
      Slot& s = Slots_[i];
      if (s.bDead) continue;
      if (!Alive(s)) {  // the target died: no more writes, no callbacks
        Release(i);
        continue;
      }
      if (s.Link != ETweenLink::None && !TargetActive(s)) {
        if (s.Link == ETweenLink::KillWhenInactive) KillRoot(i, false);
        continue;
      }
      const double dt = s.CreatedFrame == frame ? 0.0 : (s.bUnscaled ? unscaled : scaled);
      const double from = s.Elapsed;
      s.Elapsed += dt;
      if (const double span = Span(s); s.Elapsed + kEndSlack >= span) s.Elapsed = span;
      Goto(i, from, s.Elapsed);
      if (!s.bDead && s.Elapsed >= Span(s)) {
        Fire(i, &Slot::OnKill);
        if (!s.bDead) Release(i);
      }
    }
    bCompactDue_ = true;
  }

  void LinkTarget(uint32_t i) {
    Slot& s = Slots_[i];
    if (!s.Life || s.bListed) return;
    auto [it, bNew] = ByTarget_.try_emplace(s.Life.get(), Ends{i, i});
    if (!bNew) {
      Slots_[it->second.Tail].TargetNext = i;
      s.TargetPrev = it->second.Tail;
      it->second.Tail = i;
    }
    s.bListed = true;
  }

  void UnlinkTarget(uint32_t i) {
    Slot& s = Slots_[i];
    if (!s.bListed) return;
    auto it = ByTarget_.find(s.Life.get());
    if (s.TargetPrev != kNone)
      Slots_[s.TargetPrev].TargetNext = s.TargetNext;
    else
      it->second.Head = s.TargetNext;
    if (s.TargetNext != kNone)
      Slots_[s.TargetNext].TargetPrev = s.TargetPrev;
    else
      it->second.Tail = s.TargetPrev;
    if (it->second.Head == kNone) ByTarget_.erase(it);
    s.TargetPrev = s.TargetNext = kNone;
    s.bListed = false;
  }

  // The top-level tweens that drive `target`, directly or through one of
  // their children, each once, in the order of the target's tweens, into
  // `out` (cleared first).
  void RootsOf(const Object* target, std::vector<uint32_t>& out) {
    out.clear();
    auto it = ByTarget_.find(target->Life().get());
    if (it == ByTarget_.end()) return;
    for (uint32_t i = it->second.Head; i != kNone; i = Slots_[i].TargetNext) {
      if (Slots_[i].bDead || !Alive(Slots_[i])) continue;
      uint32_t root = i;
      while (Slots_[root].Parent != kNone) root = Slots_[root].Parent;
      if (!Slots_[root].bDead && std::find(out.begin(), out.end(), root) == out.end()) out.push_back(root);
    }
  }

  int KillTarget(const Object* target, bool bComplete) {
    Scope scope(*this);
    // One scratch list per nesting depth: completing a tween may kill
    // another target's tweens from its callback. Slots are not reused while
    // the scope holds, so a listed slot is either the same tween or dead.
    if (KillScratch_.size() <= KillDepth_) KillScratch_.resize(KillDepth_ + 1);
    std::vector<uint32_t>& roots = KillScratch_[KillDepth_];
    RootsOf(target, roots);
    ++KillDepth_;
    int count = 0;
    for (size_t n = 0; n < roots.size(); ++n) {
      if (Slots_[roots[n]].bDead) continue;
      KillRoot(roots[n], bComplete);
      ++count;
    }
    --KillDepth_;
    return count;
  }

  bool IsTweening(const Object* target) {
    RootsOf(target, Probe_);
    return !Probe_.empty();
  }

  void KillAll(bool bComplete) {
    Scope scope(*this);
    for (size_t n = 0; n < Order_.size(); ++n)
      if (Order_[n] != kNone) KillRoot(Order_[n], bComplete);
  }

  // Every tween gone at once, without callbacks (the hook went away).
  void DropAll() {
    Scope scope(*this);
    for (size_t n = 0; n < Order_.size(); ++n)
      if (Order_[n] != kNone) Release(Order_[n]);
  }

  int ActiveCount() const {
    int count = 0;
    for (uint32_t i : Order_)
      if (i != kNone && !Slots_[i].bDead) ++count;
    return count;
  }

  void AddChild(const Sequence& seq, const Tween& tween, double at, bool bPrepend) {
    Slot* q = Find(seq);
    if (!q || q->Kind != EKind::Sequence) return;
    Slot* t = Find(tween);
    if (!t) return Log::Error(msg::kNotActive);
    if (q->bStarted) return Log::Error(msg::kSequenceRuns);
    if (t == q) return Log::Error(msg::kSelf);
    if (t->Parent != kNone || t->bStarted) return Log::Error(msg::kTweenBusy);
    if (t->Loops < 0) return Log::Error(msg::kEndless);
    const uint32_t qi = seq.Slot_;
    const uint32_t ti = tween.Slot_;
    for (uint32_t p = q->Parent; p != kNone; p = Slots_[p].Parent)
      if (p == ti) return Log::Error(msg::kSelf);
    if (t->OrderIndex != kNone) {
      Order_[t->OrderIndex] = kNone;
      t->OrderIndex = kNone;
      ++Tombstones_;
    }
    t->Parent = qi;
    const double span = Span(*t);
    if (bPrepend) {
      Shift(*q, span);
      at = 0.0;
    }
    InsertChild(*q, ti, at);
    q->SeqDuration = std::max(q->SeqDuration, at + span);
  }

  static void Shift(Slot& q, double by) {
    for (Child& c : q.Children) c.Start += by;
    q.SeqDuration += by;
    q.LastAddedStart += by;
  }

  static void InsertChild(Slot& q, uint32_t child, double at) {
    auto it = std::upper_bound(q.Children.begin(), q.Children.end(), at,
                               [](double t, const Child& c) { return t < c.Start; });
    q.Children.insert(it, Child{child, at});
    q.LastAddedStart = at;
  }

  Slot* Building(const Sequence& seq) {
    Slot* q = Find(seq);
    if (!q || q->Kind != EKind::Sequence) return nullptr;
    if (q->bStarted) {
      Log::Error(msg::kSequenceRuns);
      return nullptr;
    }
    return q;
  }

 private:
  void Flush() {
    for (uint32_t i : PendingFree_) {
      Slot& s = Slots_[i];
      s.Get = nullptr;
      s.Set = nullptr;
      s.OnComplete = nullptr;
      s.OnUpdate = nullptr;
      s.OnStepComplete = nullptr;
      s.OnKill = nullptr;
      s.Life.reset();
      // Everything else back to its default; the vectors keep their capacity.
      std::vector<Child> children = std::move(s.Children);
      children.clear();
      AnimationCurve curve = std::move(s.Curve);
      const uint32_t generation = s.Generation;
      s = Slot{};
      s.Generation = generation;
      s.Children = std::move(children);
      s.Curve = std::move(curve);
      Free_.push_back(i);
    }
    PendingFree_.clear();
    if (Tombstones_ > 0 && (bCompactDue_ || Tombstones_ * 2 > Order_.size())) {
      size_t w = 0;
      for (uint32_t i : Order_)
        if (i != kNone) {
          Slots_[i].OrderIndex = static_cast<uint32_t>(w);
          Order_[w++] = i;
        }
      Order_.resize(w);
      Tombstones_ = 0;
    }
    bCompactDue_ = false;
  }

  struct Ends {
    uint32_t Head;
    uint32_t Tail;
  };
  std::deque<Slot> Slots_;
  std::unordered_map<const LifeToken*, Ends> ByTarget_;
  std::deque<std::vector<uint32_t>> KillScratch_;  // per depth of KillTarget; a deque keeps them in place
  size_t KillDepth_ = 0;
  std::vector<uint32_t> Probe_;
  std::vector<uint32_t> Free_;
  std::vector<uint32_t> PendingFree_;
  std::vector<uint32_t> Order_;
  size_t Tombstones_ = 0;
  int Depth_ = 0;
  bool bCompactDue_ = false;
};

// ---- Tween handle ------------------------------------------------------------

namespace {
TweenPool& Pool() { return TweenPool::Get(); }
}  // namespace

bool Tween::IsActive() const { return Pool().Find(*this) != nullptr; }

Tween& Tween::SetEase(EEase ease) {
  if (auto* s = Pool().Find(*this)) {
    s->EaseKind = ease;
    s->bCurve = false;
  }
  return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
  if (auto* s = Pool().Find(*this)) {
    s->Curve = curve;
    s->bCurve = true;
  }
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (auto* s = Pool().Find(*this); s && !s->bStarted && s->Parent == kNone)
    s->Delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
  return *this;
}

Tween& Tween::SetLoops(int loops, ELoop type) {
  if (auto* s = Pool().Find(*this); s && !s->bStarted && s->Parent == kNone) {
    s->Loops = loops < 0 ? -1 : std::max(1, loops);
    s->LoopType = type;
  }
  return *this;
}

Tween& Tween::SetUnscaledTime(bool bUnscaled) {
  if (auto* s = Pool().Find(*this)) s->bUnscaled = bUnscaled;
  return *this;
}

Tween& Tween::SetRelative(bool bRelative) {
  if (auto* s = Pool().Find(*this); s && !s->bStarted) s->bRelative = bRelative;
  return *this;
}

Tween& Tween::SetLink(ETweenLink link) {
  if (auto* s = Pool().Find(*this)) s->Link = link;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  if (auto* s = Pool().Find(*this)) s->OnComplete = std::move(fn);
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (auto* s = Pool().Find(*this)) s->OnUpdate = std::move(fn);
  return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> fn) {
  if (auto* s = Pool().Find(*this)) s->OnStepComplete = std::move(fn);
  return *this;
}

Tween& Tween::OnKill(std::function<void()> fn) {
  if (auto* s = Pool().Find(*this)) s->OnKill = std::move(fn);
  return *this;
}

void Tween::Kill(bool bComplete) {
  TweenPool& p = Pool();
  auto* s = p.Find(*this);
  if (!s) return;
  if (s->Parent != kNone) {
    p.StopChild(Slot_);
    return;
  }
  p.KillRoot(Slot_, bComplete);
}

double Tween::Elapsed() const {
  auto* s = Pool().Find(*this);
  return s ? s->Elapsed : 0.0;
}

double Tween::TotalDuration() const {
  auto* s = Pool().Find(*this);
  return s ? TweenPool::Span(*s) : 0.0;
}

// ---- Sequence ------------------------------------------------------------------

Sequence& Sequence::Append(Tween t) {
  if (auto* q = Pool().Building(*this)) Pool().AddChild(*this, t, q->SeqDuration, false);
  return *this;
}

Sequence& Sequence::Join(Tween t) {
  if (auto* q = Pool().Building(*this)) Pool().AddChild(*this, t, q->LastAddedStart, false);
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, Tween t) {
  if (Pool().Building(*this))
    Pool().AddChild(*this, t, std::isfinite(atSeconds) ? std::max(0.0f, atSeconds) : 0.0f, false);
  return *this;
}

Sequence& Sequence::Prepend(Tween t) {
  if (Pool().Building(*this)) Pool().AddChild(*this, t, 0.0, true);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (auto* q = Pool().Building(*this); q && seconds > 0.0f && std::isfinite(seconds)) q->SeqDuration += seconds;
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (auto* q = Pool().Building(*this); q && seconds > 0.0f && std::isfinite(seconds))
    TweenPool::Shift(*q, seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (auto* q = Pool().Building(*this)) {
    const double at = q->SeqDuration;
    Pool().AddChild(*this, Tweens::DelayedCall(0.0f, std::move(fn)), at, false);
  }
  return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> fn) {
  if (Pool().Building(*this))
    Pool().AddChild(*this, Tweens::DelayedCall(0.0f, std::move(fn)),
                    std::isfinite(atSeconds) ? std::max(0.0f, atSeconds) : 0.0f, false);
  return *this;
}

Sequence& Sequence::SetTarget(const Object& target) {
  if (auto* q = Pool().Building(*this)) {
    Pool().UnlinkTarget(Slot_);
    q->Target = &target;
    q->Life = target.Life();
    Pool().LinkTarget(Slot_);
    q->TargetKind = dynamic_cast<const GameObject*>(&target)  ? ETarget::GameObject
                    : dynamic_cast<const Component*>(&target) ? ETarget::Component
                                                              : ETarget::Other;
  }
  return *this;
}

double Sequence::Duration() const {
  auto* s = Pool().Find(*this);
  return s ? s->SeqDuration : 0.0;
}

// ---- Tweens ----------------------------------------------------------------------

Tween Tweens::Make(const Object* target, std::function<void(TweenValue&)> get,
                   std::function<void(const TweenValue&)> set, TweenValue end, float seconds, bool bPunch) {
  TweenPool& p = Pool();
  const uint32_t i = p.Alloc(bPunch ? EKind::Punch : EKind::Value, target);
  auto& s = p.S(i);
  s.Get = std::move(get);
  s.Set = std::move(set);
  s.End = end;
  s.Duration = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
  if (bPunch) s.EaseKind = EEase::Linear;
  return Tween(i, s.Generation);
}

void Tweens::SetPunch(Tween t, int vibrato, float elasticity) {
  if (auto* s = Pool().Find(t)) {
    s->Vibrato = std::max(1, vibrato);
    s->Elasticity = std::clamp(elasticity, 0.0f, 1.0f);
  }
}

Tween Tweens::DelayedCall(float seconds, std::function<void()> fn, const Object* target) {
  TweenPool& p = Pool();
  const uint32_t i = p.Alloc(EKind::Call, target);
  auto& s = p.S(i);
  s.Delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
  s.OnComplete = std::move(fn);
  return Tween(i, s.Generation);
}

Sequence Tweens::NewSequence() {
  TweenPool& p = Pool();
  const uint32_t i = p.Alloc(EKind::Sequence, nullptr);
  return Sequence(i, p.S(i).Generation);
}

int Tweens::Kill(const Object& target, bool bComplete) { return Pool().KillTarget(&target, bComplete); }
int Tweens::Kill(const Transform& target, bool bComplete) {
  return Pool().KillTarget(&target.GetGameObject(), bComplete);
}
bool Tweens::IsTweening(const Object& target) { return Pool().IsTweening(&target); }
void Tweens::KillAll(bool bComplete) { Pool().KillAll(bComplete); }
int Tweens::ActiveCount() { return Pool().ActiveCount(); }
void Tweens::Step(float scaledDelta, float unscaledDelta) { Pool().Step(scaledDelta, unscaledDelta); }

// ---- the loop's hook -----------------------------------------------------------

namespace {
// Lives inside the hook's function: when the loop drops the hook (RemoveHook,
// ClearHooks, ResetEngine) the tweens go with it, so no tween outlives the
// engine state its callbacks were made for.
struct HookLife {
  ~HookLife() {
    gHook = 0;
    TweenPool::Get().DropAll();
  }
};
}  // namespace

void InstallTweenHook() {
  if (gHook != 0) return;
  auto life = std::make_shared<HookLife>();
  gHook = Loop::AddHook(Phase::PostUpdate, [life] { Tweens::Step(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
}

void RemoveTweenHook() {
  if (gHook != 0) Loop::RemoveHook(gHook);
}

}  // namespace engine
