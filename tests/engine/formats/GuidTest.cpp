/*
 * Checks that generated GUIDs differ, carry the version 4 marks and survive a round trip through
 * text, and that parsing takes either letter case but refuses a missing digit, a wrong separator
 * or a non-hex letter.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/formats/Guid.h"

namespace {

TEST(Guid, NewGuidsAreVersion4AndRoundTrip) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    auto g = engine::Guid::NewGuid();
    std::string s = g.ToString();
    ASSERT_EQ(s.size(), 36u);
    // Index 14 starts the third group, the version digit. Index 19 starts the fourth, whose top
    // two bits are 10, which leaves 8, 9, a or b.
    EXPECT_EQ(s[14], '4');
    EXPECT_NE(std::string("89ab").find(s[19]), std::string::npos);
    engine::Guid back;
    ASSERT_TRUE(engine::Guid::TryParse(s, back));
    EXPECT_EQ(back, g);
    seen.insert(s);
  }
  EXPECT_EQ(seen.size(), 50u);
  engine::Guid g;
  EXPECT_TRUE(engine::Guid::TryParse("0123ABCD-4567-89ab-cdef-0123456789AB", g));
  EXPECT_EQ(g.ToString(), "0123abcd-4567-89ab-cdef-0123456789ab");
  EXPECT_FALSE(engine::Guid::TryParse("0123abcd-4567-89ab-cdef-0123456789a", g));
  EXPECT_FALSE(engine::Guid::TryParse("0123abcd+4567-89ab-cdef-0123456789ab", g));
  EXPECT_FALSE(engine::Guid::TryParse("0123abcg-4567-89ab-cdef-0123456789ab", g));
}

}  // namespace
