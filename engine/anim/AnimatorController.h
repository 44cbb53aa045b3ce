#pragma once
// Animator controllers: the data of a model's animation state machine,
// shared by every animator that plays it.
//
// Rules:
// - Parameters are named floats, integers, bools and triggers; animators
//   address them by the hash of the name (AnimatorHash), which is stable
//   across runs and platforms (FNV-1a over the UTF-8 bytes).
// - A controller has layers; each layer is a state machine with a default
//   state and transitions. Transitions from "" (any state) are tested
//   before those of the current state; the first whose conditions all hold
//   wins. A trigger that a taken transition tested is consumed.
// - A state plays a procedural 2D move (bob, walk, recoil, spin, jump,
//   squash, sway, shrink) instead of keyframes: a model of layered sprites
//   is moved, turned and squashed as a whole. Layers add up: offsets and
//   turns add, scales multiply.
// - States raise named events at normalised times (0..1 of one cycle).
// - The data reads from JSON with kinds as names ("Float", "If", "Walk");
//   Bake() resolves names to indices once, and reports (as warnings) what
//   does not resolve: such a condition never holds, such a move stands still.
//
//   {"Name": "AC_Rifle",
//    "Parameters": [{"Name": "State", "Type": "Int", "Default": 1}, {"Name": "Fire", "Type": "Trigger"}],
//    "Layers": [{"Name": "Base", "DefaultState": "Idle",
//      "States": [{"Name": "Idle", "Move": {"Kind": "Bob", "Duration": 1.2, "Amount": 0.04}}],
//      "Transitions": [{"From": "", "To": "Idle",
//                       "Conditions": [{"Param": "State", "Mode": "Equals", "Threshold": 1}]}]}]}
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The animator's name hash of a parameter or state.
int AnimatorHash(std::string_view name);

enum class EAnimParam : uint8_t { Float, Int, Bool, Trigger };
enum class EAnimCompare : uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };
enum class EAnimMove : uint8_t { None, Bob, Walk, Recoil, Spin, Jump, Squash, Sway, Shrink };

struct AnimParamDef {
  std::string Name;
  std::string Type = "Float";
  float Default = 0.0f;  // bools and triggers: non-zero is set
  template <class A>
  void Reflect(A& a) {
    a.Field("Name", Name);
    a.Field("Type", Type);
    a.Field("Default", Default);
  }
  // Baked.
  EAnimParam Kind = EAnimParam::Float;
  int Hash = 0;
  // Some transition's condition reads it: only then can a change of it open
  // a transition (a walk's blend parameters change every frame and open none).
  bool bInConditions = false;
};

struct AnimCondition {
  std::string Param;
  std::string Mode = "If";
  float Threshold = 0.0f;
  template <class A>
  void Reflect(A& a) {
    a.Field("Param", Param);
    a.Field("Mode", Mode);
    a.Field("Threshold", Threshold);
  }
  // Baked: -1 when the parameter is unknown (never holds).
  int ParamIndex = -1;
  EAnimCompare Compare = EAnimCompare::If;
};

struct AnimTransition {
  std::string From;  // "" for any state
  std::string To;
  std::vector<AnimCondition> Conditions;
  // Normalised time of the source state from which the transition may be
  // taken; below 0 it may be taken at any time.
  float ExitTime = -1.0f;
  // An any-state transition into the state already playing restarts it only
  // when this is set.
  bool bCanTransitionToSelf = false;
  template <class A>
  void Reflect(A& a) {
    a.Field("From", From);
    a.Field("To", To);
    a.Field("Conditions", Conditions);
    a.Field("ExitTime", ExitTime);
    a.Field("bCanTransitionToSelf", bCanTransitionToSelf);
  }
  int FromIndex = -1;  // baked: -1 any state
  int ToIndex = -1;    // baked: -1 unknown (never taken)
};

struct AnimMoveDef {
  std::string Kind = "None";
  float Duration = 1.0f;  // seconds of one cycle
  bool bLoop = true;
  float Amount = 0.1f;  // the move's size: world units, a scale share, or degrees for Sway
  // Walk: the float parameters of the move direction; the stride follows
  // the length of (X, Y) and the body leans that way.
  std::string BlendX;
  std::string BlendY;
  template <class A>
  void Reflect(A& a) {
    a.Field("Kind", Kind);
    a.Field("Duration", Duration);
    a.Field("bLoop", bLoop);
    a.Field("Amount", Amount);
    a.Field("BlendX", BlendX);
    a.Field("BlendY", BlendY);
  }
  EAnimMove Move = EAnimMove::None;
  int BlendXIndex = -1, BlendYIndex = -1;
};

struct AnimStateEvent {
  float Time = 1.0f;  // normalised
  std::string Name;
  template <class A>
  void Reflect(A& a) {
    a.Field("Time", Time);
    a.Field("Name", Name);
  }
};

struct AnimStateDef {
  std::string Name;
  AnimMoveDef Move;
  std::vector<AnimStateEvent> Events;
  template <class A>
  void Reflect(A& a) {
    a.Field("Name", Name);
    a.Field("Move", Move);
    a.Field("Events", Events);
  }
  int Hash = 0;
  bool bHasExitTime = false;  // baked: a transition from it waits for an exit time
};

struct AnimLayerDef {
  std::string Name;
  std::string DefaultState;
  std::vector<AnimStateDef> States;
  std::vector<AnimTransition> Transitions;
  template <class A>
  void Reflect(A& a) {
    a.Field("Name", Name);
    a.Field("DefaultState", DefaultState);
    a.Field("States", States);
    a.Field("Transitions", Transitions);
  }
  int DefaultIndex = -1;  // baked: the named state, else the first, else -1
  int StateIndex(std::string_view name) const;
};

struct AnimatorController {
  std::string Name;
  std::vector<AnimParamDef> Parameters;
  std::vector<AnimLayerDef> Layers;
  template <class A>
  void Reflect(A& a) {
    a.Field("Name", Name);
    a.Field("Parameters", Parameters);
    a.Field("Layers", Layers);
  }

  // Resolves names to indices; returns false (after warnings) when anything
  // did not resolve. Call once after the data is filled in, before sharing.
  bool Bake();
  bool Baked() const { return bBaked_; }
  // Inline: animators look a parameter up on every set, several a frame.
  int ParamIndex(int hash) const {
    for (size_t i = 0; i < Parameters.size(); ++i)
      if (Parameters[i].Hash == hash) return static_cast<int>(i);
    return -1;
  }

 private:
  bool bBaked_ = false;
};

using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

}  // namespace engine
