// The map text's form: what a designer gets told about a broken grid, how
// cells become boxes and where the world origin falls.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/mapgen/MapBuild.h"
#include "tools/mapgen/MapSource.h"

namespace mapgen {
namespace {

// A small valid map: a 6x5 arena with one cover block, an island beside it.
constexpr const char* kHeader =
    "name: Map_Tiny\n"
    "floor: #c0a070\n"
    "zone: 9\n";
// Five rows, 16 columns wide. The arena fills columns 0 to 5 and the island columns 9 to 15, with
// three columns of void between them. Later tests use these positions as plain numbers, so moving
// a cell here means changing them too.
constexpr const char* kGrid =
    "grid:\n"
    "######   #######\n"
    "#S..S#   #,1,2,#\n"
    "#.oo.#   #,,P,,#\n"
    "#.oo.#   #,,3,,#\n"
    "######   #######\n";

std::optional<MapSource> Parse(const std::string& text, ParseError& e) { return ParseMap(text, e); }

// Lines and columns are counted from 1. An error about a value points at its first character, so
// in "floor: brown" it is column 8.
TEST(MapSource, MalformedMapsNameLineAndColumn) {
  struct Case {
    const char* What;
    std::string Text;
    int Line, Column;
    const char* Message;
  };
  const std::string head = kHeader;
  const Case cases[] = {
      {"unknown cell", head + "grid:\n####\n#.x#\n####\n", 6, 3, "unknown cell character 'x'"},
      {"tab in grid", head + "grid:\n####\n#.\t#\n", 6, 3, "unknown cell character"},
      {"unknown key", "name: Map_A\ncolour: #ffffff\n", 2, 1, "unknown key 'colour'"},
      {"bad colour", "name: Map_A\nfloor: brown\n", 2, 8, "a colour is #rrggbb"},
      {"bad zone", "name: Map_A\nfloor: #ffffff\nzone: -3\n", 3, 7, "the zone radius is a positive number"},
      {"no colon", "name: Map_A\njust words\n", 2, 1, "expected 'key: value'"},
      {"two landings", head + "grid:\n#P,P#\n", 5, 4, "a second island landing point"},
      {"no grid", head, 4, 1, "no grid"},
      {"no island", head + "grid:\n###\n#S#\n###\n", 4, 1, "no landing point"},
      {"no exit zone", head + "grid:\n#P12#\n", 4, 1, "no exit zone"},
      {"no name", "floor: #ffffff\nzone: 3\ngrid:\n#P123#\n", 5, 1, "no 'name:'"},
      {"row too long", head + "grid:\n" + std::string(kMaxGridSide + 1, '.') + "\n", 5, kMaxGridSide + 1,
       "longer than"},
  };
  for (const Case& c : cases) {
    ParseError e;
    EXPECT_FALSE(Parse(c.Text, e)) << c.What;
    EXPECT_EQ(e.Line, c.Line) << c.What;
    EXPECT_EQ(e.Column, c.Column) << c.What;
    EXPECT_NE(e.Message.find(c.Message), std::string::npos) << c.What << ": " << e.Message;
  }
}

TEST(MapSource, ToolReportsTheErrorWithFileLineAndColumn) {
  // mkdtemp writes the folder's real name over the X characters, so this has to be a writable
  // array and not a pointer to a literal.
  char dir[] = "/tmp/mapgen-test-XXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  const std::string map = std::string(dir) + "/Map_Bad.map";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // tool opens it.
  std::ofstream(map) << kHeader << "grid:\n####\n#.?#\n";
  const std::string err = std::string(dir) + "/err.txt";
  const std::string cmd = std::string(MAPGEN_EXE) + " check " + map + " 2>" + err;
  const int status = std::system(cmd.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream in(err);
  std::string line;
  std::getline(in, line);
  // The whole first line is compared, in the form file:line:column: message. The bad cell is the
  // third character of the second grid row, hence 6:3.
  EXPECT_EQ(line, map + ":6:3: unknown cell character '?'");
  std::filesystem::remove_all(dir);
}

// The extra row holds a single character, so the other 15 cells of row 5 have to be filled in to
// match the longest row.
TEST(MapSource, RaggedRowsArePaddedWithVoid) {
  ParseError e;
  auto map = Parse(std::string(kHeader) + kGrid + "#\n", e);
  ASSERT_TRUE(map) << e.Message;
  EXPECT_EQ(map->Width(), 16);
  EXPECT_EQ(map->Height(), 6);
  EXPECT_EQ(map->At(5, 5), Cell::Void);
  // A cell outside the grid reads as void too, so callers can look at neighbours without checking
  // bounds.
  EXPECT_EQ(map->At(40, 40), Cell::Void);
}

TEST(MapBuild, LayoutCentresTheArenaAndKeepsTheIslandApart) {
  ParseError e;
  auto map = Parse(std::string(kHeader) + kGrid, e);
  ASSERT_TRUE(map) << e.Message;
  const MapLayout L(*map);
  // The arena is columns 0-5 and rows 0-4; its centre is the world origin.
  EXPECT_EQ(L.ArenaBounds(), (CellRect{0, 0, 6, 5}));
  // Cells are 2 units wide and positions are cell centres. Six columns span -6 to 6, which puts
  // the centre of column 0 at -5 and that of column 5 at 5.
  EXPECT_FLOAT_EQ(L.CellX(0), -5.0f);
  EXPECT_FLOAT_EQ(L.CellX(5), 5.0f);
  EXPECT_FLOAT_EQ(L.CellY(0), 4.0f);  // top row is north
  EXPECT_FLOAT_EQ(L.CellY(4), -4.0f);
  EXPECT_TRUE(L.IsIslandCell(9, 0));  // the island's fence corner
  EXPECT_FALSE(L.IsIslandCell(5, 0));
  // The 2x2 cover block is one box; the fence merges into four.
  const auto cover = L.Merge([&](int c, int r) { return map->At(c, r) == Cell::Cover; });
  ASSERT_EQ(cover.size(), 1u);
  EXPECT_EQ(cover[0], (CellRect{2, 2, 2, 2}));
  const WorldRect w = L.ToWorld(cover[0]);
  // The block covers columns 2 and 3, centred at -1 and 1, so its middle is 0. Rows 2 and 3 are
  // centred at 0 and -2, which gives -1. Two cells of 2 units make the width 4.
  EXPECT_FLOAT_EQ(w.X, 0.0f);
  EXPECT_FLOAT_EQ(w.Y, -1.0f);
  EXPECT_FLOAT_EQ(w.W, 4.0f);
  // The island has walls as well, so the arena test keeps them out of the count.
  const auto fence = L.Merge([&](int c, int r) { return L.IsArenaCell(c, r) && map->At(c, r) == Cell::Wall; });
  EXPECT_EQ(fence.size(), 4u);
}

TEST(MapBuild, FloodFindsAGapInTheFence) {
  ParseError e;
  auto closed = Parse(std::string(kHeader) + kGrid, e);
  ASSERT_TRUE(closed);
  bool leaked = true;
  const auto seen = FloodWalkable(*closed, {{1, 1}}, leaked);
  EXPECT_FALSE(leaked);
  // The flags lie row after row, so the index is row * 16 + column.
  EXPECT_TRUE(seen[1 * 16 + 4]);    // the other spawn
  EXPECT_FALSE(seen[2 * 16 + 12]);  // the island's landing point

  std::string open = std::string(kHeader) + kGrid;
  // Offset 5 is the last character of the matched text, the fence cell in column 5. The cell to
  // its right is void, so the flood can now leave the arena.
  open[open.find("#S..S#") + 5] = '.';  // a gap in the east fence, onto void
  auto gap = Parse(open, e);
  ASSERT_TRUE(gap);
  // The flag is still false from the closed map, so the check below shows that this call set it.
  FloodWalkable(*gap, {{1, 1}}, leaked);
  EXPECT_TRUE(leaked);
}

}  // namespace
}  // namespace mapgen
