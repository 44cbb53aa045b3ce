/*
 * Runs a layered state machine over numeric parameters and turns the playing states into a pose on
 * a transform. The setters write Values_ and raise Version_; Evaluate compares that with each
 * layer's Tested to decide whether Choose must look at the transitions, then advances the layer's
 * clock and raises the events it passed. Pose computes from the clocks and parameters without
 * changing anything, and ApplyPose writes the result on top of the transform remembered in Rest_.
 * Restore puts that transform back. Generation_ tells a running Evaluate that an event handler has
 * swapped the controller.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/loop/Time.h"
#include "engine/render/Visibility.h"

namespace engine {

namespace {
// CurrentState returns a reference, so its empty answer needs a string that outlives the call.
const std::string kEmpty;

// One full sine cycle per unit of t: 0 at 0, 1 at 0.25, 0 at 0.5 and -1 at 0.75.
float Wave(double t) { return static_cast<float>(std::sin(2.0 * static_cast<double>(Pi) * t)); }
}  // namespace

// ---- procedural moves

AnimPose MovePose(const AnimMoveDef& move, double t, Vec2 blend) {
  AnimPose p;
  const float a = move.Amount;
  const float frac = static_cast<float>(t - std::floor(t));
  // Looping moves use only the fraction of a cycle (2.25 gives 0.25); others are clamped, which
  // makes them hold their end pose.
  const float f = move.bLoop ? frac : std::clamp(static_cast<float>(t), 0.0f, 1.0f);
  switch (move.Move) {
    case EAnimMove::None:
      break;
    case EAnimMove::Bob: {
      // Breathing: up and a little taller, then back.
      const float s = Wave(f);
      // The wave is negative in the second half, so the pose also dips below rest. With an Amount
      // of 0.1, a quarter cycle gives an offset of 0.05 and a scale of 0.95 by 1.1.
      p.Offset.y = a * 0.5f * s;
      p.Scale = {1.0f - a * 0.5f * s, 1.0f + a * s};
      break;
    }
    case EAnimMove::Walk: {
      // Two steps a cycle: a waddle from side to side and a small hop on
      // each step, as large as the stride, leaning into the move.
      const float stride = std::min(1.0f, std::sqrt(blend.x * blend.x + blend.y * blend.y));
      const float s = Wave(f);
      // The absolute value turns one sine cycle into two hops, while the waddle below keeps the
      // sign and swings both ways.
      const float hop = std::fabs(s);
      // The lean uses the raw blend, but the waddle scales with stride, which is capped at 1. With
      // a blend of (1, 0), the rotation is -8 + 10 = 2 degrees at a quarter cycle and -18 at three
      // quarters. A zero blend leaves the model at rest.
      p.Rotation = -blend.x * 8.0f + 10.0f * s * stride;
      p.Offset = {blend.x * a * 0.5f, blend.y * a * 0.5f + hop * a * stride};
      p.Scale = {1.0f + 0.05f * hop * stride, 1.0f - 0.05f * hop * stride};
      break;
    }
    case EAnimMove::Recoil: {
      // Kicked back against the facing at once, then easing home.
      const float k = (1.0f - f) * (1.0f - f);
      p.Offset.y = -a * k;
      p.Scale = {1.0f + 0.12f * k, 1.0f - 0.12f * k};
      break;
    }
    case EAnimMove::Spin:
      p.Rotation = 360.0f * f;
      // Half the phase gives half a sine wave, so the model swells once per turn and is back to
      // its own size at both ends.
      p.Scale = {1.0f + a * std::fabs(Wave(f * 0.5f)), 1.0f + a * std::fabs(Wave(f * 0.5f))};
      break;
    case EAnimMove::Jump: {
      // Seen from above, a jump grows towards the camera; it lands squashed.
      const float h = 4.0f * f * (1.0f - f);
      const float land = f > 0.85f ? (1.0f - f) / 0.15f : 0.0f;
      p.Scale = {1.0f + a * h + 0.1f * land, 1.0f + a * h - 0.1f * land};
      p.Offset.y = a * h * 0.5f;
      break;
    }
    case EAnimMove::Squash: {
      const float s = Wave(f);
      p.Scale = {1.0f + a * s, 1.0f - a * s};
      break;
    }
    case EAnimMove::Sway:
      p.Rotation = a * Wave(f);
      break;
    case EAnimMove::Shrink: {
      // Goes from full size down to Amount, taken as the final scale between 0 and 1. With 0.3,
      // halfway gives 1 - 0.5 * 0.7 = 0.65.
      const float k = 1.0f - f * (1.0f - std::clamp(a, 0.0f, 1.0f));
      p.Scale = {k, k};
      p.Rotation = 90.0f * f;
      break;
    }
  }
  return p;
}

// ---- controller and parameters

void Animator::SetController(AnimatorControllerRef controller) {
  // Raised before anything is replaced: a FireEvents call further up the stack compares it after
  // its handler returns and stops using the old controller's state.
  ++Generation_;
  Controller_ = std::move(controller);
  Values_.clear();
  Layers_.clear();
  if (Controller_) {
    // Values_ and Layers_ run parallel to the controller's parameters and layers; the baked
    // indices are used on both.
    for (const AnimParamDef& p : Controller_->Parameters) Values_.push_back(p.Default);
    Layers_.resize(Controller_->Layers.size());
    for (size_t i = 0; i < Layers_.size(); ++i) Enter(i, Controller_->Layers[i].DefaultIndex);
  }
  // Only stopping puts the model back. On a swap Rest_ is kept, so the new controller poses from
  // the same rest rather than from a transform that is already posed.
  if (!Controller_) Restore();
}

int Animator::Find(int hash) const {
  const int i = Controller_ ? Controller_->ParamIndex(hash) : -1;
  if (i < 0) [[unlikely]] WarnNoParameter(hash);
  return i;
}

// Out of line: building the message would keep Find from being inlined.
void Animator::WarnNoParameter(int hash) const {
  Log::Warning(std::string(kNoParameter) + std::to_string(hash), this);
}

bool Animator::HasParameter(int hash) const { return Controller_ && Controller_->ParamIndex(hash) >= 0; }

bool Animator::SetFloat(int hash, float value) {
  const int i = Find(hash);
  if (i < 0) return false;
  const AnimParamDef& param = Controller_->Parameters[static_cast<size_t>(i)];
  const EAnimParam kind = param.Kind;
  // Brings the number into the form the kind stores: 2.7 becomes 2 for an Int, and any non-zero
  // value becomes 1 for a Bool or Trigger.
  if (kind == EAnimParam::Int) value = std::trunc(value);
  if (kind == EAnimParam::Bool || kind == EAnimParam::Trigger) value = value != 0.0f ? 1.0f : 0.0f;
  float& slot = Values_[static_cast<size_t>(i)];
  // Writing the same value again leaves Version_ alone, so Evaluate can keep skipping Choose.
  if (slot != value) {
    slot = value;
    // Only a parameter that some condition reads can open a transition.
    if (param.bInConditions || !Controller_->Baked()) ++Version_;
  }
  return true;
}
// Values are stored as floats, so integers beyond 16777216 in size may be rounded.
bool Animator::SetInteger(int hash, int value) { return SetFloat(hash, static_cast<float>(value)); }
bool Animator::SetBool(int hash, bool value) { return SetFloat(hash, value ? 1.0f : 0.0f); }
// A trigger stays set across frames until a transition that tests it fires, or ResetTrigger clears
// it.
bool Animator::SetTrigger(int hash) { return SetFloat(hash, 1.0f); }
bool Animator::ResetTrigger(int hash) { return SetFloat(hash, 0.0f); }

float Animator::GetFloat(int hash) const {
  // Looks the index up directly rather than through Find, so reading an undeclared parameter gives
  // 0 without a warning.
  const int i = Controller_ ? Controller_->ParamIndex(hash) : -1;
  return i < 0 ? 0.0f : Values_[static_cast<size_t>(i)];
}
int Animator::GetInteger(int hash) const { return static_cast<int>(GetFloat(hash)); }
bool Animator::GetBool(int hash) const { return GetFloat(hash) != 0.0f; }

// The name returned lives in the controller, so copy it if it must outlast a SetController.
const std::string& Animator::CurrentState(int layer) const {
  if (!Controller_ || layer < 0 || static_cast<size_t>(layer) >= Layers_.size()) return kEmpty;
  const int s = Layers_[static_cast<size_t>(layer)].State;
  return s < 0 ? kEmpty : Controller_->Layers[static_cast<size_t>(layer)].States[static_cast<size_t>(s)].Name;
}

float Animator::NormalizedTime(int layer) const {
  if (!Controller_ || layer < 0 || static_cast<size_t>(layer) >= Layers_.size()) return 0.0f;
  const Layer& l = Layers_[static_cast<size_t>(layer)];
  if (l.State < 0) return 0.0f;
  const AnimMoveDef& m = Controller_->Layers[static_cast<size_t>(layer)].States[static_cast<size_t>(l.State)].Move;
  // A duration of zero or less counts as one second, here as in Evaluate and Pose; the three must
  // agree for exit times, events and pose to line up.
  const double d = m.Duration > 0.0f ? static_cast<double>(m.Duration) : 1.0;
  const double n = l.Time / d;
  // A loop's count is not wrapped, so after two and a half cycles it is 2.5 and an exit time above
  // 1 can wait for later rounds.
  return static_cast<float>(m.bLoop ? n : std::min(n, 1.0));
}

// ---- the state machine

bool Animator::Holds(const AnimCondition& c) const {
  // A condition without a resolved parameter fails its whole transition. Choose relies on this
  // when it indexes the parameters of a transition that passed.
  if (c.ParamIndex < 0) return false;
  const float v = Values_[static_cast<size_t>(c.ParamIndex)];
  switch (c.Compare) {
    case EAnimCompare::If: return v != 0.0f;
    case EAnimCompare::IfNot: return v == 0.0f;
    case EAnimCompare::Greater: return v > c.Threshold;
    case EAnimCompare::Less: return v < c.Threshold;
    // An exact comparison, which suits Int parameters because SetFloat truncates them to whole
    // numbers.
    case EAnimCompare::Equals: return v == c.Threshold;
    case EAnimCompare::NotEqual: return v != c.Threshold;
  }
  return false;
}

bool Animator::HasExitTime(const AnimLayerDef& def, int state) {
  return state >= 0 && def.States[static_cast<size_t>(state)].bHasExitTime;
}

void Animator::Enter(size_t layer, int state) {
  Layer& l = Layers_[layer];
  l.State = state;
  l.Time = 0.0;
  l.bEntered = true;
  // `~0ull` serves as "not tested yet": it differs from Version_, so the next Evaluate calls
  // Choose for this state.
  l.Tested = ~0ull;  // the new state's transitions are untested
}

void Animator::Choose(size_t layer) {
  const AnimLayerDef& def = Controller_->Layers[layer];
  Layer& l = Layers_[layer];
  const int current = l.State;
  // Recorded before the loop, because Enter below must be able to overwrite it when a transition
  // fires.
  l.Tested = Version_;
  const float norm = NormalizedTime(static_cast<int>(layer));
  // Any-state transitions first, then the current state's, each in order.
  for (int pass = 0; pass < 2; ++pass) {
    for (const AnimTransition& t : def.Transitions) {
      if (t.ToIndex < 0) continue;
      // Any-state transitions carry a FromIndex of -1, the same number as a layer without a state.
      // The check on current keeps the second pass from taking them again.
      if (pass == 0 ? t.FromIndex != -1 : (t.FromIndex != current || current < 0)) continue;
      // Without this, an any-state transition whose conditions stay true would restart its own
      // target every frame.
      if (pass == 0 && t.ToIndex == current && !t.bCanTransitionToSelf) continue;
      if (t.ExitTime >= 0.0f && norm < t.ExitTime) continue;
      // An empty condition list passes, so such a transition waits for its exit time alone, or
      // fires at once if it has none.
      if (!std::all_of(t.Conditions.begin(), t.Conditions.end(), [this](const AnimCondition& c) { return Holds(c); }))
        continue;
      // Triggers are spent only once the whole transition is known to fire. Layers tested later in
      // the same frame already see them cleared, and the higher Version_ makes the other layers
      // test again.
      for (const AnimCondition& c : t.Conditions)
        if (Controller_->Parameters[static_cast<size_t>(c.ParamIndex)].Kind == EAnimParam::Trigger &&
            Values_[static_cast<size_t>(c.ParamIndex)] != 0.0f) {
          Values_[static_cast<size_t>(c.ParamIndex)] = 0.0f;
          ++Version_;
        }
      Enter(layer, t.ToIndex);
      return;
    }
  }
}

bool Animator::FireEvents(const AnimStateDef& state, double from, double to, bool bIncludeFrom) {
  // Taken at the first event raised: most frames raise none.
  Handle<Animator> self;
  // Taken before any handler runs, to be compared after each one.
  const uint64_t generation = Generation_;
  const bool bLoop = state.Move.bLoop;
  // A Once state resting at its end has both bounds at 1, so an event at 1 is raised on arrival
  // and not again on the frames after.
  if (!bLoop) {
    from = std::min(from, 1.0);
    to = std::min(to, 1.0);
  }
  // Cycle by cycle, so a loop raises its events again each time round.
  const double firstCycle = std::floor(from);
  // With an event at 0.5 and a long frame from 0.8 to 2.1, cycles 0, 1 and 2 give 0.5, 1.5 and
  // 2.5, and only 1.5 is raised.
  for (double cycle = bLoop ? firstCycle : 0.0; cycle <= (bLoop ? std::floor(to) : 0.0); cycle += 1.0) {
    // Events in time order within the cycle; the lists are short.
    for (float mark = -1.0f;;) {
      const AnimStateEvent* next = nullptr;
      for (const AnimStateEvent& e : state.Events)
        if (e.Time > mark && (!next || e.Time < next->Time)) next = &e;
      if (!next) break;
      mark = next->Time;
      const double at = cycle + static_cast<double>(next->Time);
      // The range leaves out `from` and includes `to`, so an event on a frame boundary is raised
      // by one frame only. A state just entered includes `from` as well, or its events at 0 would
      // be lost. When the clock runs backwards, nothing is raised.
      const bool bAfterFrom = bIncludeFrom ? at >= from : at > from;
      if (!bAfterFrom || at > to) continue;
      if (!self) self = this;
      OnAnimEvent.Invoke(next->Name);
      // The handle is checked first, since Generation_ is a member and cannot be read once the
      // animator is gone. After either change `state` must not be touched.
      if (!self || Generation_ != generation) return false;
    }
  }
  return true;
}

void Animator::Evaluate(float dt) {
  if (!Controller_) return;
  // No handle of its own: only an event handler can swap the controller or
  // destroy the animator, and FireEvents says when one did.
  for (size_t i = 0; i < Layers_.size(); ++i) {
    const AnimLayerDef& def = Controller_->Layers[i];
    // Unchanged parameters since the last test of the same state: only an
    // exit time can open a transition now (the usual frame: no call).
    if (Layers_[i].Tested != Version_ || HasExitTime(def, Layers_[i].State)) Choose(i);
    // Read after Choose, which may have put the layer in another state; that state then advances
    // in this same frame.
    Layer& l = Layers_[i];
    if (l.State < 0) continue;
    const AnimStateDef& state = def.States[static_cast<size_t>(l.State)];
    const double d = state.Move.Duration > 0.0f ? static_cast<double>(state.Move.Duration) : 1.0;
    const double from = l.Time / d;
    const bool bFresh = l.bEntered;
    l.bEntered = false;
    // With Speed 2, a frame of 0.1 seconds adds 0.2, which is 0.4 of a cycle when the duration is
    // 0.5.
    l.Time += static_cast<double>(dt) * static_cast<double>(Speed);
    // The layers may have been rebuilt or destroyed, so the remaining ones are left alone for this
    // frame.
    if (!state.Events.empty() && !FireEvents(state, from, l.Time / d, bFresh)) return;
  }
}

AnimPose Animator::Pose() const {
  AnimPose pose;
  if (!Controller_) return pose;
  for (size_t i = 0; i < Layers_.size(); ++i) {
    const Layer& l = Layers_[i];
    if (l.State < 0) continue;
    const AnimMoveDef& m = Controller_->Layers[i].States[static_cast<size_t>(l.State)].Move;
    const double d = m.Duration > 0.0f ? static_cast<double>(m.Duration) : 1.0;
    Vec2 blend{0.0f, 0.0f};
    // A negative index means the move has no parameter for that axis, and the blend stays 0 there.
    if (m.BlendXIndex >= 0) blend.x = Values_[static_cast<size_t>(m.BlendXIndex)];
    if (m.BlendYIndex >= 0) blend.y = Values_[static_cast<size_t>(m.BlendYIndex)];
    const AnimPose p = MovePose(m, l.Time / d, blend);
    pose.Offset = pose.Offset + p.Offset;
    pose.Rotation += p.Rotation;
    // Scales multiply where offsets and rotations add: two layers at 1.1 give 1.21, and a layer at
    // 1 changes nothing.
    pose.Scale = {pose.Scale.x * p.Scale.x, pose.Scale.y * p.Scale.y};
  }
  return pose;
}

// ---- the pose on the model

void Animator::ApplyPose() {
  GameObject* target = Target ? Target.Get() : &GetGameObject();
  // The rest pose is recorded once per target. Reading it back every frame would add the pose onto
  // itself and the model would drift.
  if (Rest_.Of.Get() != target) {
    Restore();
    if (!target) return;
    const Transform& t = target->GetTransform();
    Rest_ = Rest{target, t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
  }
  const AnimPose pose = Pose();
  Transform& t = target->GetTransform();
  // Written as rest plus pose, so changes other code makes to the target's local transform are
  // overwritten while it is being posed. Depth stays at its rest value.
  t.SetLocalPosition(Vec3(Rest_.Position.x + pose.Offset.x, Rest_.Position.y + pose.Offset.y, Rest_.Position.z));
  t.SetLocalRotation(Rest_.Rotation + pose.Rotation);
  t.SetLocalScale({Rest_.Scale.x * pose.Scale.x, Rest_.Scale.y * pose.Scale.y});
}

void Animator::Restore() {
  if (GameObject* was = Rest_.Of.Get()) {
    Transform& t = was->GetTransform();
    t.SetLocalPosition(Rest_.Position);
    t.SetLocalRotation(Rest_.Rotation);
    t.SetLocalScale(Rest_.Scale);
  }
  // Forgetting the target makes the next ApplyPose record a new rest pose, including any move made
  // in the meantime.
  Rest_ = Rest{};
}

void Animator::Update() {
  Evaluate(Time::DeltaTime());
  // The controller is tested after Evaluate because an event handler may have set it to none, and
  // posing then would record a rest pose again.
  if (Controller_ && FramesAreDrawn()) ApplyPose();
}

// Only the transform goes back; states, clocks and parameters are kept and carry on from there
// when updates resume.
void Animator::OnDisable() { Restore(); }

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::Animator)
