#pragma once
// Easing: maps a tween's normalised time (0..1) to its progress. Progress
// starts at 0 and ends at exactly 1 for every ease; back and elastic eases
// overshoot in between.
//
// Punch waves are the shape of a punch tween: a decaying oscillation about
// the start value that ends exactly where it began.
#include <optional>
#include <string_view>

namespace engine {

// One table lists every ease: the enumeration, scene-file names and the
// evaluation all come from it.
#define ENGINE_EASES(X)                                                                              \
  X(Linear) X(InSine) X(OutSine) X(InOutSine) X(InQuad) X(OutQuad) X(InOutQuad) X(InCubic)          \
  X(OutCubic) X(InOutCubic) X(InQuart) X(OutQuart) X(InOutQuart) X(InQuint) X(OutQuint)             \
  X(InOutQuint) X(InExpo) X(OutExpo) X(InOutExpo) X(InCirc) X(OutCirc) X(InOutCirc) X(InBack)      \
  X(OutBack) X(InOutBack) X(InElastic) X(OutElastic) X(InOutElastic) X(InBounce) X(OutBounce)      \
  X(InOutBounce)

enum class EEase {
#define ENGINE_EASE_MEMBER(name) name,
  ENGINE_EASES(ENGINE_EASE_MEMBER)
#undef ENGINE_EASE_MEMBER
};

// The ease a tween gets unless told otherwise: quick start, gentle landing.
inline constexpr EEase kDefaultEase = EEase::OutQuad;

// Progress at normalised time `t` (clamped to 0..1).
float Ease(EEase ease, float t);

// Offset (in units of the punch) at normalised time `t` of a punch with
// `vibrato` swings out (at least 1) and `elasticity` 0..1: 0 only ever moves
// toward the punch and bounces back to rest, 1 swings as far past rest as it
// went out. The swings shrink linearly; the wave is 0 at t = 0 and t = 1.
float PunchWave(float t, int vibrato, float elasticity);

template <class E>
struct EnumFieldNames;
template <>
struct EnumFieldNames<EEase> {
  static std::optional<EEase> Parse(std::string_view name);
  static std::string_view Name(EEase value);
};

}  // namespace engine
