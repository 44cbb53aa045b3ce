#pragma once
// TapticController: the game's door to the haptics service.
//
// Rules:
// - Nine patterns, each asking the installed haptics service
//   (engine::Haptics()) for the pattern of the same name.
// - At most one haptic per frame, whatever its kind: the first call of a
//   frame wins and later ones in that frame do nothing. A call that goes
//   through takes the frame even while the service's switch is off.
// - `TapticOn` reads and writes the service's on-switch.
// - Main thread only.
#include <cstdint>

#include "engine/platform/Haptics.h"

namespace game {

class TapticController {
 public:
  // Frame number (engine::Time::FrameCount) of the last haptic let through.
  static inline int64_t LastFrameCount = -1;

  static void Vibrate() { Request(engine::EHapticPattern::Vibrate); }
  static void Warning() { Request(engine::EHapticPattern::Warning); }
  static void Failure() { Request(engine::EHapticPattern::Failure); }
  static void Success() { Request(engine::EHapticPattern::Success); }
  static void Light() { Request(engine::EHapticPattern::Light); }
  static void Medium() { Request(engine::EHapticPattern::Medium); }
  static void Heavy() { Request(engine::EHapticPattern::Heavy); }
  static void Default() { Request(engine::EHapticPattern::Default); }
  static void Selection() { Request(engine::EHapticPattern::Selection); }

  static bool TapticOn() { return engine::Haptics().IsOn(); }
  static void SetTapticOn(bool bOn) { engine::Haptics().SetOn(bOn); }

 private:
  static void Request(engine::EHapticPattern pattern);
};

}  // namespace game
