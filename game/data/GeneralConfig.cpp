/*
 * Reads single settings out of a config that may be absent, where absence turns a switch off but
 * haptics on.
 */
#include "game/data/GeneralConfig.h"

namespace game {

bool GetBoolFromGeneralConfig(const GeneralConfig* General, int Index) {
  // The sign test precedes the cast, which would turn -1 into a huge position.
  if (!General || Index < 0 || static_cast<std::size_t>(Index) >= General->Booleans.size()) return false;
  return General->Booleans[static_cast<std::size_t>(Index)];
}

bool HapticsOn(int VibrationSetting, const GeneralConfig* General) {
  if (VibrationSetting == 0) {
    if (!General || !General->TapticSettings) return true;
    return General->TapticSettings->TapticOn;
  }
  return VibrationSetting == 2;
}

}  // namespace game
