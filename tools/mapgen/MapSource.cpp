/*
 * Turns a map's text into a MapSource in one pass over its lines. ParseMap reads "key: value"
 * header lines until it meets "grid:", and from then on takes each line as one row of cells, so
 * every key must stand above the grid. The small readers at the top check the form of single
 * values, and the first one that fails ends the parse with its position. What can only be judged
 * on the whole text, such as missing keys or zones, is checked after the last line, and the rows
 * are then padded to a rectangle.
 */
#include "tools/mapgen/MapSource.h"

#include <charconv>
#include <cmath>

namespace mapgen {

namespace {

// Must list exactly the values of enum Cell: ParseMap casts any character found here straight to
// Cell, so an extra one would give a cell that has no name.
constexpr std::string_view kCellChars = " .#oSHB,P123";

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The whole text must be the number, so "2x" fails although from_chars reads the 2. It also
// accepts "inf" and "nan", which the isfinite test turns away. On failure `out` may already be
// changed; ParseMap then drops the whole map.
bool ReadFloat(std::string_view s, float& out) {
  s = Trim(s);
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

bool IsColor(std::string_view s) {
  // The size test comes first, so s[0] is not read from an empty value.
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  for (char c : s.substr(1))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

// A digit may come first. The ranges are spelled out so that the result does not depend on the
// locale.
bool IsIdentifier(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')) return false;
  return true;
}

}  // namespace

bool IsCellChar(char c) { return c != '\0' && kCellChars.find(c) != std::string_view::npos; }

// This, IsIslandFloor and IsBlock share out the cell kinds without overlap: four arena, five
// island, two blocks, with Void in none. A new Cell value belongs to none of them until it is
// added by hand.
bool IsArenaFloor(Cell c) {
  return c == Cell::Floor || c == Cell::Spawn || c == Cell::Pickup || c == Cell::Boost;
}

bool IsIslandFloor(Cell c) {
  return c == Cell::IslandFloor || c == Cell::Landing || c == Cell::SkillZone || c == Cell::HealZone ||
         c == Cell::ExitZone;
}

bool IsBlock(Cell c) { return c == Cell::Wall || c == Cell::Cover; }

std::string ParseError::Text(std::string_view file) const {
  return std::string(file) + ":" + std::to_string(Line) + ":" + std::to_string(Column) + ": " + Message;
}

std::optional<MapSource> ParseMap(std::string_view text, ParseError& error) {
  MapSource map;
  bool bGrid = false;
  bool bHasFloor = false;
  bool bHasZone = false;
  int gridLine = 0;
  int line = 0;
  int landingCount = 0;
  int zones[3] = {0, 0, 0};
  // Every exit without a map goes through here, so `error` is filled whenever the result is empty.
  auto fail = [&](int ln, int col, std::string message) -> std::optional<MapSource> {
    error = {ln, col, std::move(message)};
    return std::nullopt;
  };

  size_t pos = 0;
  while (pos <= text.size()) {
    size_t eol = text.find('\n', pos);
    std::string_view raw = text.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
    // Going one past the size ends the loop after a last line without a newline. For "a\nb" (size
    // 3) the positions are 0, 2 and then 4.
    pos = eol == std::string_view::npos ? text.size() + 1 : eol + 1;
    ++line;
    // Needed for files with CRLF ends: grid rows are not trimmed, since spaces are cells, and '\r'
    // is no cell character.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);

    if (bGrid) {
      // The grid ends at the end of the file; trailing empty lines are void rows
      // and dropped below.
      if (raw.size() > static_cast<size_t>(kMaxGridSide))
        return fail(line, kMaxGridSide + 1, "a row is longer than " + std::to_string(kMaxGridSide) + " cells");
      if (map.Grid.size() >= static_cast<size_t>(kMaxGridSide))
        return fail(line, 1, "the grid has more than " + std::to_string(kMaxGridSide) + " rows");
      std::vector<Cell> row;
      for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (!IsCellChar(c))
          return fail(line, static_cast<int>(i) + 1, std::string("unknown cell character '") + c + "'");
        const Cell cell = static_cast<Cell>(c);
        if (cell == Cell::Landing) ++landingCount;
        if (cell == Cell::SkillZone) ++zones[0];
        if (cell == Cell::HealZone) ++zones[1];
        if (cell == Cell::ExitZone) ++zones[2];
        // Checked while the row is read, so that the error can point at the second 'P' itself.
        if (cell == Cell::Landing && landingCount > 1)
          return fail(line, static_cast<int>(i) + 1, "a second island landing point 'P'");
        row.push_back(cell);
      }
      map.Grid.push_back(std::move(row));
      continue;
    }

    std::string_view s = Trim(raw);
    // Only a '#' at the start makes a comment, so "floor: #c9a66b" keeps its colour. Grid rows
    // never get here, which leaves '#' free to mean a wall.
    if (s.empty() || s.front() == '#') continue;
    const size_t colon = s.find(':');
    if (colon == std::string_view::npos) return fail(line, 1, "expected 'key: value' or 'grid:'");
    const std::string_view key = Trim(s.substr(0, colon));
    const std::string_view value = Trim(s.substr(colon + 1));
    // Column of the value for error messages: in "cell: 0" the value is at index 6, so column 7.
    // An empty view would be found at index 0, so the colon is looked up instead.
    const int valueCol = static_cast<int>(raw.find(value.empty() ? s.substr(colon) : value)) + 1;
    auto color = [&](std::string& out) -> bool {
      if (!IsColor(value)) return false;
      out = std::string(value);
      return true;
    };
    if (key == "grid") {
      if (!value.empty()) return fail(line, valueCol, "the grid starts on the line after 'grid:'");
      bGrid = true;
      gridLine = line;
    } else if (key == "name") {
      if (!IsIdentifier(value)) return fail(line, valueCol, "the name is letters, digits and '_'");
      map.Name = std::string(value);
    } else if (key == "cell") {
      if (!ReadFloat(value, map.CellSize) || map.CellSize <= 0.0f)
        return fail(line, valueCol, "the cell size is a positive number");
    } else if (key == "floor") {
      if (!color(map.FloorColor)) return fail(line, valueCol, "a colour is #rrggbb or #rrggbbaa");
      bHasFloor = true;
    } else if (key == "wall") {
      if (!color(map.WallColor)) return fail(line, valueCol, "a colour is #rrggbb or #rrggbbaa");
    } else if (key == "cover") {
      if (!color(map.CoverColor)) return fail(line, valueCol, "a colour is #rrggbb or #rrggbbaa");
    } else if (key == "background") {
      if (!color(map.Background)) return fail(line, valueCol, "a colour is #rrggbb or #rrggbbaa");
    } else if (key == "zone") {
      if (!ReadFloat(value, map.ZoneRadius) || map.ZoneRadius <= 0.0f)
        return fail(line, valueCol, "the zone radius is a positive number");
      bHasZone = true;
    } else if (key == "boosts") {
      // A repeated key replaces the earlier value, so the list starts afresh here too.
      map.Boosts.clear();
      std::string_view rest = value;
      while (!rest.empty()) {
        const size_t comma = rest.find(',');
        const std::string_view id = Trim(rest.substr(0, comma));
        if (!IsIdentifier(id)) return fail(line, valueCol, "boosts are identifiers separated by commas");
        map.Boosts.emplace_back(id);
        // An empty value gives no boosts, and a comma at the end is accepted because nothing is
        // left to read after it. An empty item before a comma fails as an identifier.
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
      }
    } else if (key == "pickup") {
      // Split at the first space: "HHeal 0.25" gives the code "HHeal" and the number 0.25. Further
      // spaces are trimmed by ReadFloat.
      const size_t space = value.find(' ');
      const std::string_view code = value.substr(0, space);
      if (!IsIdentifier(code) || space == std::string_view::npos ||
          !ReadFloat(value.substr(space + 1), map.PickupValue))
        return fail(line, valueCol, "a pickup is its boost code and its value: 'HHeal 0.25'");
      map.PickupCode = std::string(code);
    } else if (key == "respawn") {
      if (!ReadFloat(value, map.PickupRespawn)) return fail(line, valueCol, "the respawn time is a number");
    } else {
      return fail(line, 1, "unknown key '" + std::string(key) + "'");
    }
  }

  while (!map.Grid.empty() && map.Grid.back().empty()) map.Grid.pop_back();
  // Header keys may come in any order, so a missing one is known only now. It has no place of its
  // own and is reported at the last line read.
  if (map.Name.empty()) return fail(line, 1, "the header has no 'name:'");
  if (!bHasFloor) return fail(line, 1, "the header has no 'floor:' colour");
  if (!bHasZone) return fail(line, 1, "the header has no 'zone:' radius");
  if (!bGrid || map.Grid.empty()) return fail(line, 1, "no grid: a 'grid:' line followed by rows of cells");
  // In the order of the counters in `zones`.
  constexpr const char* kZoneNames[3] = {"skill zone '1'", "heal zone '2'", "exit zone '3'"};
  if (landingCount == 0) return fail(gridLine, 1, "the island has no landing point 'P'");
  for (int i = 0; i < 3; ++i)
    if (zones[i] == 0) return fail(gridLine, 1, std::string("the island has no ") + kZoneNames[i]);

  size_t width = 0;
  for (const auto& row : map.Grid) width = std::max(width, row.size());
  // Makes all rows equally long, which Width() and At() rely on because they take the width from
  // the first row. With rows of 10 and 7 cells, the second gets three void cells.
  for (auto& row : map.Grid) row.resize(width, Cell::Void);
  return map;
}

}  // namespace mapgen
