// Fuzz entry for the map text reader and the scene it compiles: whatever
// the reader accepts has a rectangular grid, its merged boxes cover each
// wall cell exactly once, and the scene it makes is a document of objects.
// Any crash, sanitizer report or abort is a bug.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/mapgen/MapBuild.h"
#include "tools/mapgen/MapSource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Grids beyond a few hundred cells a side are no map; keep runs quick.
  if (size > 1 << 16) return 0;
  mapgen::ParseError error;
  auto map = mapgen::ParseMap(std::string(reinterpret_cast<const char*>(data), size), error);
  if (!map) {
    if (error.Line < 1 || error.Column < 1 || error.Message.empty()) std::abort();
    return 0;
  }
  for (const auto& row : map->Grid)
    if (static_cast<int>(row.size()) != map->Width()) std::abort();
  const mapgen::MapLayout layout(*map);
  const auto boxes = layout.Merge([&](int c, int r) { return mapgen::IsBlock(map->At(c, r)); });
  std::vector<int> covered(static_cast<size_t>(map->Width()) * static_cast<size_t>(map->Height()), 0);
  for (const auto& b : boxes)
    for (int r = b.Row; r < b.Row + b.H; ++r)
      for (int c = b.Col; c < b.Col + b.W; ++c) {
        if (!mapgen::IsBlock(map->At(c, r))) std::abort();
        ++covered[static_cast<size_t>(r) * static_cast<size_t>(map->Width()) + static_cast<size_t>(c)];
      }
  for (int r = 0; r < map->Height(); ++r)
    for (int c = 0; c < map->Width(); ++c)
      if (covered[static_cast<size_t>(r) * static_cast<size_t>(map->Width()) + static_cast<size_t>(c)] !=
          (mapgen::IsBlock(map->At(c, r)) ? 1 : 0))
        std::abort();
  const nlohmann::json scene = mapgen::BuildScene(*map, nlohmann::json{{"Objects", nlohmann::json::array()}});
  if (!scene.contains("Objects") || !scene["Objects"].is_array()) std::abort();
  auto again = nlohmann::json::parse(scene.dump(), nullptr, false);
  if (again.is_discarded()) std::abort();
  return 0;
}
