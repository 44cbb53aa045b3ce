#pragma once
// Animator: plays an animator controller (AnimatorController.h) on a model.
//
// Rules:
// - Parameters are set and read by hash (AnimatorHash) or by name; one the
//   controller does not declare is refused with a warning naming it.
//   Setting a parameter of another kind converts (a bool set as a float is
//   set when non-zero), as the state machine only compares numbers.
// - Each frame, per layer in order: one transition at most (any-state ones
//   first), then the state's clock advances by the frame time times Speed,
//   then the events whose times were passed are raised in time order.
//   Once (non-looping) states hold at their end.
// - SetController swaps the controller at any time, also from an event
//   handler: parameters go back to the new controller's defaults and every
//   layer enters its default state. None stops the animator (the pose goes
//   back to rest).
// - The pose (all layers added up) is written to Target's local transform,
//   relative to the rest pose Target had when first posed, only while frames
//   are drawn (FramesAreDrawn): a headless run keeps the state machine and
//   its events but writes nothing.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/events/Event.h"

namespace engine {

struct AnimPose {
  Vec2 Offset{0.0f, 0.0f};
  float Rotation = 0.0f;  // degrees
  Vec2 Scale{1.0f, 1.0f};
};

class Animator : public Component {
 public:
  static constexpr std::string_view kNoParameter = "Animator has no parameter ";

  // The posed object; none poses the animator's own object.
  Handle<GameObject> Target;
  float Speed = 1.0f;

  template <class A>
  void Reflect(A& a) {
    a.Field("Target", Target);
    a.Field("Speed", Speed);
  }

  // A controller event passed (the event's name).
  Event<void(const std::string&)> OnAnimEvent;

  void SetController(AnimatorControllerRef controller);
  const AnimatorControllerRef& Controller() const { return Controller_; }

  bool SetFloat(int hash, float value);
  bool SetInteger(int hash, int value);
  bool SetBool(int hash, bool value);
  bool SetTrigger(int hash);
  bool ResetTrigger(int hash);
  float GetFloat(int hash) const;
  int GetInteger(int hash) const;
  bool GetBool(int hash) const;  // bools and triggers
  bool HasParameter(int hash) const;

  bool SetFloat(std::string_view name, float value) { return SetFloat(AnimatorHash(name), value); }
  bool SetInteger(std::string_view name, int value) { return SetInteger(AnimatorHash(name), value); }
  bool SetBool(std::string_view name, bool value) { return SetBool(AnimatorHash(name), value); }
  bool SetTrigger(std::string_view name) { return SetTrigger(AnimatorHash(name)); }
  bool ResetTrigger(std::string_view name) { return ResetTrigger(AnimatorHash(name)); }

  // The playing state of a layer ("" without one) and its normalised time
  // (cycles since it was entered; a Once state stops at 1).
  const std::string& CurrentState(int layer = 0) const;
  float NormalizedTime(int layer = 0) const;

  // Runs one frame of dt seconds of the state machine and its events
  // (Update does it with the frame time).
  void Evaluate(float dt);
  // The pose of the playing states now (all layers added up).
  AnimPose Pose() const;
  // Writes the pose to the target now, drawn or not.
  void ApplyPose();

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  struct Layer {
    int State = -1;
    double Time = 0.0;  // seconds in the state
    bool bEntered = false;  // events at time 0 are due
    // The parameters' version its transitions were last tested against;
    // nothing can fire again until they change, unless by exit time.
    uint64_t Tested = ~0ull;
  };
  struct Rest {
    Handle<GameObject> Of;
    Vec3 Position;
    float Rotation = 0.0f;
    Vec2 Scale{1.0f, 1.0f};
  };
  int Find(int hash) const;
  [[gnu::noinline, gnu::cold]] void WarnNoParameter(int hash) const;
  bool Holds(const AnimCondition& c) const;
  // Tests the layer's transitions now (Evaluate skips it while nothing
  // they read has changed).
  void Choose(size_t layer);
  static bool HasExitTime(const AnimLayerDef& def, int state);
  void Enter(size_t layer, int state);
  // Raises the events between normalised times `from` and `to` of a state
  // that has some; false when a handler swapped the controller or the
  // animator died meanwhile.
  bool FireEvents(const AnimStateDef& state, double from, double to, bool bIncludeFrom);
  void Restore();

  AnimatorControllerRef Controller_;
  std::vector<float> Values_;  // per parameter, numbers for every kind
  uint64_t Version_ = 0;       // counts the parameter changes
  std::vector<Layer> Layers_;
  Rest Rest_;
  uint64_t Generation_ = 0;
};

// A procedural move's pose at normalised time t, with the walk blend (x, y).
AnimPose MovePose(const AnimMoveDef& move, double t, Vec2 blend);

}  // namespace engine
