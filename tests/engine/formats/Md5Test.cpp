/*
 * Compares HexDigest with well-known MD5 results for inputs that each fit one 64-byte block, which
 * also pins the lower-case output.
 */
#include <gtest/gtest.h>

#include "engine/formats/Md5.h"

namespace {

TEST(Md5, KnownDigestsInLowerCase) {
  EXPECT_EQ(engine::Md5::HexDigest(std::string_view("")), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(engine::Md5::HexDigest(std::string_view("abc")), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(engine::Md5::HexDigest(std::string_view("The quick brown fox jumps over the lazy dog")),
            "9e107d9d372bb6826bd81d3542a419d6");
}

}  // namespace
