/*
 * Checks Base64 encoding and decoding against known pairs in both directions, then decoding alone
 * on input with whitespace and on malformed input.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/formats/Base64.h"

namespace {

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Base64, Rfc4648VectorsBothWays) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
  for (auto [plain, coded] : cases) {
    EXPECT_EQ(engine::Base64::Encode(std::string_view(plain)), coded);
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(engine::Base64::Decode(coded, out));
    EXPECT_EQ(out, Bytes(plain));
  }
  std::vector<std::uint8_t> out;
  // Whitespace is skipped both at the ends and between groups of four.
  EXPECT_TRUE(engine::Base64::Decode(" Zm9v\r\nYmFy ", out));
  EXPECT_EQ(out, Bytes("foobar"));
  out = {1};
  // Covers missing padding, too much of it, padding at the front, data after padding and a foreign
  // character.
  for (const char* bad : {"Zg=", "Zm9", "Z===", "Zg==Zg==", "Zm9v!A==", "=Zm9"}) {
    EXPECT_FALSE(engine::Base64::Decode(bad, out)) << bad;
  }
  EXPECT_EQ(out, std::vector<std::uint8_t>{1});  // refused input leaves the output alone
}

}  // namespace
