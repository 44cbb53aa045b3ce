#pragma once
// 32-bit sums of resources and rewards that stop at the ends of the int
// range instead of wrapping around: a balance or a reward that would pass
// 2^31 - 1 stays there, so it never turns negative. (The encrypted counters
// wrap on purpose, see game/framework/WrappingInt.h.)
#include <cstdint>
#include <limits>

namespace game {

inline std::int32_t SaturateToInt32(std::int64_t v) {
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v < lo ? lo : (v > hi ? hi : v));
}

inline std::int32_t SatAdd(std::int32_t a, std::int32_t b) {
  return SaturateToInt32(static_cast<std::int64_t>(a) + b);
}

inline std::int32_t SatSub(std::int32_t a, std::int32_t b) {
  return SaturateToInt32(static_cast<std::int64_t>(a) - b);
}

}  // namespace game
