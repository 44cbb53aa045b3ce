/*
 * Converts between calendar dates, 100 ns ticks, time zones and text. Ticks are the only stored
 * form of a date: calendar parts are derived through day counts relative to 1970, and the
 * constants here shift those to the year 1 origin. The parsers read digits and separators through
 * a moving position, then hand the parts to one range-checking builder. They write their output
 * only once the whole text has been accepted. Zone conversion asks the C library for the local
 * offset at a given instant.
 */
#include "engine/formats/DateTime.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace engine {

namespace {

// Days from 1970-01-01 to y-m-d in the proleptic Gregorian calendar.
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years start in March here, so a leap day is the last day of its year and does not shift the
  // other months. January and February therefore belong to the year before.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are moved down first to get the floor. An
  // era is 400 years, which is 146097 days.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // March counts as month 0, and (153 * month + 2) / 5 gives the days before it: 0 for March, 306
  // for January.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01 the year is 1969, the era 4 and doe 135080; 584388 + 135080 - 719468 is 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
  int Y;
  int M;
  int D;
};

// The inverse of DaysFromCivil, using the same March-based years and 400-year eras.
constexpr Civil CivilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365. The last term matters on the final day of an
  // era: 146096 - 100 + 4 - 1 is 145999, which gives year 399, where 146000 would give 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Undoes the month formula: day 306 gives (1530 + 2) / 153 = 10, which is January.
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return Civil{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kEpochDays = -DaysFromCivil(1, 1, 1);
constexpr std::int64_t kEpochTicks = kEpochDays * DateTime::TicksPerDay;  // 621355968000000000

// The month must be 1 to 12, since it indexes the table.
int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
  return kDays[m - 1];
}

Civil CivilOf(std::int64_t ticks) { return CivilFromDays(ticks / DateTime::TicksPerDay - kEpochDays); }

// Reads exactly `n` decimal digits at text[pos]; advances pos.
bool Digits(std::string_view text, std::size_t& pos, int n, int& out) {
  // On failure neither pos nor out changes, even when some digits were good.
  if (pos + n > text.size()) return false;
  int v = 0;
  for (int i = 0; i < n; ++i) {
    char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  pos += n;
  out = v;
  return true;
}

bool Lit(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

// "MM/dd/yyyy HH:mm" with optional ":ss".
bool ParseUs(std::string_view text, DateTime& out, bool bSeconds, bool bSecondsOptional) {
  std::size_t p = 0;
  int mo, d, y, h, mi, s = 0;
  if (!Digits(text, p, 2, mo) || !Lit(text, p, '/') || !Digits(text, p, 2, d) || !Lit(text, p, '/') ||
      !Digits(text, p, 4, y) || !Lit(text, p, ' ') || !Digits(text, p, 2, h) || !Lit(text, p, ':') ||
      !Digits(text, p, 2, mi))
    return false;
  // With both flags off, any text after the minutes falls to the end check below. With seconds
  // optional, the text may stop at the minutes, but a ':' must be followed by two digits.
  if (bSeconds || bSecondsOptional) {
    if (p < text.size()) {
      if (!Lit(text, p, ':') || !Digits(text, p, 2, s)) return false;
    } else if (!bSecondsOptional) {
      return false;
    }
  }
  if (p != text.size()) return false;
  return DateTime::FromParts(y, mo, d, h, mi, s, out);
}

std::string Two(int v) {
  // The remainder keeps the text within three characters, which fits the buffer with its
  // terminator.
  char b[4];
  std::snprintf(b, sizeof b, "%02d", v % 100);
  return b;
}

std::string Four(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%04d", v);
  return b;
}

// Offset of local time from UTC at a UTC instant, in seconds.
long LocalOffsetAtUtc(std::time_t t) {
  std::tm local{};
  // Fills the caller's struct, not a shared static one. The offset is positive east of UTC and
  // includes daylight saving time.
  localtime_r(&t, &local);
  return local.tm_gmtoff;
}

}  // namespace

bool DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, DateTime& out,
                         DateTimeKind kind, std::int64_t fractionTicks) {
  // The month is tested before DaysInMonth uses it as an index. A leap second (60) is refused, and
  // out is untouched on failure.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || fractionTicks < 0 ||
      fractionTicks >= TicksPerSecond)
    return false;
  std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kEpochDays;
  out = DateTime(days * TicksPerDay + hour * TicksPerHour + minute * TicksPerMinute + second * TicksPerSecond +
                     fractionTicks,
                 kind);
  return true;
}

