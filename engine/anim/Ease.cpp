#include "engine/anim/Ease.h"

#include <algorithm>
#include <cmath>

#include <tweeny/easing.h>

#include "engine/core/Math.h"

namespace engine {

namespace {
using tz = tweeny::easing;

template <class E>
float Run(const E& e, float t) {
  return e.run(t, 0.0f, 1.0f);
}

// tweeny's exponential eases start at 2^-10 and stop short of 1 by as much,
// and its elastic eases jump to the end at t = 0.999. These forms meet both
// ends exactly and stay continuous.
constexpr float kExpoSpan = 1023.0f;  // 2^10 - 1
float InExpo(float t) { return (std::exp2(10.0f * t) - 1.0f) / kExpoSpan; }
float OutExpo(float t) { return 1.0f - InExpo(1.0f - t); }
float InOutExpo(float t) { return t < 0.5f ? InExpo(2.0f * t) * 0.5f : 0.5f + OutExpo(2.0f * t - 1.0f) * 0.5f; }

constexpr float kElasticPeriod = 0.3f;
// 2^-10t, pulled down to reach 0 at t = 1.
float ElasticEnvelope(float t) { return (std::exp2(-10.0f * t) - 1.0f / 1024.0f) / (1.0f - 1.0f / 1024.0f); }
float OutElastic(float t) { return 1.0f - ElasticEnvelope(t) * std::cos(2.0f * Pi * t / kElasticPeriod); }
float InElastic(float t) { return 1.0f - OutElastic(1.0f - t); }
float InOutElastic(float t) {
  return t < 0.5f ? InElastic(2.0f * t) * 0.5f : 0.5f + OutElastic(2.0f * t - 1.0f) * 0.5f;
}

struct EaseName {
  EEase Value;
  std::string_view Name;
};
constexpr EaseName kNames[] = {
#define ENGINE_EASE_NAME(name) {EEase::name, #name},
    ENGINE_EASES(ENGINE_EASE_NAME)
#undef ENGINE_EASE_NAME
};
}  // namespace

float Ease(EEase ease, float t) {
  if (!(t > 0.0f)) return 0.0f;  // also NaN
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case EEase::Linear: return t;
    case EEase::InSine: return Run(tz::sinusoidalIn, t);
    case EEase::OutSine: return Run(tz::sinusoidalOut, t);
    case EEase::InOutSine: return Run(tz::sinusoidalInOut, t);
    case EEase::InQuad: return Run(tz::quadraticIn, t);
    case EEase::OutQuad: return Run(tz::quadraticOut, t);
    case EEase::InOutQuad: return Run(tz::quadraticInOut, t);
    case EEase::InCubic: return Run(tz::cubicIn, t);
    case EEase::OutCubic: return Run(tz::cubicOut, t);
    case EEase::InOutCubic: return Run(tz::cubicInOut, t);
    case EEase::InQuart: return Run(tz::quarticIn, t);
    case EEase::OutQuart: return Run(tz::quarticOut, t);
    case EEase::InOutQuart: return Run(tz::quarticInOut, t);
    case EEase::InQuint: return Run(tz::quinticIn, t);
    case EEase::OutQuint: return Run(tz::quinticOut, t);
    case EEase::InOutQuint: return Run(tz::quinticInOut, t);
    case EEase::InExpo: return InExpo(t);
    case EEase::OutExpo: return OutExpo(t);
    case EEase::InOutExpo: return InOutExpo(t);
    case EEase::InCirc: return Run(tz::circularIn, t);
    case EEase::OutCirc: return Run(tz::circularOut, t);
    case EEase::InOutCirc: return Run(tz::circularInOut, t);
    case EEase::InBack: return Run(tz::backIn, t);
    case EEase::OutBack: return Run(tz::backOut, t);
    case EEase::InOutBack: return Run(tz::backInOut, t);
    case EEase::InElastic: return InElastic(t);
    case EEase::OutElastic: return OutElastic(t);
    case EEase::InOutElastic: return InOutElastic(t);
    case EEase::InBounce: return Run(tz::bounceIn, t);
    case EEase::OutBounce: return Run(tz::bounceOut, t);
    case EEase::InOutBounce: return Run(tz::bounceInOut, t);
  }
  return t;
}

// Swings alternate out (toward the punch) and back (past rest). Swing k of
// 2 * vibrato has the height 1 - k / (2 * vibrato); a back swing is scaled by
// the elasticity in height and in time, so with no elasticity the back swings
// vanish and the out swings share the whole duration.
float PunchWave(float t, int vibrato, float elasticity) {
  if (!(t > 0.0f) || t >= 1.0f) return 0.0f;
  const int v = std::max(1, vibrato);
  const float e = std::clamp(elasticity, 0.0f, 1.0f);
  const int swings = 2 * v;
  float at = t * static_cast<float>(v) * (1.0f + e);  // time in swing units
  for (int k = 0; k < swings; ++k) {
    const bool bBack = (k % 2) == 1;
    const float length = bBack ? e : 1.0f;
    if (length <= 0.0f) continue;
    if (at <= length || k == swings - 1) {
      const float u = std::min(at / length, 1.0f);
      const float height = (1.0f - static_cast<float>(k) / static_cast<float>(swings)) * (bBack ? -e : 1.0f);
      return height * std::sin(Pi * u);
    }
    at -= length;
  }
  return 0.0f;
}

std::optional<EEase> EnumFieldNames<EEase>::Parse(std::string_view name) {
  for (const EaseName& n : kNames)
    if (n.Name == name) return n.Value;
  return std::nullopt;
}

std::string_view EnumFieldNames<EEase>::Name(EEase value) {
  for (const EaseName& n : kNames)
    if (n.Value == value) return n.Name;
  return "Linear";
}

}  // namespace engine
