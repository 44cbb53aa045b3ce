#pragma once
// Engine-internal: the pool behind every tween handle (engine/anim/Tween.h).
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/Object.h"

namespace engine {

// Internal to the tween pool (engine/anim/TweenPool.cpp and Tween.cpp).
namespace tween_detail {
inline constexpr uint32_t kNone = UINT32_MAX;
inline constexpr double kForever = std::numeric_limits<double>::infinity();
// Loops crossed in one step beyond this are skipped (a huge step over a very
// short endless loop); their step callbacks do not run.
inline constexpr int64_t kMaxLoopsPerStep = 64;
// Frame deltas are floats: 0.1f three times falls short of 0.3f by a hair.
// A tween that close to its end ends in that frame, not one frame later.
inline constexpr double kEndSlack = 1e-6;

enum class EKind : uint8_t { Value, Punch, Call, Sequence };
enum class ETarget : uint8_t { None, GameObject, Component, Other };

struct Child {
  uint32_t Slot;
  double Start;
};
}  // namespace tween_detail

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
  using EKind = tween_detail::EKind;
  using ETarget = tween_detail::ETarget;
  using Child = tween_detail::Child;
  static constexpr uint32_t kNone = tween_detail::kNone;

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

  static TweenPool& Get();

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

  // Making and finding tweens.
  uint32_t Alloc(EKind kind, const Object* target);
  Slot& S(uint32_t i) { return Slots_[i]; }
  // The live slot a handle names, or nullptr.
  Slot* Find(const Tween& t);
  static bool Alive(const Slot& s) { return !s.Life || (s.Life->bAlive && s.Life->Ptr); }
  // Delay plus every loop (infinite for endless loops).
  static double Span(const Slot& s);
  void LinkTarget(uint32_t i);
  void UnlinkTarget(uint32_t i);

  // Building sequences: the sequence while it may still change (else an
  // error and nullptr), then the child added at a time of its timeline.
  Slot* Building(const Sequence& seq);
  void AddChild(const Sequence& seq, const Tween& tween, double at, bool bPrepend);
  // Moves every child (and the timeline's end) later by `by`.
  static void Shift(Slot& q, double by);

  // Stepping and ending.
  void Step(float scaled, float unscaled);
  // Ends a top-level tween, optionally at its end first.
  void KillRoot(uint32_t i, bool bComplete);
  // A tween inside a sequence stops being driven; the sequence frees it.
  void StopChild(uint32_t i) { Slots_[i].bDead = true; }
  int KillTarget(const Object* target, bool bComplete);
  bool IsTweening(const Object* target);
  void KillAll(bool bComplete);
  // Every tween gone at once, without callbacks (the hook went away).
  void DropAll();
  int ActiveCount() const;

 private:
  static bool TargetActive(const Slot& s);
  // Runs a callback moved out of its slot, so the callback may replace or
  // kill its own tween; puts it back when the slot still wants it.
  void Fire(uint32_t i, std::function<void()> Slot::*member);
  // Reads the start value (and makes a relative end absolute).
  void Capture(Slot& s);
  // Writes the value at normalised time `fraction` of the current loop.
  static void Apply(Slot& s, double fraction);

  void Goto(uint32_t i, double from, double to);
  // Sets a tween to time `to` (delay included) coming from `from`; callbacks
  // run only moving forward.
  void GotoLeaf(uint32_t i, double from, double to);
  void GotoSequence(uint32_t i, double from, double to);
  // Lets the children of a restarted loop start, run their callbacks and
  // complete again (their start values stay).
  void Rearm(uint32_t i);
  // Moves a sequence's timeline from `a` to `b`, stopping at every start and
  // end of a child on the way, so that however long the step, children start
  // and complete in time order (a child ending at 0.1 completes before one
  // ending at 1, though both start at 0).
  void Process(uint32_t i, double a, double b);
  // Sets every child that has started by timeline position `b` to its own
  // time, in start order.
  void Forward(uint32_t i, double b);
  // The same moving back, in reverse start order; children moved back before
  // their start may run again going forward.
  void Backward(uint32_t i, double b);
  static void InsertChild(Slot& q, uint32_t child, double at);

  // Marks a slot and everything in it dead; frees them once no step runs.
  void Release(uint32_t i);
  // The top-level tweens that drive `target`, directly or through one of
  // their children, each once, in the order of the target's tweens, into
  // `out` (cleared first). A GameObject's include its components'.
  void RootsOf(const Object* target, std::vector<uint32_t>& out);
  void AddRootsOf(const LifeToken* life, std::vector<uint32_t>& out);
  // Returns released slots to the free list and closes the order's holes.
  void Flush();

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

}  // namespace engine
