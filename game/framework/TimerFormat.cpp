/*
 * Turns a duration in seconds into countdown text. The value is rounded to whole milliseconds,
 * split into signed parts, and each part is joined to its unit postfix. The forms without a
 * postfix argument read one shared set, so a change through SetTimePostfixes shows in the next
 * text they build.
 */
#include "game/framework/TimerFormat.h"

#include <cmath>

namespace game {

namespace {
const TimerFormat::Postfixes kDefaultIds{"d", "h", "m", "s"};

TimerFormat::Postfixes& Ids() {
  static TimerFormat::Postfixes ids = kDefaultIds;
  return ids;
}

// The whole parts of a duration; all carry the duration's sign.
struct FParts {
  std::int64_t Days, Hours, Minutes, Seconds;
};

// Division and remainder both cut towards zero, so 93784000 ms gives 1 day, 2 hours (26 % 24), 3
// minutes (1563 % 60) and 4 seconds, while -61000 ms gives -1 minute and -1 second.
FParts Split(std::int64_t ms) {
  const std::int64_t totalSeconds = ms / 1000;  // towards zero, like the parts themselves
  return {totalSeconds / 86400, (totalSeconds / 3600) % 24, (totalSeconds / 60) % 60, totalSeconds % 60};
}

// At least two digits, a leading '-' for a negative part.
std::string D2(std::int64_t v) {
  std::string digits = std::to_string(v < 0 ? -v : v);
  if (digits.size() < 2) digits.insert(0, 1, '0');
  return v < 0 ? "-" + digits : digits;
}

std::string Unit(std::int64_t v, const std::string& postfix) { return D2(v) + postfix; }
}  // namespace

const TimerFormat::Postfixes& TimerFormat::TimeIds() { return Ids(); }

void TimerFormat::SetTimePostfixes(const std::vector<std::string>& newTimeIds) {
  // Checked before the first write, so a short list never leaves a mixed set.
  if (newTimeIds.size() < 4) return;
  for (std::size_t i = 0; i < 4; ++i) Ids()[i] = newTimeIds[i];
}

void TimerFormat::ResetTimePostfixes() { Ids() = kDefaultIds; }

std::int64_t TimerFormat::ToMilliseconds(double seconds) {
  constexpr double kMaxMs = 1e8 * 86400.0 * 1000.0;
  if (std::isnan(seconds)) return 0;
  double ms = seconds * 1000.0;
  // Clamping comes before llround, so even an infinite value ends as a number that fits 64 bits.
  if (ms > kMaxMs) ms = kMaxMs;
  if (ms < -kMaxMs) ms = -kMaxMs;
  return std::llround(ms);
}

std::string TimerFormat::ShortTime(double seconds) { return ShortTime(seconds, Ids()); }
std::string TimerFormat::LongTime(double seconds) { return LongTime(seconds, Ids()); }

std::string TimerFormat::ShortTime(double seconds, const Postfixes& p) {
  const FParts t = Split(ToMilliseconds(seconds));
  if (t.Days != 0) return Unit(t.Days, p[0]) + " " + Unit(t.Hours, p[1]);
  // Smaller units are cut, not rounded: 3725 seconds reads "01h 02m".
  if (t.Hours != 0) return Unit(t.Hours, p[1]) + " " + Unit(t.Minutes, p[2]);
  return Unit(t.Minutes, p[2]) + " " + Unit(t.Seconds, p[3]);
}

std::string TimerFormat::LongTime(double seconds, const Postfixes& p) {
  const FParts t = Split(ToMilliseconds(seconds));
  std::string out = Unit(t.Hours, p[1]) + " " + Unit(t.Minutes, p[2]) + " " + Unit(t.Seconds, p[3]);
  return t.Days != 0 ? Unit(t.Days, p[0]) + " " + out : out;
}

}  // namespace game
