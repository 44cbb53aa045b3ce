/*
 * Checks that a message goes only to the innermost live capture: the outer one ends with two
 * entries and misses the error logged inside.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Log, CaptureRecordsExactMessagesAndNests) {
  LogCapture outer;
  Log::Info("outer");
  {
    LogCapture inner;
    Log::Error("Two singletons at a time!");
    EXPECT_TRUE(inner.Has(LogLevel::Error, "Two singletons at a time!"));
    EXPECT_FALSE(inner.Has(LogLevel::Warning, "Two singletons at a time!"));
  }
  Log::Warning("after");
  EXPECT_EQ(outer.Entries().size(), 2u);
  EXPECT_EQ(outer.Count(LogLevel::Warning, "after"), 1);
}
