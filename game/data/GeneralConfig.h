#pragma once
// General settings: feature switches, the soft-to-hard rate, revive prices,
// rate-us and sale-popup timing, and the haptics default.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/formats/Reflect.h"

namespace game {

struct TapticSettingsInfo {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Config.TapticSettingsInfo";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  bool TapticOn = false;
  std::int32_t TapticLength = 0;  // carried by the files, not read
  std::int32_t TapticAmp = 0;     // carried by the files, not read

  template <class A>
  void Reflect(A& a) {
    a.Field("TapticOn", TapticOn);
    a.Field("TapticLength", TapticLength);
    a.Field("TapticAmp", TapticAmp);
  }
};

struct GeneralConfig {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Config.GeneralConfig";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  // Feature switches by position: 0 camera shake, 2 pointers to other heroes.
  std::vector<bool> Booleans;
  float SoftHardConvertionRate = 0.0f;
  std::int32_t ReviveCost = 0;
  float ReviveCostCoeff = 0.0f;
  std::int32_t ReviveSeconds = 0;
  // Absent in a file means "haptics on" (see HapticsOn).
  std::optional<TapticSettingsInfo> TapticSettings;
  std::uint16_t LevelRateUsShowFirstTime = 0;
  std::uint16_t ChapterRateUsShowFirstTime = 0;
  std::int32_t RateUsHoursBetween = 0;
  std::int32_t RateUsShowConfigVersion = 0;
  std::int32_t RateUsShowNumFights = 0;
  std::int32_t SalePopupHoursCooldown = 0;

  template <class A>
  void Reflect(A& a) {
    a.Field("Booleans", Booleans);
    a.Field("SoftHardConvertionRate", SoftHardConvertionRate);
    a.Field("ReviveCost", ReviveCost);
    a.Field("ReviveCostCoeff", ReviveCostCoeff);
    a.Field("ReviveSeconds", ReviveSeconds);
    a.Field("TapticSettings", TapticSettings);
    a.Field("LevelRateUsShowFirstTime", LevelRateUsShowFirstTime);
    a.Field("ChapterRateUsShowFirstTime", ChapterRateUsShowFirstTime);
    a.Field("RateUsHoursBetween", RateUsHoursBetween);
    a.Field("RateUsShowConfigVersion", RateUsShowConfigVersion);
    a.Field("RateUsShowNumFights", RateUsShowNumFights);
    a.Field("SalePopupHoursCooldown", SalePopupHoursCooldown);
  }
};

// The hub's GetBoolFromGeneralConfig: Booleans[Index]; false without the
// config or for a position outside the list (negative included).
bool GetBoolFromGeneralConfig(const GeneralConfig* General, int Index);

// The haptics switch from the stored "VIBRATION" setting (0 never set,
// 2 on, anything else off) and the config default. With the setting unset,
// an absent config or absent haptics settings mean on.
bool HapticsOn(int VibrationSetting, const GeneralConfig* General);

}  // namespace game
