#pragma once
// Bot settings by difficulty, and the share of hard and normal bots as
// cubic curves of the user level.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/formats/Reflect.h"
#include "game/framework/GeneralTypes.h"

namespace game {

struct CubicCoefficients {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Config.CubicCoefficients";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  float A = 0.0f;
  float B = 0.0f;
  float C = 0.0f;
  float D = 0.0f;

  // A*X^3 + B*X^2 + C*X + D: the cube in double precision, the other terms
  // in single precision, summed in double, returned in single precision.
  float GetValue(float X) const;

  template <class Ar>
  void Reflect(Ar& a) {
    a.Field("A", A);
    a.Field("B", B);
    a.Field("C", C);
    a.Field("D", D);
  }
};

struct AIInfo {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Config.AIInfo";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  enum class EDifficulty : std::int32_t { EASY = 0, NORMAL = 1, HARD = 2 };

  float BehaviourUpdateFrequency = 0.0f;  // seconds between two decisions
  float CriticalHealthPercent = 0.0f;     // 0..1
  float BerserkChance = 0.0f;             // signed chance
  IntInt HeroLevelDelta;
  IntInt GunLevelDelta;
  FloatPair ColliderSizeDelta;
  FloatPair FireAngleOffset;  // carried by the files, not read
  FloatPair PlayerChaseChance;
  std::vector<std::string> Boosts;

  // Each bot's own copy of its difficulty's record; empty when Other is absent.
  static AIInfo CopyOf(const AIInfo* Other) { return Other ? *Other : AIInfo(); }

  // Diagnostic text.
  std::string ToString() const;

  template <class Ar>
  void Reflect(Ar& a) {
    a.Field("BehaviourUpdateFrequency", BehaviourUpdateFrequency);
    a.Field("CriticalHealthPercent", CriticalHealthPercent);
    a.Field("BerserkChance", BerserkChance);
    a.Field("HeroLevelDelta", HeroLevelDelta);
    a.Field("GunLevelDelta", GunLevelDelta);
    a.Field("ColliderSizeDelta", ColliderSizeDelta);
    a.Field("FireAngleOffset", FireAngleOffset);
    a.Field("PlayerChaseChance", PlayerChaseChance);
    a.Field("Boosts", Boosts);
  }
};

struct AIConfig {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Config.AIConfig";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  // An absent curve counts as 0 %.
  std::optional<CubicCoefficients> HardCoeffs;
  std::optional<CubicCoefficients> MediumCoeffs;
  std::vector<AIInfo> AIDifficulties;  // indexed by difficulty

  // AIDifficulties[Index]; nullptr for a negative or too large index.
  const AIInfo* Get(int Index) const;
  const AIInfo* Get(AIInfo::EDifficulty Diff) const { return Get(static_cast<int>(Diff)); }

  // max(0, the curve at UserLevel); 0 for an absent curve.
  static float GetBotPercent(const CubicCoefficients* Coeffs, int UserLevel);
  // [hard share, normal share] in percent.
  std::array<float, 2> GetAIPercentByUserLevel(int UserLevel) const;
  // Bots per difficulty, [easy, normal, hard], for AIAmount bots.
  std::array<int, 3> GetAIAmountByDifficulty(int AIAmount, int UserLevel) const;

  template <class Ar>
  void Reflect(Ar& a) {
    a.Field("HardCoeffs", HardCoeffs);
    a.Field("MediumCoeffs", MediumCoeffs);
    a.Field("AIDifficulties", AIDifficulties);
  }
};

}  // namespace game

NET_ENUM(game::AIInfo::EDifficulty, "VelkarTypeDefs.Config.AIInfo+EDifficulty", "VelkarTypeDefs");
