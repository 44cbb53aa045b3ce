#pragma once
// A map as the designer writes it: a short header of "key: value" lines,
// then "grid:" and one text row per row of cells, top row first.
//
//   name: Map_Desert          scene name (required)
//   cell: 2                   world units per cell (default 2)
//   floor: #c9a66b            floor colour (required, as the palette below)
//   wall: #7d5b34             fence and wall colour
//   cover: #9b7442            colour of cover blocks ('o')
//   background: #17110a       camera clear colour
//   zone: 36                  damage zone radius, world units (required)
//   boosts: Hit_Slow          boost identifiers of the boost areas, comma separated
//   pickup: HHeal 0.25        placed pickups: boost code and its value
//   respawn: 12               seconds until a taken placed pickup returns
//   grid:
//   ##########
//   #..S...o.#
//
// Cells (one character each; rows may be ragged, missing cells are void):
//   ' '  void: nothing there          '.'  arena floor
//   '#'  wall (fence or cover)         'o'  cover block (a wall drawn in the cover colour)
//   'S'  spawn point on floor          'H'  placed pickup on floor
//   'B'  boost area on floor           ','  safe island floor
//   'P'  island landing point          '1' '2' '3'  island zones: skill, heal, exit
//
// Rules:
// - Errors name the line and column (both from 1) of the source.
// - A grid is at most kMaxGridSide cells each way.
// - The parse checks form only (known keys and characters, numbers and
//   colours, one landing point, each island zone present); what makes a map
//   playable is the map contract's business.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mapgen {

// Rows and columns of a grid at most (padding a ragged grid is rows x the
// widest row, so both are bounded).
inline constexpr int kMaxGridSide = 512;

enum class Cell : char {
  Void = ' ',
  Floor = '.',
  Wall = '#',
  Cover = 'o',
  Spawn = 'S',
  Pickup = 'H',
  Boost = 'B',
  IslandFloor = ',',
  Landing = 'P',
  SkillZone = '1',
  HealZone = '2',
  ExitZone = '3',
};

bool IsCellChar(char c);
// Walkable arena cells: floor and what stands on it.
bool IsArenaFloor(Cell c);
// Walkable island cells.
bool IsIslandFloor(Cell c);
bool IsBlock(Cell c);

struct MapSource {
  std::string Name;
  float CellSize = 2.0f;
  std::string FloorColor;
  std::string WallColor = "#505050";
  std::string CoverColor = "#707070";
  std::string Background = "#0d0f16";
  float ZoneRadius = 0.0f;
  std::vector<std::string> Boosts;
  std::string PickupCode = "HHeal";
  float PickupValue = 0.25f;
  float PickupRespawn = 10.0f;
  // Rows of cells, all padded with void to the widest row.
  std::vector<std::vector<Cell>> Grid;
  int Width() const { return Grid.empty() ? 0 : static_cast<int>(Grid.front().size()); }
  int Height() const { return static_cast<int>(Grid.size()); }
  Cell At(int col, int row) const {
    if (row < 0 || row >= Height() || col < 0 || col >= Width()) return Cell::Void;
    return Grid[static_cast<size_t>(row)][static_cast<size_t>(col)];
  }
};

struct ParseError {
  int Line = 0;
  int Column = 0;
  std::string Message;
  // "FILE:LINE:COLUMN: MESSAGE"
  std::string Text(std::string_view file) const;
};

// The parsed map, or the first error.
std::optional<MapSource> ParseMap(std::string_view text, ParseError& error);

}  // namespace mapgen
