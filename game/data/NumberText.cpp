/*
 * Turns floats into integers and text, with defined results for NaN, infinities and values outside
 * the int range. The integer conversions meet in the double overload of TruncToInt, which holds
 * the range checks. Of the two text functions, one keeps the value exact and the other rounds it
 * for display.
 */
#include "game/data/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace game {

std::int32_t TruncToInt(double value) {
  if (std::isnan(value)) return 0;
  // The limits are tested before the cast because casting a double outside the int range is
  // undefined.
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

std::int32_t TruncToInt(float value) { return TruncToInt(static_cast<double>(value)); }

std::int32_t RoundHalfAwayToInt(float value) {
  return TruncToInt(std::round(static_cast<double>(value)));
}

std::string FloatText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
}

std::string FloatText0Hash2(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // Seven significant digits first, as the single-precision formatter does.
  char buf[64];
  // 1.005f lies slightly below 1.005; seven digits bring it back to 1.005, so the third decimal
  // rounds up and the text is 1.01.
  std::snprintf(buf, sizeof buf, "%.6e", static_cast<double>(value));
  double seven = std::strtod(buf, nullptr);
  if (std::fabs(seven) >= 1e15) {
    std::snprintf(buf, sizeof buf, "%.0f", seven);
    return buf;
  }
  // Then two decimals, halves away from zero, on that decimal value.
  std::snprintf(buf, sizeof buf, "%.8f", std::fabs(seven));
  std::string digits(buf);
  const auto dot = digits.find('.');
  std::string intPart = digits.substr(0, dot);
  std::string frac = digits.substr(dot + 1);  // 8 digits
  int cents = (frac[0] - '0') * 10 + (frac[1] - '0');
  bool roundUp = frac[2] >= '5';
  long long whole = std::stoll(intPart);
  if (roundUp) {
    // 1.999 reaches 100 cents here and becomes 2.
    if (++cents == 100) {
      cents = 0;
      ++whole;
    }
  }
  std::string out = std::to_string(whole);
  if (cents != 0) {
    out += '.';
    out += static_cast<char>('0' + cents / 10);
    if (cents % 10 != 0) out += static_cast<char>('0' + cents % 10);
  }
  // The sign was dropped for rounding; -0.001 rounds to 0 and gets no minus.
  if (seven < 0 && out != "0") out.insert(out.begin(), '-');
  return out;
}

}  // namespace game
