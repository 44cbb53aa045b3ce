/*
 * Turns a user level into a number of bots per difficulty and looks up the settings record of each
 * difficulty. GetAIAmountByDifficulty asks GetAIPercentByUserLevel for the shares, which evaluates
 * each cubic curve through GetBotPercent. The records and their diagnostic text play no part in
 * that calculation.
 */
#include "game/data/AIConfig.h"

#include <algorithm>
#include <cmath>

#include "game/data/NumberText.h"

namespace game {
namespace {

std::string PairText(const IntInt& p) { return p.ToString(); }
std::string PairText(const FloatPair& p) { return "[" + FloatText(p.F1) + "-" + FloatText(p.F2) + "]"; }

}  // namespace

// With A=0, B=0.5, C=2, D=10 and X=4 the terms are 0 + 8 + 8 + 10 = 26.
float CubicCoefficients::GetValue(float X) const {
  const double cube = static_cast<double>(A) * std::pow(static_cast<double>(X), 3.0);
  const float square = B * X * X;
  const float linear = C * X;
  return static_cast<float>(cube + static_cast<double>(square) + static_cast<double>(linear) + static_cast<double>(D));
}

std::string AIInfo::ToString() const {
  std::string s = "UF: " + FloatText(BehaviourUpdateFrequency) + "\n CH: " + FloatText(CriticalHealthPercent) +
                  " BC: " + FloatText(BerserkChance) + " \n";
  s += "HLD: " + PairText(HeroLevelDelta) + " GLF: " + PairText(GunLevelDelta) +
       " COLLIDER: " + PairText(ColliderSizeDelta);
  s += "Fire: " + PairText(FireAngleOffset) + " PlayerChase: " + PairText(PlayerChaseChance) + "\n";
  std::string boosts;
  for (std::size_t i = 0; i < Boosts.size(); ++i) boosts += (i ? ", " : "") + Boosts[i];
  s += "B: " + boosts;
  return s;
}

const AIInfo* AIConfig::Get(int Index) const {
  if (Index < 0 || static_cast<std::size_t>(Index) >= AIDifficulties.size()) return nullptr;
  return &AIDifficulties[static_cast<std::size_t>(Index)];
}

float AIConfig::GetBotPercent(const CubicCoefficients* Coeffs, int UserLevel) {
  if (!Coeffs) return 0.0f;
  // Only the lower end is clamped; a curve may exceed 100, and GetAIAmountByDifficulty caps the
  // counts instead.
  return std::max(0.0f, Coeffs->GetValue(static_cast<float>(UserLevel)));
}

std::array<float, 2> AIConfig::GetAIPercentByUserLevel(int UserLevel) const {
  return {GetBotPercent(HardCoeffs ? &*HardCoeffs : nullptr, UserLevel),
          GetBotPercent(MediumCoeffs ? &*MediumCoeffs : nullptr, UserLevel)};
}

// Hard bots are counted first, normal ones get at most what is left, and easy ones take the
// remainder, so the three add up to AIAmount. For 10 bots at 25 % hard and 50 % normal: floor(2.5)
// = 2 hard, 5 normal, 3 easy. For 8 bots at 75 % and 50 %: 6 hard, normal cut from 4 to 2, 0 easy.
std::array<int, 3> AIConfig::GetAIAmountByDifficulty(int AIAmount, int UserLevel) const {
  const auto [hardPct, normalPct] = GetAIPercentByUserLevel(UserLevel);
  const float amount = static_cast<float>(AIAmount);
  const int hard = TruncToInt(std::min(std::floor(hardPct / 100.0f * amount), amount));
  const int normal = std::min(AIAmount - hard, TruncToInt(std::floor(normalPct / 100.0f * amount)));
  const int easy = AIAmount - hard - normal;
  // Easy comes first here, whereas the percentages come with hard first.
  return {easy, normal, hard};
}

}  // namespace game
