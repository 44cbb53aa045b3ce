#pragma once
// DateTime: a calendar date and time of day as 100 ns ticks since
// 0001-01-01 00:00, with a kind (unspecified, UTC or local), and the text
// forms the game stores and exchanges.
//
// Text forms:
//   FormatStore / ParseStore      "MM/dd/yyyy HH:mm" (invariant; seconds dropped)
//   FormatIso8601 / ParseIso8601  "yyyy-MM-ddTHH:mm:ss[.fffffff][Z|+hh:mm]",
//                                 the JSON texts' date form
//   FormatGeneral / ParseGeneral  the "device culture's general date-time
//                                 text". The desktop build has one fixed
//                                 culture, the invariant one, whose general
//                                 form is "MM/dd/yyyy HH:mm:ss".
// Parsing never throws: it gives false and leaves the output alone.
// The zero date (MinValue) is 0001-01-01 00:00:00.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

enum class DateTimeKind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

class DateTime {
 public:
  static constexpr std::int64_t TicksPerSecond = 10'000'000;
  static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
  static constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
  static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;
  // 9999-12-31 23:59:59.9999999
  static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999LL;

  constexpr DateTime() = default;
  constexpr explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
      : Ticks_(ticks < 0 ? 0 : (ticks > MaxTicks ? MaxTicks : ticks)), Kind_(kind) {}

  // From calendar parts; false when a part is out of range.
  static bool FromParts(int year, int month, int day, int hour, int minute, int second, DateTime& out,
                        DateTimeKind kind = DateTimeKind::Unspecified, std::int64_t fractionTicks = 0);
  // The same, MinValue for invalid parts (for literals in code and tests).
  static DateTime Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                       DateTimeKind kind = DateTimeKind::Unspecified);

  static constexpr DateTime MinValue() { return DateTime(); }
  static DateTime UtcNow();
  static DateTime Now();  // local wall-clock time, kind Local

  std::int64_t Ticks() const { return Ticks_; }
  DateTimeKind Kind() const { return Kind_; }

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>((Ticks_ / TicksPerHour) % 24); }
  int Minute() const { return static_cast<int>((Ticks_ / TicksPerMinute) % 60); }
  int Second() const { return static_cast<int>((Ticks_ / TicksPerSecond) % 60); }
  std::int64_t FractionTicks() const { return Ticks_ % TicksPerSecond; }

  // Clamped to MinValue..MaxValue like every other construction.
  DateTime AddTicks(std::int64_t ticks) const {
    std::int64_t sum = 0;
    // Ticks from outside (a stored span, say) may be anything: past the int64 range is past the clamp too.
    if (__builtin_add_overflow(Ticks_, ticks, &sum)) sum = ticks < 0 ? 0 : MaxTicks;
    return DateTime(sum, Kind_);
  }
  DateTime AddSeconds(double seconds) const;
  DateTime AddMinutes(double minutes) const { return AddSeconds(minutes * 60.0); }
  DateTime AddHours(double hours) const { return AddSeconds(hours * 3600.0); }
  DateTime AddDays(double days) const { return AddSeconds(days * 86400.0); }

  // Seconds from other to this (wall-clock difference; kinds are not converted).
  double SecondsSince(const DateTime& other) const {
    return static_cast<double>(Ticks_ - other.Ticks_) / static_cast<double>(TicksPerSecond);
  }

  DateTime ToUniversalTime() const;
  DateTime ToLocalTime() const;

  // Comparison by ticks only, as the game's dates compare.
  friend bool operator==(const DateTime& a, const DateTime& b) { return a.Ticks_ == b.Ticks_; }
  friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) { return a.Ticks_ <=> b.Ticks_; }

  std::string FormatStore() const;
  std::string FormatIso8601() const;
  std::string FormatGeneral() const;

  static bool ParseStore(std::string_view text, DateTime& out);
  static bool ParseIso8601(std::string_view text, DateTime& out);
  // Accepts the general form, the same without seconds, and ISO 8601.
  static bool ParseGeneral(std::string_view text, DateTime& out);

 private:
  std::int64_t Ticks_ = 0;
  DateTimeKind Kind_ = DateTimeKind::Unspecified;
};

}  // namespace engine
