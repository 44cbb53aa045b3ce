#pragma once
// Tweens: values driven from where they are to a target over time, and
// sequences of them on one timeline.
//
// Rules:
// - A tween drives any value through a getter and a setter, bound to the life
//   of a target object (a GameObject or Component). The setter only runs while
//   the target lives: from the moment the target is destroyed the tween is
//   dropped without another write and without its callbacks, so nothing it
//   holds can reach freed memory. Callbacks likewise run only while the
//   target lives (a tween without a target always runs them).
// - A tween reads its start value when it starts (after its delay), not when
//   it is made, so a tween appended to a sequence starts from where the
//   tweens before it left the value.
// - All tweens are stepped once per frame in the loop's PostUpdate phase, in
//   the order they were made, on scaled time unless `SetUnscaledTime`. A
//   tween made during a frame starts in that frame's step without advancing
//   (it reads its start value); it advances from the next frame on.
// - Unless told otherwise a tween eases out-quad (kDefaultEase); punches
//   run on linear time.
// - Delay comes first and is not repeated by loops. Restart loops jump back
//   to the start value; yoyo loops play every second loop backward. Loops
//   -1 repeat for ever.
// - An inactive target keeps its tweens running unless the link says
//   otherwise (SetLink): pause while inactive, or kill when it goes inactive.
// - Tween and Sequence are handles (a pool slot and its generation): copy
//   them freely; a finished or killed tween reads as inactive through every
//   copy and every call on it does nothing.
// - Sequences own the tweens added to them: Append puts one after everything
//   so far, Join at the start of the last one added, Insert at a time,
//   Prepend before everything. Tweens are added before the sequence first
//   steps; a tween that has started, that is in another sequence or that
//   loops for ever is refused with an error. A sequence has no target of
//   its own until SetTarget: give it the object its callbacks belong to.
// - Kill by target ends every tween on the target (sequences too, when one
//   of their tweens is on it), with or without completing them first. A
//   GameObject's tweens include those of its components (its transform's
//   moves and its sprite's fade alike); a component's are only its own.
//
//   Tween t = TweenScale(panel, {1, 1}, 0.4f).SetEase(EEase::OutBack).OnComplete([this] { Shown(); });
//   Sequence s = Tweens::NewSequence();
//   s.Append(TweenMoveLocal(icon, far, 0.5f)).Join(TweenScale(icon, {2, 2}, 0.1f)).AppendInterval(0.2f);
//
// Adding tweens for a new kind of value takes one function over Tweens::To,
// e.g. a UI group's alpha:
//   Tween TweenAlpha(CanvasGroup& g, float to, float seconds) {
//     return Tweens::To<float>(g, [&g] { return g.Alpha; }, [&g](float a) { g.Alpha = a; }, to, seconds);
//   }
// The lambdas may capture the target by reference: they never run after it dies.
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Ease.h"
#include "engine/core/Math.h"

namespace engine {

class Object;
class Transform;

enum class ELoop { Restart, Yoyo };
enum class ETweenLink { None, PauseWhileInactive, KillWhenInactive };

// Up to four floats: the value a tween drives.
struct TweenValue {
  float V[4] = {0, 0, 0, 0};
};
inline TweenValue ToTweenValue(float v) { return {{v, 0, 0, 0}}; }
inline TweenValue ToTweenValue(Vec2 v) { return {{v.x, v.y, 0, 0}}; }
inline TweenValue ToTweenValue(Vec3 v) { return {{v.x, v.y, v.z, 0}}; }
inline TweenValue ToTweenValue(Color c) { return {{c.r, c.g, c.b, c.a}}; }
template <class T>
T FromTweenValue(const TweenValue& v);
template <>
inline float FromTweenValue<float>(const TweenValue& v) { return v.V[0]; }
template <>
inline Vec2 FromTweenValue<Vec2>(const TweenValue& v) { return {v.V[0], v.V[1]}; }
template <>
inline Vec3 FromTweenValue<Vec3>(const TweenValue& v) { return {v.V[0], v.V[1], v.V[2]}; }
template <>
inline Color FromTweenValue<Color>(const TweenValue& v) { return {v.V[0], v.V[1], v.V[2], v.V[3]}; }

template <class T>
concept TweenableValue = std::is_same_v<T, float> || std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> ||
                         std::is_same_v<T, Color>;

class Tween {
 public:
  Tween() = default;

  bool IsActive() const;
  explicit operator bool() const { return IsActive(); }

  Tween& SetEase(EEase ease);
  // Eases by a curve: its value at normalised time 0..1 is the progress.
  Tween& SetEase(const AnimationCurve& curve);
  Tween& SetDelay(float seconds);
  Tween& SetLoops(int loops, ELoop type = ELoop::Restart);
  Tween& SetUnscaledTime(bool bUnscaled = true);
  // The end value is an offset from the start value.
  Tween& SetRelative(bool bRelative = true);
  Tween& SetLink(ETweenLink link);
  // When it reaches its end (each time, inside a looping sequence).
  Tween& OnComplete(std::function<void()> fn);
  // After every change of its value.
  Tween& OnUpdate(std::function<void()> fn);
  // At the end of every loop.
  Tween& OnStepComplete(std::function<void()> fn);
  // When it goes away for good: completed or killed (not when its target died).
  Tween& OnKill(std::function<void()> fn);

