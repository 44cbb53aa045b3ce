/*
 * Checks that DateTime values survive conversion to text and back in the store, general and ISO
 * 8601 forms, and that arithmetic stays on the calendar and inside the supported range. Values
 * come from Make and are compared with the literal text or with a second Make. The parsers return
 * a bool and write to an out-parameter, so ASSERT guards each comparison that would otherwise look
 * at a stale `back`.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/formats/DateTime.h"

namespace {

using engine::DateTime;
using engine::DateTimeKind;

TEST(DateTime, StoreFormDropsSecondsAndParsesExactly) {
  // The 59 seconds have no place in the store text, so the value read back equals a Make without
  // seconds, not d.
  DateTime d = DateTime::Make(2023, 1, 7, 9, 4, 59);
  EXPECT_EQ(d.FormatStore(), "01/07/2023 09:04");
  DateTime back;
  ASSERT_TRUE(DateTime::ParseStore("01/07/2023 09:04", back));
  EXPECT_EQ(back, DateTime::Make(2023, 1, 7, 9, 4));
  // Among the refusals are missing zero padding, added seconds, February 30, month 13 (the month
  // comes first), hour 24, dashes for slashes and a trailing space.
  for (const char* bad : {"", "1/7/2023 09:04", "01/07/2023 09:04:00", "02/30/2023 10:00", "13/01/2023 10:00",
                          "01/07/2023 24:00", "01-07-2023 09:04", "01/07/2023 09:04 "}) {
    // A known starting date lets the second check show that a failed parse leaves its target
    // untouched.
    DateTime keep = DateTime::Make(2000, 1, 1);
    EXPECT_FALSE(DateTime::ParseStore(bad, keep)) << bad;
    EXPECT_EQ(keep, DateTime::Make(2000, 1, 1));
  }
  EXPECT_EQ(DateTime().FormatStore(), "01/01/0001 00:00");
  EXPECT_TRUE(DateTime::ParseStore("02/29/2024 23:59", back));
  EXPECT_FALSE(DateTime::ParseStore("02/29/2023 23:59", back));
}

TEST(DateTime, GeneralAndIso8601Forms) {
  DateTime d = DateTime::Make(1999, 12, 31, 23, 59, 58);
  EXPECT_EQ(d.FormatGeneral(), "12/31/1999 23:59:58");
  DateTime back;
  ASSERT_TRUE(DateTime::ParseGeneral("12/31/1999 23:59:58", back));
  EXPECT_EQ(back, d);
  ASSERT_TRUE(DateTime::ParseGeneral("12/31/1999 23:59", back));
  EXPECT_EQ(back, DateTime::Make(1999, 12, 31, 23, 59));
  EXPECT_FALSE(DateTime::ParseGeneral("31/12/1999 23:59:58", back));

  EXPECT_EQ(d.FormatIso8601(), "1999-12-31T23:59:58");
  // A tick is 100 ns, so 1,250,000 ticks are 0.125 s and print as .125 without padding zeros.
  DateTime frac = d.AddTicks(1'250'000);
  EXPECT_EQ(frac.FormatIso8601(), "1999-12-31T23:59:58.125");
  ASSERT_TRUE(DateTime::ParseIso8601("1999-12-31T23:59:58.125", back));
  EXPECT_EQ(back, frac);
  ASSERT_TRUE(DateTime::ParseIso8601("2020-05-06T07:08:09Z", back));
  EXPECT_EQ(back.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(back, DateTime::Make(2020, 5, 6, 7, 8, 9));
  // An offset names an instant: the same instant in UTC.
  ASSERT_TRUE(DateTime::ParseIso8601("2020-05-06T09:08:09+02:00", back));
  EXPECT_EQ(back.Kind(), DateTimeKind::Local);
  EXPECT_EQ(back.ToUniversalTime(), DateTime::Make(2020, 5, 6, 7, 8, 9));
  EXPECT_FALSE(DateTime::ParseIso8601("2020-05-06T07:08:09X", back));

  DateTime now = DateTime::Now();
  // The current time can have a fraction finer than milliseconds; equality holds only if the text
  // keeps every tick.
  ASSERT_TRUE(DateTime::ParseIso8601(now.FormatIso8601(), back));
  EXPECT_EQ(back, now);
}

TEST(DateTime, ArithmeticAndCalendar) {
  DateTime d = DateTime::Make(2024, 2, 28, 23, 30);
  DateTime next = d.AddMinutes(45);
  EXPECT_EQ(next.Month(), 2);
  EXPECT_EQ(next.Day(), 29);
  EXPECT_EQ(next.Hour(), 0);
  EXPECT_EQ(next.Minute(), 15);
  EXPECT_DOUBLE_EQ(next.SecondsSince(d), 2700.0);
  EXPECT_EQ(DateTime().AddSeconds(-5), DateTime());  // clamped at the zero date
  // Spans from outside may be anything: past the int64 range clamps too.
  const DateTime last(DateTime::MaxTicks);
  EXPECT_EQ(d.AddTicks(std::numeric_limits<std::int64_t>::max()), last);
  EXPECT_EQ(last.AddTicks(std::numeric_limits<std::int64_t>::max()).Ticks(), DateTime::MaxTicks);
  EXPECT_EQ(d.AddTicks(std::numeric_limits<std::int64_t>::min()), DateTime());
  // 719162 days lie between 0001-01-01 and 1970-01-01; times 864,000,000,000 ticks a day that
  // gives this number.
  EXPECT_EQ(DateTime::Make(1970, 1, 1).Ticks(), 621355968000000000LL);
  // 2023 has no February 29; Make answers with the minimum value instead of rolling over to March
  // 1.
  EXPECT_EQ(DateTime::Make(2023, 2, 29), DateTime::MinValue());
}

}  // namespace
