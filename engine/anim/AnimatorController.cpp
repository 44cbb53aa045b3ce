/*
 * Turns the names in a controller's data into the indices and enum values that the animation runs
 * on. Bake is the entry point: it hashes the parameters first, then goes layer by layer through
 * states, default state, transitions and exit-time flags, because each step looks up what an
 * earlier one filled in. A name that does not resolve is logged and replaced with a harmless
 * value, and baking carries on, so one pass reports every problem.
 */
#include "engine/anim/AnimatorController.h"

#include <array>

#include "engine/core/Log.h"

namespace engine {

namespace {
// ParseName casts the position in these tables straight to the enum, so their order must match the
// enumerators in the header: "Bool" at index 2 becomes EAnimParam::Bool.
constexpr std::array<std::string_view, 4> kParamNames{"Float", "Int", "Bool", "Trigger"};
constexpr std::array<std::string_view, 6> kCompareNames{"If", "IfNot", "Greater", "Less", "Equals", "NotEqual"};
constexpr std::array<std::string_view, 9> kMoveNames{"None", "Bob",    "Walk", "Recoil", "Spin",
                                                     "Jump", "Squash", "Sway", "Shrink"};

// Leaves `out` untouched when the name is not found, which is why Bake sets a fallback itself.
template <class E, size_t N>
bool ParseName(const std::array<std::string_view, N>& names, std::string_view name, E& out) {
  for (size_t i = 0; i < N; ++i)
    if (names[i] == name) {
      out = static_cast<E>(i);
      return true;
    }
  return false;
}

void Warn(const AnimatorController& c, const std::string& what) {
  Log::Warning("Animator controller " + c.Name + ": " + what);
}
}  // namespace

int AnimatorHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (const char ch : name) {
    // Without the cast, bytes above 127 would sign-extend where char is signed, and the hash would
    // differ between platforms.
    h ^= static_cast<uint8_t>(ch);
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

int AnimLayerDef::StateIndex(std::string_view name) const {
  for (size_t i = 0; i < States.size(); ++i)
    if (States[i].Name == name) return static_cast<int>(i);
  return -1;
}

bool AnimatorController::Bake() {
  bool ok = true;
  for (AnimParamDef& p : Parameters) {
    p.Hash = AnimatorHash(p.Name);
    p.bInConditions = false;
    if (!ParseName(kParamNames, p.Type, p.Kind)) {
      Warn(*this, "unknown parameter type " + p.Type + " of " + p.Name);
      p.Kind = EAnimParam::Float;
      ok = false;
    }
  }
  // An empty name gives -1 silently, since blend parameters are optional; only a non-empty unknown
  // name fails the bake.
  auto paramOf = [&](const std::string& name) {
    const int i = name.empty() ? -1 : ParamIndex(AnimatorHash(name));
    if (i < 0 && !name.empty()) {
      Warn(*this, "unknown parameter " + name);
      ok = false;
    }
    return i;
  };
  for (AnimLayerDef& layer : Layers) {
    for (AnimStateDef& s : layer.States) {
      s.Hash = AnimatorHash(s.Name);
      if (!ParseName(kMoveNames, s.Move.Kind, s.Move.Move)) {
        Warn(*this, "unknown move " + s.Move.Kind + " of state " + s.Name);
        s.Move.Move = EAnimMove::None;
        ok = false;
      }
      s.Move.BlendXIndex = paramOf(s.Move.BlendX);
      s.Move.BlendYIndex = paramOf(s.Move.BlendY);
    }
    // A layer that names no default starts in its first state without complaint; a wrong name also
    // falls back to it, but fails the bake.
    layer.DefaultIndex = layer.StateIndex(layer.DefaultState);
    if (layer.DefaultIndex < 0 && !layer.States.empty()) {
      if (!layer.DefaultState.empty()) {
        Warn(*this, "unknown default state " + layer.DefaultState);
        ok = false;
      }
      layer.DefaultIndex = 0;
    }
    for (AnimTransition& t : layer.Transitions) {
      t.FromIndex = t.From.empty() ? -1 : layer.StateIndex(t.From);
      t.ToIndex = layer.StateIndex(t.To);
      if ((!t.From.empty() && t.FromIndex < 0) || t.ToIndex < 0) {
        Warn(*this, "transition " + t.From + " -> " + t.To + " names an unknown state");
        // An unknown From also leaves FromIndex at -1, which means any state, so the target is
        // cleared to keep the transition from being taken from everywhere.
        t.ToIndex = -1;
        ok = false;
      }
      for (AnimCondition& c : t.Conditions) {
        c.ParamIndex = paramOf(c.Param);
        if (!ParseName(kCompareNames, c.Mode, c.Compare)) {
          Warn(*this, "unknown condition mode " + c.Mode);
          // Cleared before the flag below is set, so a condition with a bad mode does not mark its
          // parameter as read.
          c.ParamIndex = -1;
          ok = false;
        }
        if (c.ParamIndex >= 0) Parameters[static_cast<size_t>(c.ParamIndex)].bInConditions = true;
      }
    }
    for (size_t i = 0; i < layer.States.size(); ++i) {
      bool bExit = false;
      // Any-state transitions have FromIndex -1 and so match no state here; an exit time of
      // exactly 0 counts.
      for (const AnimTransition& t : layer.Transitions)
        if (t.FromIndex == static_cast<int>(i) && t.ExitTime >= 0.0f) bExit = true;
      layer.States[i].bHasExitTime = bExit;
    }
  }
  // Set even when names failed to resolve: it says the indices are filled in, not that all were
  // found.
  bBaked_ = true;
  return ok;
}

}  // namespace engine
