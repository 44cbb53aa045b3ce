#pragma once
// TimerFormat: durations as short countdown texts ("01h 02m", "01d 01h 01m
// 01s") for the lobby's timers and the match clock.
//
// Rules:
// - The numbers are the whole parts of the duration (days, hours 0-23,
//   minutes 0-59, seconds 0-59), each with at least two digits; each is
//   followed by its unit postfix unchanged.
// - ShortTime shows the two largest units from the first one that is not 0
//   (days and hours, hours and minutes, or minutes and seconds); LongTime
//   shows all four, leaving days out when there is none.
// - The postfixes are days, hours, minutes, seconds: "d", "h", "m", "s"
//   until the localisation hands its own (SetTimePostfixes takes an array
//   of at least four and ignores the rest; a shorter one changes nothing).
// - Seconds given as a floating-point number are taken to the nearest whole
//   millisecond first; a value that is not a number reads as 0, and one
//   beyond a hundred million days as that bound.
// - Main thread only (the postfixes are shared).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace game {

class TimerFormat {
 public:
  using Postfixes = std::array<std::string, 4>;

  static const Postfixes& TimeIds();
  static void SetTimePostfixes(const std::vector<std::string>& newTimeIds);
  // Back to "d", "h", "m", "s".
  static void ResetTimePostfixes();

  static std::string ShortTime(double seconds);
  static std::string LongTime(double seconds);
  static std::string ShortTime(double seconds, const Postfixes& timePostfixes);
  static std::string LongTime(double seconds, const Postfixes& timePostfixes);

  // The duration in whole milliseconds, as the double forms take it.
  static std::int64_t ToMilliseconds(double seconds);
};

}  // namespace game
