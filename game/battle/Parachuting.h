#pragma once
// Parachuting: the fly-down of a hero model at its first spawn. The model
// descends from Height above its place over FallTime seconds with the
// animator's bool "Flying" on and a parachute that shrinks away over the
// last 5 % of the fall, then lands and removes itself. The intro model
// (bAlwaysFly) only keeps flying.
//
// Rules:
// - The model lands (local height 0, "Flying" off) at the end of the fall,
//   and at once when disabled or destroyed mid-air; the parachute goes with
//   the component.
// - Height is the model's local y under the hero (top-down, the model is
//   drawn that far up the screen), never the hero's own position.
// - The fall is a task of this component, stepped once per frame by the
//   frame time.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/loop/Task.h"

namespace game {

// The model's animation parameters as the fall uses them; the models'
// animator implements it (none: the fall only moves the model).
class IFlyingAnimator {
 public:
  virtual ~IFlyingAnimator() = default;
  virtual void SetBool(std::string_view Name, bool bValue) = 0;
};

class Parachuting : public engine::Component {
 public:
  static constexpr std::string_view kFlying = "Flying";
  static constexpr std::string_view kParachute = "Parachute";
  static constexpr float kFallTime = 5.0f;
  static constexpr float kHeight = 15.0f;
  // Share of the fall over which the parachute shrinks away.
  static constexpr float kShrinkShare = 0.05f;

  IFlyingAnimator* Anim = nullptr;
  engine::Handle<engine::GameObject> ParachuteGO;
  engine::Vec2 ParachuteInitScale{1.0f, 1.0f};
  bool bAlwaysFly = false;

  void Init(IFlyingAnimator* AnimComp) { Anim = AnimComp; }
  engine::Task FlyDown(float FallTime, float Height);
  void GroundMe();

 protected:
  void OnCreate() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void DropParachute();
};

}  // namespace game
