/*
 * Implements the Tween and Sequence handles, the Tweens factories and the loop hook as a thin
 * layer over one shared TweenPool. A factory allocates a slot and returns its index and
 * generation; handle methods look the slot up again on every call and do nothing when the lookup
 * fails. Delay, loops and relative mode are fixed once a tween starts, while ease, link, time
 * scale and callbacks can change as it runs. Sequence methods add children only while the pool
 * reports the sequence as still being built.
 */
#include "engine/anim/Tween.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/anim/TweenPool.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/loop/Loop.h"
#include "engine/loop/Time.h"

namespace engine {

using namespace tween_detail;

namespace {
// Zero means no hook is installed.
HookId gHook = 0;
}  // namespace

// ---- Tween handle ------------------------------------------------------------

namespace {
TweenPool& Pool() { return TweenPool::Get(); }
}  // namespace

bool Tween::IsActive() const { return Pool().Find(*this) != nullptr; }

Tween& Tween::SetEase(EEase ease) {
  if (auto* s = Pool().Find(*this)) {
    s->EaseKind = ease;
    // The last SetEase call wins: this one switches a curve off, the other overload switches it
    // on.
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
  // Delay is part of the total span, so it is locked once the tween has started or sits in a
  // sequence. Negative, infinite and NaN delays become 0.
  if (auto* s = Pool().Find(*this); s && !s->bStarted && s->Parent == kNone)
    s->Delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
  return *this;
}

Tween& Tween::SetLoops(int loops, ELoop type) {
  if (auto* s = Pool().Find(*this); s && !s->bStarted && s->Parent == kNone) {
    // Any negative count means endless, and 0 is raised to 1.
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
  // Unlike delay and loops, this is still allowed inside a sequence, since it changes the end
  // value and not the length.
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
  // For a tween inside a sequence bComplete is ignored.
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
  // After a 0.5 s tween is appended at 0, a joined one starts at 0 too, and the next Append goes
  // to 0.5 unless the joined one runs longer.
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
  // Only the length grows: 0.5 s plus an interval of 0.2 puts the next Append at 0.7.
  // LastAddedStart is untouched, so a Join after the interval still lines up with the last tween
  // added.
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
    // Copied out first because DelayedCall takes a slot from the same pool, so q is not relied on
    // afterwards.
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
    // Unlinking has to happen while the slot still names its old target, and linking after the new
    // one is stored.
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
    // Out-of-range settings are clamped, so a vibrato of 0 acts as 1 and an elasticity of 1.5 as
    // 1.
    s->Vibrato = std::max(1, vibrato);
    s->Elasticity = std::clamp(elasticity, 0.0f, 1.0f);
  }
}

Tween Tweens::DelayedCall(float seconds, std::function<void()> fn, const Object* target) {
  TweenPool& p = Pool();
  const uint32_t i = p.Alloc(EKind::Call, target);
  auto& s = p.S(i);
  s.Delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
  // The function is stored as the completion callback, so calling OnComplete on the returned
  // handle replaces it.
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
  // Transform tweens are bound to the GameObject, so that is the target to look for.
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
    // Cleared so that a later InstallTweenHook can add a new hook.
    gHook = 0;
    TweenPool::Get().DropAll();
  }
};
}  // namespace

void InstallTweenHook() {
  if (gHook != 0) return;
  // Shared because std::function copies its callable: a HookLife captured by value would drop
  // every tween whenever a copy was destroyed. This way it happens once, with the last copy.
  auto life = std::make_shared<HookLife>();
  gHook = Loop::AddHook(Phase::PostUpdate, [life] { Tweens::Step(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
}

void RemoveTweenHook() {
  // gHook is not reset here; HookLife's destructor does that when the loop lets go of the
  // function.
  if (gHook != 0) Loop::RemoveHook(gHook);
}

}  // namespace engine
