// The framework's BinarySerializer over the MS-NRBF reader and writer: none
// instead of exceptions, with its fixed log messages.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/framework/BinarySerializer.h"
#include "tests/engine/formats/NrbfTestRecords.h"

using engine::LogCapture;
using engine::LogLevel;
using game::BinarySerializer;

TEST(NrbfBinarySerializer, RoundTripAndFailures) {
  LogCapture log;
  auto bytes = BinarySerializer::ToByteArray(nrbftest::BuildTable());
  ASSERT_FALSE(bytes.empty());
  auto back = BinarySerializer::FromByteArray<nrbftest::ItemTable>(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, nrbftest::BuildTable());
  EXPECT_TRUE(log.Entries().empty());

  // Empty bytes: none, without touching the reader.
  EXPECT_FALSE(BinarySerializer::FromByteArray<nrbftest::ItemTable>({}));
  EXPECT_TRUE(log.Entries().empty());

  // A record of another type: none and a warning.
  std::string error;
  EXPECT_FALSE(BinarySerializer::FromByteArray<nrbftest::AllPrimitives>(bytes, &error));
  EXPECT_EQ(log.Count(LogLevel::Warning, BinarySerializer::kOtherType), 1);
  EXPECT_EQ(error, "the root is NrbfTest.Defs.ItemTable");

  // Malformed bytes, at the top and deep inside: none and an error.
  bytes.resize(bytes.size() / 2);
  EXPECT_FALSE(BinarySerializer::FromByteArray<nrbftest::ItemTable>(bytes));
  std::vector<std::uint8_t> junk{1, 2, 3};
  EXPECT_FALSE(BinarySerializer::FromByteArray<nrbftest::ItemTable>(junk));
  EXPECT_EQ(log.Count(LogLevel::Error, BinarySerializer::kReadFailed), 2);

  // What cannot be written gives no bytes and an error.
  nrbftest::ItemTable bad;
  bad.Name = "\xC3";
  EXPECT_TRUE(BinarySerializer::ToByteArray(bad).empty());
  EXPECT_EQ(log.Count(LogLevel::Error, BinarySerializer::kWriteFailed), 1);
}
