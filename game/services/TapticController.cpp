/*
 * Plays a haptic pattern when the current frame differs from the stored one, then stores that
 * frame.
 */
#include "game/services/TapticController.h"

#include "engine/loop/Time.h"

namespace game {

void TapticController::Request(engine::EHapticPattern pattern) {
  const auto frame = static_cast<int64_t>(engine::Time::FrameCount());
  if (LastFrameCount == frame) return;
  engine::Haptics().Play(pattern);
  LastFrameCount = frame;
}

}  // namespace game
