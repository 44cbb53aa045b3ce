// Countdown texts: which units show, padding, rounding to milliseconds and
// the postfixes handed over by the localisation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "game/framework/TimerFormat.h"

namespace game::test {
namespace {

struct FTimeCase {
  double Seconds;
  const char* Short;
  const char* Long;
};

class TimerFormatTest : public ::testing::Test {
 protected:
  void TearDown() override { TimerFormat::ResetTimePostfixes(); }
};

TEST_F(TimerFormatTest, ShowsTheLargestUnitsPaddedToTwoDigits) {
  const FTimeCase cases[] = {
      {0, "00m 00s", "00h 00m 00s"},
      {59, "00m 59s", "00h 00m 59s"},
      {3725, "01h 02m", "01h 02m 05s"},
      {86400 + 3600 + 60 + 1, "01d 01h", "01d 01h 01m 01s"},
      {86400, "01d 00h", "01d 00h 00m 00s"},     // a day and nothing else still shows days
      {123 * 86400.0, "123d 00h", "123d 00h 00m 00s"},
      {59.9996, "01m 00s", "00h 01m 00s"},      // nearest millisecond first: 60.000 s
      {59.9994, "00m 59s", "00h 00m 59s"},      // 59.999 s: whole seconds are not rounded up
      {-61, "-01m -01s", "00h -01m -01s"},      // a passed deadline keeps its sign per part
  };
  for (const FTimeCase& c : cases) {
    EXPECT_EQ(TimerFormat::ShortTime(c.Seconds), c.Short) << c.Seconds;
    EXPECT_EQ(TimerFormat::LongTime(c.Seconds), c.Long) << c.Seconds;
  }
}

TEST_F(TimerFormatTest, ValuesThatAreNoDurationStayReadable) {
  EXPECT_EQ(TimerFormat::ShortTime(std::nan("")), "00m 00s");
  const std::string huge = TimerFormat::LongTime(std::numeric_limits<double>::infinity());
  EXPECT_EQ(huge, "100000000d 00h 00m 00s");
}

TEST_F(TimerFormatTest, PostfixesNeedFourPartsAndAreUsedUnchanged) {
  TimerFormat::SetTimePostfixes({"D", "H", "M"});
  EXPECT_EQ(TimerFormat::ShortTime(3725), "01h 02m") << "fewer than four parts change nothing";

  TimerFormat::SetTimePostfixes({"D", " H", "M", "S", "extra"});
  EXPECT_EQ(TimerFormat::ShortTime(3725), "01 H 02M");
  EXPECT_EQ(TimerFormat::LongTime(90061), "01D 01 H 01M 01S");

  EXPECT_EQ(TimerFormat::ShortTime(3725, {"j", "u", "n", "k"}), "01u 02n") << "given postfixes win";
  EXPECT_EQ(TimerFormat::TimeIds()[3], "S");
}

}  // namespace
}  // namespace game::test
