#pragma once
// From a parsed map to its scene document.
//
// Layout rules:
// - The arena is every non-void cell that is not the island's; the world
//   origin sits at the centre of the arena's bounding box, x to the right,
//   y up (the grid's top row is the arena's north edge).
// - Island cells are its floor and the walls next to it (its fence); the
//   island keeps its place in the grid, outside the arena.
// - Wall and cover cells merge into boxes by a greedy pass in reading
//   order (from the first free cell the run to its right, then as many
//   rows down as hold that whole run), each box one obstacle; boost cells
//   merge the same way into boost areas, floors into floor pieces.
// - The shared match objects (camera, HUD, spawner, match controller, pools,
//   sounds) come from a common document; it refers to the arena's
//   Environment by the fixed id kEnvironmentId. Map objects come first, so
//   the navigation mesh and the arena exist when the match controller's
//   creation starts the match.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/mapgen/MapSource.h"

namespace mapgen {

inline constexpr int kEnvironmentId = 12;
// Ids of generated objects start here; the common document stays below.
inline constexpr int kFirstMapId = 1000;

struct CellRect {
  int Col = 0;
  int Row = 0;
  int W = 0;
  int H = 0;
  friend bool operator==(const CellRect&, const CellRect&) = default;
};

struct WorldRect {
  float X = 0, Y = 0;  // centre
  float W = 0, H = 0;
};

class MapLayout {
 public:
  explicit MapLayout(const MapSource& map);

  const MapSource& Map() const { return *Map_; }
  bool IsIslandCell(int col, int row) const;
  bool IsArenaCell(int col, int row) const { return Map_->At(col, row) != Cell::Void && !IsIslandCell(col, row); }
  // World centre of a cell and of a block of cells.
  float CellX(int col) const;
  float CellY(int row) const;
  WorldRect ToWorld(const CellRect& r) const;
  // Bounding box of the arena's cells.
  CellRect ArenaBounds() const { return Arena_; }

  // Cells matching `pick`, merged into rectangles.
  template <class Pred>
  std::vector<CellRect> Merge(Pred pick) const {
    std::vector<char> take(Cells(), 0);
    for (int r = 0; r < Map_->Height(); ++r)
      for (int c = 0; c < Map_->Width(); ++c) take[Index(c, r)] = pick(c, r) ? 1 : 0;
    return MergeMask(take);
  }

 private:
  size_t Cells() const { return static_cast<size_t>(Map_->Width()) * static_cast<size_t>(Map_->Height()); }
  size_t Index(int c, int r) const { return static_cast<size_t>(r) * static_cast<size_t>(Map_->Width()) + static_cast<size_t>(c); }
  std::vector<CellRect> MergeMask(std::vector<char> take) const;

  const MapSource* Map_;
  std::vector<char> Island_;
  CellRect Arena_;
};

// Cells reached from `starts` by 4-neighbour steps over walkable cells
// (neither void nor block); a step off the grid or onto void counts as a
// leak and is reported through `leaked` (the fence is open).
std::vector<char> FloodWalkable(const MapSource& map, const std::vector<std::pair<int, int>>& starts, bool& leaked);

// The scene document: the map's objects, then the common objects.
nlohmann::json BuildScene(const MapSource& map, const nlohmann::json& common);

}  // namespace mapgen
