/*
 * Advances tweens held in pooled slots and runs their callbacks. Step adds frame time to each
 * top-level tween listed in Order_ and passes the old and new times to Goto, which writes a value
 * for a plain tween or moves the timeline of a sequence. A sequence drives its children back
 * through Goto, so nesting works by recursion. Callbacks may kill or create tweens midway, hence
 * the repeated bDead checks after them. Release only marks a slot, and Flush recycles it when the
 * outermost Scope closes, so indices and references stay valid until then.
 */
#include "engine/anim/TweenPool.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/loop/Time.h"

namespace engine {

using namespace tween_detail;

namespace {
namespace msg {
constexpr const char* kNotActive = "Only an active tween can be added to a sequence";
constexpr const char* kSequenceRuns = "A sequence cannot change once it has started";
constexpr const char* kTweenBusy = "A tween that has started or belongs to a sequence cannot be added to one";
constexpr const char* kEndless = "A tween that loops for ever cannot be added to a sequence";
constexpr const char* kSelf = "A sequence cannot contain itself";
}  // namespace msg
}  // namespace

TweenPool& TweenPool::Get() {
  // Never destroyed: the loop's hook may outlive every other static.
  static TweenPool* pool = new TweenPool();
  return *pool;
}

TweenPool::Slot* TweenPool::Find(const Tween& t) {
  // Index and generation must both match, so a handle kept after its tween ended finds nothing,
  // even once the slot holds a new tween.
  if (t.Slot_ >= Slots_.size()) return nullptr;
  Slot& s = Slots_[t.Slot_];
  return s.bUsed && !s.bDead && s.Generation == t.Generation_ ? &s : nullptr;
}

uint32_t TweenPool::Alloc(EKind kind, const Object* target) {
  InstallTweenHook();  // no-op while the hook is in place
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
    // The kind is settled once here so that TargetActive can use a plain static_cast on every
    // step.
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

bool TweenPool::TargetActive(const Slot& s) {
  switch (s.TargetKind) {
    case ETarget::GameObject: return static_cast<const GameObject*>(s.Target)->ActiveInHierarchy();
    case ETarget::Component: return static_cast<const Component*>(s.Target)->IsActiveAndEnabled();
    default: return true;
  }
}

double TweenPool::Span(const Slot& s) {
  const double d = s.Kind == EKind::Sequence ? s.SeqDuration : s.Duration;
  // An endless loop of zero length ends after its delay instead of running for ever. A delay of
  // 0.5 with three loops of 2 spans 6.5.
  if (s.Loops < 0) return d > 0.0 ? kForever : s.Delay;
  return s.Delay + d * s.Loops;
}

// While the callback runs its member is empty, so a nested Fire of the same member does nothing.
// It is put back only if the generation is unchanged and the callback did not set a replacement.
void TweenPool::Fire(uint32_t i, std::function<void()> Slot::*member) {
  Slot& s = Slots_[i];
  if (!(s.*member) || s.bDead || !Alive(s)) return;
  std::function<void()> fn = std::move(s.*member);
  s.*member = nullptr;
  const uint32_t generation = s.Generation;
  fn();
  if (s.Generation == generation && !(s.*member)) s.*member = std::move(fn);
}

void TweenPool::Capture(Slot& s) {
  if (s.Get && Alive(s)) s.Get(s.Start);
  // Only a Value tween treats End as a destination; a punch keeps it as an offset that Apply
  // scales by the wave. With start 3, a relative end of 2 becomes 5.
  if (s.bRelative && s.Kind == EKind::Value)
    for (int k = 0; k < 4; ++k) s.End.V[k] += s.Start.V[k];
}

void TweenPool::Apply(Slot& s, double fraction) {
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

void TweenPool::Goto(uint32_t i, double from, double to) {
  if (Slots_[i].Kind == EKind::Sequence)
    GotoSequence(i, from, to);
  else
    GotoLeaf(i, from, to);
}

void TweenPool::GotoLeaf(uint32_t i, double from, double to) {
  Slot& s = Slots_[i];
  const double span = Span(s);
  to = std::min(to, span);
  // Nothing is touched during the delay, unless the tween already started: a sequence moving back
  // must still return it to its start value.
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
    // With duration 2, three Yoyo loops and local time 2.5, n is 1 and f is 0.25, which the odd
    // loop mirrors to 0.75. At local time 6, n would be 3, a loop that does not exist, so it is
    // held at the end of loop 2.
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
    // Jumping from 0 to 100 finished loops sets LoopsDone to 36, leaving 64 callbacks to run.
    if (done - s.LoopsDone > kMaxLoopsPerStep) s.LoopsDone = done - kMaxLoopsPerStep;
    while (s.LoopsDone < done) {
      ++s.LoopsDone;
      Fire(i, &Slot::OnStepComplete);
      if (s.bDead) return;
    }
  }
  Fire(i, &Slot::OnUpdate);
  if (s.bDead) return;
  // bCompleted limits OnComplete to one run per pass; Rearm and Backward clear it so that a later
  // pass can complete again.
  if (bEnd && !s.bCompleted) {
    s.bCompleted = true;
    Fire(i, &Slot::OnComplete);
  }
}

void TweenPool::GotoSequence(uint32_t i, double from, double to) {
  Slot& s = Slots_[i];
  const double span = Span(s);
  to = std::min(to, span);
  if (to < s.Delay && !s.bStarted) return;
  s.bStarted = true;
  const double d = s.SeqDuration;
  const double local = std::max(0.0, to - s.Delay);
  const bool bEnd = to >= span;
  // A timeline without length cannot be divided into loops, so its children are processed once at
  // position 0.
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
      // The skip is rounded down to an even count so CurLoop keeps its parity and SeqPos still
      // suits the Yoyo direction. From loop 3 to loop 200 the excess is 133, so 132 are skipped
      // and 65 are played.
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
        // Rewinding must come before Rearm: Backward ignores children whose LastTime is negative,
        // so rearming first would leave their values at the loop's end. Rearm then lets even a
        // zero-length child at position 0 run again.
        Process(i, s.SeqPos, 0.0);
        if (s.bDead) return;
        Rearm(i);
        s.SeqPos = 0.0;
      }
    }
    Process(i, s.SeqPos, pos);
    if (s.bDead) return;
    s.SeqPos = pos;
    // The loop above counts only loops before n, and n stops at Loops - 1, so the last loop is
    // counted here. With three loops it brings LoopsDone from 2 to 3.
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

// bStarted stays set, which keeps GotoLeaf from capturing again and adding a relative end to the
// start twice.
void TweenPool::Rearm(uint32_t i) {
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

void TweenPool::Process(uint32_t i, double a, double b) {
  const bool bForward = b >= a;
  double at = a;
  while (true) {
    // For children spanning 0 to 0.1 and 0 to 1, a move from 0 to 2 stops at 0.1, 1 and 2. Edges
    // equal to the current position are excluded, so each round makes progress; when a equals b,
    // one pass still runs and starts the children located there.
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

void TweenPool::Forward(uint32_t i, double b) {
  Slot& s = Slots_[i];
  for (size_t n = 0; n < s.Children.size(); ++n) {
    const Child c = s.Children[n];
    // Children are sorted by start time, so none after this one can have started.
    if (c.Start > b) break;
    Slot& k = Slots_[c.Slot];
    if (k.bDead) continue;
    if (!Alive(k)) {
      StopChild(c.Slot);
      continue;
    }
    const double t = std::min(b - c.Start, Span(k));
    // A child already at its time is left alone, so a finished one gets no more updates. A
    // negative LastTime forces the first visit even when t is 0.
    if (k.LastTime < 0.0 || t != k.LastTime) {
      const double prev = std::max(k.LastTime, 0.0);
      k.LastTime = t;
      Goto(c.Slot, prev, t);
    }
    if (s.bDead) return;
  }
}

void TweenPool::Backward(uint32_t i, double b) {
  Slot& s = Slots_[i];
  // Going in reverse lets the child that started first write last, so where several drive one
  // value, its earliest start value wins.
  for (size_t n = s.Children.size(); n-- > 0;) {
    const Child c = s.Children[n];
    Slot& k = Slots_[c.Slot];
    if (k.bDead || k.LastTime < 0.0) continue;
    if (!Alive(k)) {
      StopChild(c.Slot);
      continue;
    }
    // A child starting at 2 with the timeline moved back to 1.5 is clamped to local time 0, which
    // writes its start value before it is marked as not reached below.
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

// Opens no Scope of its own, so callers hold one; the slot is recycled when that closes. Children
// are released with their sequence, including those StopChild already marked dead.
void TweenPool::Release(uint32_t i) {
  Slot& s = Slots_[i];
  if (!s.bUsed || s.bReleased) return;
  for (const Child& c : s.Children) Release(c.Slot);
  UnlinkTarget(i);
  s.bDead = true;
  s.bReleased = true;
  // Zero is skipped when the counter wraps, so no slot ever carries generation 0.
  if (++s.Generation == 0) s.Generation = 1;
  if (s.OrderIndex != kNone) {
    Order_[s.OrderIndex] = kNone;
    s.OrderIndex = kNone;
    ++Tombstones_;
  }
  PendingFree_.push_back(i);
}

void TweenPool::KillRoot(uint32_t i, bool bComplete) {
  Scope scope(*this);
  Slot& s = Slots_[i];
  if (s.bDead) return;
  if (bComplete && Alive(s)) {
    // An endless tween has no end to jump to, so it is cut off at the end of its current loop.
    // With loops of 2 and 5 played, Loops becomes 3 and the end is at 6. The cap keeps the count
    // within int.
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
  // OnKill may itself have killed this tween, in which case it is already released.
  if (!s.bDead) Release(i);
}

void TweenPool::Step(float scaled, float unscaled) {
  Scope scope(*this);
  const uint64_t frame = Time::FrameCount();
  // Walks by index and rereads the size because callbacks may append to Order_; tweens added that
  // way are visited in this same pass.
  for (size_t n = 0; n < Order_.size(); ++n) {
    const uint32_t i = Order_[n];
    if (i == kNone) continue;
    Slot& s = Slots_[i];
    if (s.bDead) continue;
    if (!Alive(s)) {  // the target died: no more writes, no callbacks
      Release(i);
      continue;
    }
    // A linked tween with an inactive target is either killed where it stands or skipped without
    // gaining elapsed time, so it resumes from the same point.
    if (s.Link != ETweenLink::None && !TargetActive(s)) {
      if (s.Link == ETweenLink::KillWhenInactive) KillRoot(i, false);
      continue;
    }
    // In its creation frame a tween advances by 0 but still goes through Goto, so one without a
    // delay reads its start value at once.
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

void TweenPool::LinkTarget(uint32_t i) {
  Slot& s = Slots_[i];
  if (!s.Life || s.bListed) return;
  // A first tween becomes both head and tail of a new list; later ones are appended at the tail,
  // which keeps creation order.
  auto [it, bNew] = ByTarget_.try_emplace(s.Life.get(), Ends{i, i});
  if (!bNew) {
    Slots_[it->second.Tail].TargetNext = i;
    s.TargetPrev = it->second.Tail;
    it->second.Tail = i;
  }
  s.bListed = true;
}

void TweenPool::UnlinkTarget(uint32_t i) {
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
  // The key is a raw pointer, so an empty list must go before Flush drops the token that holds the
  // address.
  if (it->second.Head == kNone) ByTarget_.erase(it);
  s.TargetPrev = s.TargetNext = kNone;
  s.bListed = false;
}

// The target must not be null.
void TweenPool::RootsOf(const Object* target, std::vector<uint32_t>& out) {
  out.clear();
  AddRootsOf(target->Life().get(), out);
  // An object's tweens include those of its components: a panel's scale (on
  // its object) and its fade (on a component) end together.
  if (const auto* go = dynamic_cast<const GameObject*>(target))
    for (const Component* c : go->Components()) AddRootsOf(c->Life().get(), out);
}

void TweenPool::AddRootsOf(const LifeToken* life, std::vector<uint32_t>& out) {
  auto it = ByTarget_.find(life);
  if (it == ByTarget_.end()) return;
  for (uint32_t i = it->second.Head; i != kNone; i = Slots_[i].TargetNext) {
    if (Slots_[i].bDead || !Alive(Slots_[i])) continue;
    // Children cannot be killed on their own here, so the search climbs to the outermost sequence.
    // One with three tweens on the target is listed once.
    uint32_t root = i;
    while (Slots_[root].Parent != kNone) root = Slots_[root].Parent;
    if (!Slots_[root].bDead && std::find(out.begin(), out.end(), root) == out.end()) out.push_back(root);
  }
}

int TweenPool::KillTarget(const Object* target, bool bComplete) {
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
    // A callback from an earlier kill may have ended this one; it is then not counted.
    if (Slots_[roots[n]].bDead) continue;
    KillRoot(roots[n], bComplete);
    ++count;
  }
  --KillDepth_;
  return count;
}

bool TweenPool::IsTweening(const Object* target) {
  // Uses its own list, so a call from a kill callback cannot overwrite the roots KillTarget is
  // walking.
  RootsOf(target, Probe_);
  return !Probe_.empty();
}

void TweenPool::KillAll(bool bComplete) {
  Scope scope(*this);
  for (size_t n = 0; n < Order_.size(); ++n)
    if (Order_[n] != kNone) KillRoot(Order_[n], bComplete);
}

void TweenPool::DropAll() {
  Scope scope(*this);
  for (size_t n = 0; n < Order_.size(); ++n)
    if (Order_[n] != kNone) Release(Order_[n]);
}

// A sequence counts as one, since its children have left Order_.
int TweenPool::ActiveCount() const {
  int count = 0;
  for (uint32_t i : Order_)
    if (i != kNone && !Slots_[i].bDead) ++count;
  return count;
}

void TweenPool::AddChild(const Sequence& seq, const Tween& tween, double at, bool bPrepend) {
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
  // Refuses a tween that already contains this sequence; the resulting cycle would make recursive
  // walks such as Release endless.
  for (uint32_t p = q->Parent; p != kNone; p = Slots_[p].Parent)
    if (p == ti) return Log::Error(msg::kSelf);
  // Leaving Order_ stops Step from advancing the tween, as its time now comes from the sequence.
  if (t->OrderIndex != kNone) {
    Order_[t->OrderIndex] = kNone;
    t->OrderIndex = kNone;
    ++Tombstones_;
  }
  t->Parent = qi;
  const double span = Span(*t);
  // Prepending a tween of 2 to a sequence of 3 moves the existing children later by 2, puts the
  // new one at 0 and gives a duration of 5.
  if (bPrepend) {
    Shift(*q, span);
    at = 0.0;
  }
  InsertChild(*q, ti, at);
  q->SeqDuration = std::max(q->SeqDuration, at + span);
}

void TweenPool::Shift(Slot& q, double by) {
  for (Child& c : q.Children) c.Start += by;
  q.SeqDuration += by;
  q.LastAddedStart += by;
}

void TweenPool::InsertChild(Slot& q, uint32_t child, double at) {
  // upper_bound places a child after those with the same start, so they run in the order they were
  // added, and keeps the sorting Forward relies on.
  auto it = std::upper_bound(q.Children.begin(), q.Children.end(), at,
                             [](double t, const Child& c) { return t < c.Start; });
  q.Children.insert(it, Child{child, at});
  q.LastAddedStart = at;
}

TweenPool::Slot* TweenPool::Building(const Sequence& seq) {
  Slot* q = Find(seq);
  if (!q || q->Kind != EKind::Sequence) return nullptr;
  if (q->bStarted) {
    Log::Error(msg::kSequenceRuns);
    return nullptr;
  }
  return q;
}

void TweenPool::Flush() {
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
    // The generation must survive the reset; back at 1, an old handle could match the slot's next
    // tween.
    const uint32_t generation = s.Generation;
    s = Slot{};
    s.Generation = generation;
    s.Children = std::move(children);
    s.Curve = std::move(curve);
    Free_.push_back(i);
  }
  PendingFree_.clear();
  // Compaction runs after a step, or sooner when over half the entries are holes: 6 of 10 triggers
  // it, 5 of 10 waits. No Scope is open at this point, so no loop is walking Order_ while entries
  // move.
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

}  // namespace engine
