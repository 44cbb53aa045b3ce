#pragma once
// UIfps: a frame-rate label. Every frame it shows 1 / the unscaled frame
// time and " FPS", red below 24, yellow below 30, green from 30. A frame
// that took no time has no rate: the label then shows none instead of
// dividing by zero.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/Text.h"

namespace game {

class UIfps : public engine::Component {
 public:
  static constexpr float kRedBelow = 24.0f;
  static constexpr float kYellowBelow = 30.0f;
  static constexpr std::string_view kSuffix = " FPS";
  static constexpr std::string_view kNoRate = "-- FPS";

  engine::Handle<engine::Text> TextComp;

  template <class A>
  void Reflect(A& a) {
    a.Field("TextComp", TextComp);
  }

  // The rate of a frame of `seconds`; none for a frame of no time.
  static std::optional<float> Rate(float seconds);
  static engine::Color RateColor(float rate);
  // Shows the rate of a frame of `seconds` (Update passes the last frame's).
  void ShowFrame(float seconds);

 protected:
  void Update() override;
};

}  // namespace game