DateTime DateTime::Make(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind) {
  DateTime d;
  if (!FromParts(year, month, day, hour, minute, second, d, kind)) return MinValue();
  return d;
}

DateTime DateTime::UtcNow() {
  using namespace std::chrono;
  // One tick is 100 ns, hence the division.
  auto since = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
  return DateTime(kEpochTicks + since / 100, DateTimeKind::Utc);
}

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

int DateTime::Year() const { return CivilOf(Ticks_).Y; }
int DateTime::Month() const { return CivilOf(Ticks_).M; }
int DateTime::Day() const { return CivilOf(Ticks_).D; }

DateTime DateTime::AddSeconds(double seconds) const {
  double t = std::round(seconds * static_cast<double>(TicksPerSecond));
  if (!(t == t)) return *this;  // NaN
  // Clamps before the cast, because converting a double beyond the int64 range is undefined. A
  // value that just rounds up to the limit is clamped by the constructor.
  if (t > static_cast<double>(MaxTicks)) return DateTime(MaxTicks, Kind_);
  if (t < -static_cast<double>(MaxTicks)) return DateTime(0, Kind_);
  return AddTicks(static_cast<std::int64_t>(t));
}

DateTime DateTime::ToUniversalTime() const {
  if (Kind_ == DateTimeKind::Utc) return *this;
  // Unspecified is taken as local, as the runtime does.
  std::int64_t secs = (Ticks_ - kEpochTicks) / TicksPerSecond;
  // The offset at the wall-clock time: try the offset at that instant as if
  // it were UTC, then correct once (enough for every real zone rule).
  long off = LocalOffsetAtUtc(static_cast<std::time_t>(secs));
  // For 12:00 on the wall two hours ahead of UTC, the first lookup is at 12:00 UTC and this one at
  // 10:00 UTC, the real instant.
  off = LocalOffsetAtUtc(static_cast<std::time_t>(secs - off));
  return DateTime(Ticks_ - static_cast<std::int64_t>(off) * TicksPerSecond, DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
  // An unspecified time is taken as UTC here, while ToUniversalTime takes it as local, so the two
  // calls are not inverses for that kind.
  if (Kind_ == DateTimeKind::Local) return *this;
  std::int64_t secs = (Ticks_ - kEpochTicks) / TicksPerSecond;
  long off = LocalOffsetAtUtc(static_cast<std::time_t>(secs));
  return DateTime(Ticks_ + static_cast<std::int64_t>(off) * TicksPerSecond, DateTimeKind::Local);
}

std::string DateTime::FormatStore() const {
  Civil c = CivilOf(Ticks_);
  return Two(c.M) + "/" + Two(c.D) + "/" + Four(c.Y) + " " + Two(Hour()) + ":" + Two(Minute());
}

std::string DateTime::FormatGeneral() const { return FormatStore() + ":" + Two(Second()); }

std::string DateTime::FormatIso8601() const {
  Civil c = CivilOf(Ticks_);
  std::string out = Four(c.Y) + "-" + Two(c.M) + "-" + Two(c.D) + "T" + Two(Hour()) + ":" + Two(Minute()) + ":" +
                    Two(Second());
  // Padded to seven digits so that leading zeros keep their weight, then stripped of trailing
  // ones: 5000000 ticks gives ".5" and 1 tick gives ".0000001".
  if (std::int64_t f = FractionTicks()) {
    char b[16];
    std::snprintf(b, sizeof b, "%07lld", static_cast<long long>(f));
    std::string frac = b;
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    out += "." + frac;
  }
  if (Kind_ == DateTimeKind::Utc) {
    out += "Z";
  } else if (Kind_ == DateTimeKind::Local) {
    // The offset is the gap between this wall time and its UTC form. The sign is taken before the
    // value is made positive, so -12600 seconds gives "-03:30".
    long off = static_cast<long>((Ticks_ - ToUniversalTime().Ticks_) / TicksPerSecond);
    char sign = off < 0 ? '-' : '+';
    if (off < 0) off = -off;
    out += sign + Two(static_cast<int>(off / 3600)) + ":" + Two(static_cast<int>(off / 60 % 60));
  }
  return out;
}

bool DateTime::ParseStore(std::string_view text, DateTime& out) { return ParseUs(text, out, false, false); }

bool DateTime::ParseIso8601(std::string_view text, DateTime& out) {
  std::size_t p = 0;
  // The time is optional and defaults to midnight. When present it needs at least hours and
  // minutes.
  int y, mo, d, h = 0, mi = 0, s = 0;
  if (!Digits(text, p, 4, y) || !Lit(text, p, '-') || !Digits(text, p, 2, mo) || !Lit(text, p, '-') ||
      !Digits(text, p, 2, d))
    return false;
  std::int64_t frac = 0;
  if (p < text.size()) {
    if (!Lit(text, p, 'T') || !Digits(text, p, 2, h) || !Lit(text, p, ':') || !Digits(text, p, 2, mi)) return false;
    if (p < text.size() && text[p] == ':') {
      ++p;
      if (!Digits(text, p, 2, s)) return false;
      if (p < text.size() && text[p] == '.') {
        ++p;
        int n = 0;
        while (p < text.size() && text[p] >= '0' && text[p] <= '9') {
          // Seven digits reach tick precision; later ones are read but dropped. Shorter fractions
          // are scaled up below, so ".5" becomes 5000000.
          if (n < 7) frac = frac * 10 + (text[p] - '0');
          ++n;
          ++p;
        }
        if (n == 0) return false;
        for (; n < 7; ++n) frac *= 10;
      }
    }
  }
  DateTimeKind kind = DateTimeKind::Unspecified;
  long offset = 0;
  bool bOffset = false;
  if (p < text.size()) {
    if (text[p] == 'Z') {
      ++p;
      kind = DateTimeKind::Utc;
    } else if (text[p] == '+' || text[p] == '-') {
      int sign = text[p] == '-' ? -1 : 1;
      ++p;
      int oh, om;
      if (!Digits(text, p, 2, oh) || !Lit(text, p, ':') || !Digits(text, p, 2, om) || oh > 14 || om > 59)
        return false;
      // "+02:00" gives 7200, which is subtracted below: 12:00+02:00 is the instant 10:00 UTC.
      offset = sign * (oh * 3600L + om * 60L);
      bOffset = true;
    }
  }
  if (p != text.size()) return false;
  DateTime parsed;
  if (!FromParts(y, mo, d, h, mi, s, parsed, kind, frac)) return false;
  if (bOffset) {
    // A time with an offset is an instant; it reads as local time.
    parsed = DateTime(parsed.Ticks_ - static_cast<std::int64_t>(offset) * TicksPerSecond, DateTimeKind::Utc).ToLocalTime();
  }
  out = parsed;
  return true;
}

bool DateTime::ParseGeneral(std::string_view text, DateTime& out) {
  // At most one form can match, since the third character must be '/' in the first and a digit in
  // the second. A failed first try leaves out alone.
  return ParseUs(text, out, true, true) || ParseIso8601(text, out);
}

}  // namespace engine
