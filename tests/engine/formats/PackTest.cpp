/*
 * Checks the pack format from both sides: packs made by the writer are read back, and packs
 * spelled out byte by byte are given to the reader. The small builders produce header and table
 * rows without any checks, so a test can declare counts and sizes that the bytes do not back up.
 * Failures are compared by their exact message, so rewording an error or reordering the reader's
 * checks can break a test.
 */
#include "engine/formats/Pack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// Shifts instead of copying memory, so the low byte comes first on any host: 5000 gives 88 13 00
// 00.
std::string Le32(std::uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  return s;
}
// The braces make a string of these two characters; with parentheses the first would be taken as a
// repeat count.
std::string Le16(std::uint16_t v) { return std::string{static_cast<char>(v & 0xff), static_cast<char>(v >> 8)}; }

// A pack built by hand, so the reader is tested against the layout itself
// and not only against our writer.
std::string Header(std::uint32_t count) { return std::string(PackMagic) + Le32(PackVersion) + Le32(count); }
// The size is only what the row claims; the caller appends the data, or leaves it short on
// purpose.
std::string Row(const std::string& name, std::uint32_t size) {
  return Le16(static_cast<std::uint16_t>(name.size())) + name + Le32(size);
}

TEST(PackTest, WriteThenReadKeepsEveryEntryAndIsDeterministic) {
  std::vector<FPackEntry> entries = {
      {"templates/BP_Hero.json", R"({"Objects":[{"Name":"BP_Hero"}]})"},
      {"sprites/T_Dot.svg", "<svg/>"},
      {"empty.txt", ""},
      {"bin.png", std::string("\x89PNG\0\r\n", 7)},
  };
  std::string bytes, again, error;
  ASSERT_TRUE(WritePack(entries, bytes, &error)) << error;
  std::vector<FPackEntry> shuffled = {entries[2], entries[0], entries[3], entries[1]};
  ASSERT_TRUE(WritePack(shuffled, again, &error));
  EXPECT_EQ(bytes, again);  // the same inputs, in any order: the same digest
  EXPECT_EQ(Sha256Hex(bytes), Sha256Hex(again));

  auto pack = Pack::Parse(bytes, &error);
  ASSERT_TRUE(pack) << error;
  EXPECT_EQ(pack->Count(), 4u);
  // Names come back sorted by name, not in the order given, which is what lets the shuffled input
  // produce the same bytes.
  EXPECT_EQ(pack->Names(), (std::vector<std::string>{"bin.png", "empty.txt", "sprites/T_Dot.svg",
                                                     "templates/BP_Hero.json"}));
  for (const auto& e : entries) {
    auto data = pack->Find(e.Name);
    // Stops before the dereference below. The result must count as found even for empty.txt, whose
    // data is empty.
    ASSERT_TRUE(data) << e.Name;
    EXPECT_EQ(*data, e.Data);
  }
  EXPECT_FALSE(pack->Find("missing"));
  // Moving a pack keeps its entries readable (offsets, not pointers).
  Pack moved = std::move(*pack);
  EXPECT_EQ(*moved.Find("sprites/T_Dot.svg"), "<svg/>");
}

