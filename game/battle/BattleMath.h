#pragma once
// Small numeric rules shared by the hero's parts.
//
// - Approximately: |a - b| < max(0.000001 * max(|a|, |b|), 8 * the smallest
//   positive float) - so "approximately 0" is 0 itself in practice.
// - SignedAngle: degrees counter-clockwise from one vector to another,
//   -180 to 180; 0 when either vector is zero.
// - Angle360: an angle brought into [0, 360).
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Math.h"

namespace game {

inline bool Approximately(float a, float b) {
  const float tolerance = std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)),
                                   8.0f * std::numeric_limits<float>::denorm_min());
  return std::fabs(b - a) < tolerance;
}

inline float SignedAngle(engine::Vec2 From, engine::Vec2 To) {
  if (From.SqrLength() == 0.0f || To.SqrLength() == 0.0f) return 0.0f;
  return std::atan2(engine::Cross(From, To), engine::Dot(From, To)) * engine::Rad2Deg;
}

inline float Angle360(float Degrees) {
  float a = std::fmod(Degrees, 360.0f);
  if (a < 0.0f) a += 360.0f;
  return a >= 360.0f ? 0.0f : a;
}

}  // namespace game