  // Ends it now; with `bComplete` it first jumps to its end (end value,
  // completion callback). A tween that loops for ever completes its current
  // loop. Tweens inside a sequence are only stopped (the sequence skips them).
  void Kill(bool bComplete = false);
  void Complete() { Kill(true); }

  // Seconds played so far, delay included.
  double Elapsed() const;
  // Delay plus every loop (infinite for endless loops; 0 when inactive).
  double TotalDuration() const;

  friend bool operator==(const Tween&, const Tween&) = default;

 protected:
  friend class Tweens;
  friend class TweenPool;
  Tween(uint32_t slot, uint32_t generation) : Slot_(slot), Generation_(generation) {}
  uint32_t Slot_ = UINT32_MAX;
  uint32_t Generation_ = 0;
};

class Sequence : public Tween {
 public:
  Sequence() = default;

  Sequence& Append(Tween t);
  Sequence& Join(Tween t);
  Sequence& Insert(float atSeconds, Tween t);
  Sequence& Prepend(Tween t);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float atSeconds, std::function<void()> fn);
  // Binds the sequence to a target's life (by default it has none).
  Sequence& SetTarget(const Object& target);

  // The sequence's own settings keep returning a Sequence.
  Sequence& SetDelay(float s) { Tween::SetDelay(s); return *this; }
  Sequence& SetLoops(int n, ELoop type = ELoop::Restart) { Tween::SetLoops(n, type); return *this; }
  Sequence& SetUnscaledTime(bool b = true) { Tween::SetUnscaledTime(b); return *this; }
  Sequence& SetLink(ETweenLink l) { Tween::SetLink(l); return *this; }
  Sequence& OnComplete(std::function<void()> fn) { Tween::OnComplete(std::move(fn)); return *this; }
  Sequence& OnUpdate(std::function<void()> fn) { Tween::OnUpdate(std::move(fn)); return *this; }
  Sequence& OnStepComplete(std::function<void()> fn) { Tween::OnStepComplete(std::move(fn)); return *this; }
  Sequence& OnKill(std::function<void()> fn) { Tween::OnKill(std::move(fn)); return *this; }

  // Length of one loop of the timeline.
  double Duration() const;

 private:
  friend class Tweens;
  Sequence(uint32_t slot, uint32_t generation) : Tween(slot, generation) {}
};

class Tweens {
 public:
  // Drives a value from what `get` reads (when the tween starts) to `end`.
  template <TweenableValue T, class G, class S>
  static Tween To(const Object& target, G get, S set, T end, float seconds) {
    return Make(&target, [get](TweenValue& v) { v = ToTweenValue(static_cast<T>(get())); },
                [set](const TweenValue& v) { set(FromTweenValue<T>(v)); }, ToTweenValue(end), seconds, false);
  }
  // A tween without a target: its functions must stay valid on their own.
  template <TweenableValue T, class G, class S>
  static Tween ToUnbound(G get, S set, T end, float seconds) {
    return Make(nullptr, [get](TweenValue& v) { v = ToTweenValue(static_cast<T>(get())); },
                [set](const TweenValue& v) { set(FromTweenValue<T>(v)); }, ToTweenValue(end), seconds, false);
  }
  // Punches a value: it swings about its start by up to `punch` and comes
  // back to it (see PunchWave).
  template <TweenableValue T, class G, class S>
  static Tween Punch(const Object& target, G get, S set, T punch, float seconds, int vibrato = 10,
                     float elasticity = 1.0f) {
    Tween t = Make(&target, [get](TweenValue& v) { v = ToTweenValue(static_cast<T>(get())); },
                   [set](const TweenValue& v) { set(FromTweenValue<T>(v)); }, ToTweenValue(punch), seconds, true);
    SetPunch(t, vibrato, elasticity);
    return t;
  }
  // Calls `fn` after `seconds` (bound to the target's life when given).
  static Tween DelayedCall(float seconds, std::function<void()> fn, const Object* target = nullptr);
  static Sequence NewSequence();

  // Ends every tween on `target` (see Tween::Kill); returns how many.
  // A GameObject (or its Transform) covers its components' tweens too.
  static int Kill(const Object& target, bool bComplete = false);
  static int Kill(const Transform& target, bool bComplete = false);
  static bool IsTweening(const Object& target);
  static void KillAll(bool bComplete = false);
  // Running top-level tweens and sequences.
  static int ActiveCount();

  // One step of every tween (the loop's hook calls it; tests may too).
  static void Step(float scaledDelta, float unscaledDelta);

 private:
  static Tween Make(const Object* target, std::function<void(TweenValue&)> get,
                    std::function<void(const TweenValue&)> set, TweenValue end, float seconds, bool bPunch);
  static void SetPunch(Tween t, int vibrato, float elasticity);
};

// Adds the PostUpdate hook that steps the tweens. Making a tween adds it
// when it is missing, so calling this is only needed to be explicit. Clearing
// the loop's hooks (ResetEngine) drops every tween with the hook.
void InstallTweenHook();
void RemoveTweenHook();

}  // namespace engine