TEST(PackTest, EntryNamesArePlainRelativeNames) {
  struct Case {
    const char* Name;
    bool bValid;
  } cases[] = {
      {"a", true},           {"sprites/T_A.svg", true}, {"a-b_c.d/e", true}, {"", false},
      {"/etc/passwd", false}, {"../x", false},           {"a/../b", false},   {"a/..", false},
      {"./a", false},        {"a//b", false},           {"a/", false},       {"a\\b", false},
      {"a b", false},        {"C:x", false},            {"\xc3\xa9", false}, {"a\nb", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidPackEntryName(c.Name), c.bValid) << c.Name;
  // 255 bytes is the longest name allowed; 256 is the first length refused.
  EXPECT_FALSE(IsValidPackEntryName(std::string(256, 'a')));
  EXPECT_TRUE(IsValidPackEntryName(std::string(255, 'a')));

  std::string out, error;
  // The writer applies the name rule itself, so a bad name fails when the pack is made and not
  // only when it is read.
  EXPECT_FALSE(WritePack({{"../evil", "x"}}, out, &error));
  EXPECT_FALSE(WritePack({{"a", "1"}, {"a", "2"}}, out, &error));
  EXPECT_EQ(error, "entry given twice: a");
}

TEST(PackTest, WriterKeepsToTheLimits) {
  FPackLimits small;
  small.MaxEntries = 2;
  small.MaxEntrySize = 4;
  small.MaxPackSize = 64;
  std::string out;
  // Sits exactly on the entry count and entry size limits, which are inclusive. The null error
  // pointer must be accepted on success and on failure.
  EXPECT_TRUE(WritePack({{"a", "1234"}, {"b", ""}}, out, nullptr, small));
  EXPECT_FALSE(WritePack({{"a", "12345"}}, out, nullptr, small));
  EXPECT_FALSE(WritePack({{"a", ""}, {"b", ""}, {"c", ""}}, out, nullptr, small));
  // Only the whole-pack limit can refuse this one: its row alone takes 2 + 60 + 4 = 66 bytes, over
  // the 64 allowed, while its count and data size are fine.
  EXPECT_FALSE(WritePack({{std::string(60, 'a'), "1"}}, out, nullptr, small));
}

TEST(PackTest, ReaderRefusesBrokenPacks) {
  // Data follows the table in row order with no offsets stored: "xyz" belongs to a, "pq" to b/c.
  const std::string good = Header(2) + Row("a", 3) + Row("b/c", 2) + "xyz" + "pq";
  ASSERT_TRUE(Pack::Parse(good));
  // Claims almost 4 GiB with no data behind it. The size limit has to be checked before the data's
  // end, or the message would differ.
  std::string huge = Header(1) + Row("a", 0xffffffffu);
  // A row takes at least six bytes, two for the name length and four for the size. One cut-off row
  // of five bytes therefore already fails the count check, while in the two-row case 14 + 5 = 19
  // bytes pass it and the cut shows up at entry 1.
  struct Case {
    const char* What;
    std::string Bytes;
    const char* Error;
  } cases[] = {
      {"empty", "", "not a pack"},
      {"wrong magic", "XPAK" + Le32(1) + Le32(0), "not a pack"},
      {"wrong version", std::string(PackMagic) + Le32(2) + Le32(0), "unknown pack version"},
      {"no count", std::string(PackMagic) + Le32(1), "truncated header"},
      {"count over the limit", Header(5000), "too many entries: 5000"},
      {"count larger than the file", Header(3) + Row("a", 0), "entry count larger than the file"},
      {"name runs past the end", Header(1) + Le16(200) + "abcdefg", "truncated table at entry 0"},
      {"size cut off", Header(1) + Le16(1) + "a" + std::string("\x01\x00", 2), "entry count larger than the file"},
      {"size cut off in a later row", Header(2) + Row("abcdefgh", 0) + Le16(1) + "b" + std::string("\x01\x00", 2),
       "truncated table at entry 1"},
      {"zero-length name", Header(1) + Row("", 1) + "x", "bad entry name at entry 0"},
      {"path escape", Header(1) + Row("../a", 0), "bad entry name at entry 0"},
      {"absolute name", Header(1) + Row("/a", 0), "bad entry name at entry 0"},
      {"duplicate", Header(2) + Row("a", 0) + Row("a", 0), "entry given twice: a"},
      {"entry over the limit", huge, "entry too large: a"},
      {"data past the end", Header(1) + Row("a", 4) + "xyz", "entry data runs past the end"},
      {"trailing bytes", good + "!", "bytes after the last entry"},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so a message left by the one before cannot satisfy the comparison.
    std::string error;
    EXPECT_FALSE(Pack::Parse(c.Bytes, &error)) << c.What;
    EXPECT_EQ(error, c.Error) << c.What;
  }
  FPackLimits small;
  // One byte below the size of a pack that parsed above, so only the limit can be the cause.
  small.MaxPackSize = good.size() - 1;
  std::string error;
  EXPECT_FALSE(Pack::Parse(good, &error, small));
  EXPECT_EQ(error, "pack too large");
}

TEST(PackTest, Sha256MatchesKnownDigests) {
  // Fixed digests are needed because the first test only compares two digests with each other,
  // which a wrong but repeatable hash would pass.
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace engine
