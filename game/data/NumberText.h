#pragma once
// Number conversions the records and their rules share: float to int the way
// the game's arithmetic expects, and float texts for labels and diagnostics.
#include <cstdint>
#include <string>

namespace game {

// Truncates toward zero. Out-of-range values saturate and NaN gives 0, so a
// bad config value gives a silly number, never undefined behaviour.
std::int32_t TruncToInt(float value);
std::int32_t TruncToInt(double value);

// Nearest integer, halves away from zero (2.5 -> 3, -2.5 -> -3), saturating.
std::int32_t RoundHalfAwayToInt(float value);

// Shortest text that reads back as the same float: 1.5 -> "1.5", 100 -> "100".
std::string FloatText(float value);

// The number format "0.##": seven significant digits, then at most two
// decimals rounded half away from zero, trailing zeros dropped.
std::string FloatText0Hash2(float value);

}  // namespace game
