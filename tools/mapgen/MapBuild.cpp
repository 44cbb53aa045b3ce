/*
 * Turns a parsed grid map into the JSON scene document. MapLayout first sorts cells into island
 * and arena and fixes the arena's centre as world origin, and cell masks are then merged into
 * rectangles placed through that layout. BuildScene walks these pieces in a set order, and a
 * Writer numbers objects and components from one running counter, so adding or moving an id
 * request renumbers what follows. Ids that another part must refer to are drawn before the JSON
 * that uses them. FloodWalkable stands apart from scene building: it reports which cells can be
 * walked to and whether the region is open to void.
 */
#include "tools/mapgen/MapBuild.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mapgen {

using nlohmann::json;

namespace {

// These three numbers go into the Type field of SafeIslandFeature. Inside BuildScene they also
// decide a zone's children: the exit gets a gate, the other two an effect and a label.
constexpr int kSkillType = 0;
constexpr int kHealType = 1;
constexpr int kExitType = 2;
constexpr int kDamageLayer = 10;  // meets hero health, as a grenade's blast does
constexpr float kZoneLifeTime = 60.0f;
constexpr float kZoneMinScale = 0.01f;

// Sorting layers, back to front.
constexpr int kFloorLayer = -10;
// Shared by the floor tiles, the pickup pads and the teleport mark, which must show above the
// floor but below boosts, damage zone and walls.
constexpr int kFloorEdgeLayer = -9;
constexpr int kBoostLayer = -8;
constexpr int kZoneLayer = -6;
constexpr int kWallLayer = -4;
constexpr int kWallEdgeLayer = -3;
constexpr int kPickupLayer = 2;

// A colour scaled towards black (k < 1) or white (k > 1), alpha kept.
std::string Shade(const std::string& hex, float k) {
  // Reads two hex digits at a fixed offset, so the colour must be #rrggbb or #rrggbbaa. A string
  // too short, or one without a hex digit at that place, throws from substr or stoi.
  auto channel = [&](size_t at) { return std::stoi(hex.substr(at, 2), nullptr, 16); };
  char out[10];
  int rgb[3];
  for (int i = 0; i < 3; ++i) {
    const float v = static_cast<float>(channel(1 + 2 * static_cast<size_t>(i)));
    // Darkening multiplies and lightening covers a share of the distance to 255. A channel of 200
    // becomes 140 at k = 0.7, and 200 + 55 * 0.15 = 208.25, so 208, at k = 1.15.
    const float s = k <= 1.0f ? v * k : v + (255.0f - v) * (k - 1.0f);
    rgb[i] = std::clamp(static_cast<int>(std::lround(s)), 0, 255);
  }
  // The clamp above keeps each channel to two digits, so the text is seven characters plus the
  // terminator and fits the buffer.
  std::snprintf(out, sizeof out, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
  return std::string(out) + (hex.size() == 9 ? hex.substr(7, 2) : "");
}

// Coordinates rounded to a thousandth, so the documents stay short and stable.
double R(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }
// Positions carry a third coordinate fixed at 0, while sizes made by Vec have two. Both round
// through R, so 1.23456 is written as 1.235.
json Pos(float x, float y) { return json::array({R(x), R(y), 0}); }
json Vec(float x, float y) { return json::array({R(x), R(y)}); }

// The Outline field is written only for a positive width. A shape with both a fill and an edge
// therefore takes two components from two calls.
json Rect(float w, float h, const std::string& color, int layer, float outline = 0.0f) {
  json fields = {{"SortingLayer", layer}, {"Kind", "Rect"}, {"Size", Vec(w, h)}, {"Color", color}};
  if (outline > 0.0f) fields["Outline"] = R(outline);
  return {{"Type", "ShapeRenderer"}, {"Fields", fields}};
}

json Circle(float d, const std::string& color, int layer, float outline = 0.0f) {
  json fields = {{"SortingLayer", layer}, {"Kind", "Circle"}, {"Size", Vec(d, d)}, {"Color", color}};
  if (outline > 0.0f) fields["Outline"] = R(outline);
  return {{"Type", "ShapeRenderer"}, {"Fields", fields}};
}

// Objects and components share one id counter, so a reference can name either. Which of the two is
// meant depends on whose id the caller passes.
json Ref(int id) { return {{"Ref", id}}; }

// Builds JSON objects and numbers them. It keeps references to the map and the layout, so both
// must outlive it.
class Writer {
 public:
  Writer(const MapSource& map, const MapLayout& layout) : Map(map), L(layout) {}

  int NewId() { return Next++; }

  // The id is drawn here, before children or components are added. Components starts as an empty
  // array so that callers can push into it or replace it whole.
  json Object(std::string name, float x, float y) {
    return {{"Id", NewId()}, {"Name", std::move(name)}, {"Position", Pos(x, y)}, {"Components", json::array()}};
  }

  // Takes a zero-based index and counts from one: index 0 gives Wall_01. Two digits are the
  // minimum width, so index 99 gives Wall_100.
  static std::string Numbered(std::string_view stem, size_t i) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02zu", i + 1);
    return std::string(stem) + "_" + buf;
  }

  // One obstacle: a box collider the bullets and the player's moves meet,
  // its static body, and its block drawn with a darker edge.
  json Obstacle(const CellRect& r, size_t i, const std::string& color) {
    const WorldRect w = L.ToWorld(r);
    json o = Object(Numbered("Wall", i), w.X, w.Y);
    // The edge has the same size as the fill and sits one layer higher. Collider and drawing share
    // the merged rectangle, so what is seen is what blocks.
    o["Components"] = {
        {{"Type", "BoxCollider2D"}, {"Fields", {{"Size", Vec(w.W, w.H)}}}},
        {{"Type", "Rigidbody2D"}},
        {{"Type", "Obstacle"}},
        Rect(w.W, w.H, color, kWallLayer),
        Rect(w.W, w.H, Shade(color, 0.7f), kWallEdgeLayer, 0.18f),
    };
    return o;
  }

  // The group stays at the origin so that children placed in world coordinates keep their places.
  // Its id comes after those of its children, which are already built when they are passed in.
  json Group(std::string name, json children) {
    json g = Object(std::move(name), 0, 0);
    g["Children"] = std::move(children);
    return g;
  }

  const MapSource& Map;
  const MapLayout& L;
  int Next = kFirstMapId;
};

// Collects in reading order, top row first. This order gives pickups and spawn points their
// numbers and decides which cell front() returns.
std::vector<std::pair<int, int>> CellsOf(const MapSource& map, Cell kind) {
  std::vector<std::pair<int, int>> out;
  for (int r = 0; r < map.Height(); ++r)
    for (int c = 0; c < map.Width(); ++c)
      if (map.At(c, r) == kind) out.emplace_back(c, r);
  return out;
}

// Needs at least one cell, because it starts from the first. The limits are inclusive, hence the +
// 1: cells (3,2) and (5,4) give column 3, row 2, width 3, height 3, including cells between them
// of another kind.
CellRect BoundsOf(const std::vector<std::pair<int, int>>& cells) {
  int c0 = cells.front().first, c1 = c0, r0 = cells.front().second, r1 = r0;
  for (auto [c, r] : cells) {
    c0 = std::min(c0, c);
    c1 = std::max(c1, c);
    r0 = std::min(r0, r);
    r1 = std::max(r1, r);
  }
  return {c0, r0, c1 - c0 + 1, r1 - r0 + 1};
}

}  // namespace

// ---- layout --------------------------------------------------------------------

MapLayout::MapLayout(const MapSource& map) : Map_(&map), Island_(Cells(), 0) {
  // The island must be marked completely before the arena's bounds are taken, since IsArenaCell
  // reads Island_.
  for (int r = 0; r < map.Height(); ++r)
    for (int c = 0; c < map.Width(); ++c) {
      const Cell cell = map.At(c, r);
      bool island = IsIslandFloor(cell);
      // A block joins the island when one of its eight neighbours is island floor, so diagonal
      // corners of the fence count too. The test reads the map and not Island_, which keeps
      // membership from spreading from one block to the next. Border cells ask for neighbours off
      // the grid.
      if (!island && IsBlock(cell))
        for (int dr = -1; dr <= 1 && !island; ++dr)
          for (int dc = -1; dc <= 1 && !island; ++dc) island = IsIslandFloor(map.At(c + dc, r + dr));
      Island_[Index(c, r)] = island ? 1 : 0;
    }
  // The limits start inverted so that the first arena cell sets all four. With no arena cell c1
  // stays -1, which the last line turns into an empty rectangle.
  int c0 = map.Width(), c1 = -1, r0 = map.Height(), r1 = -1;
  for (int r = 0; r < map.Height(); ++r)
    for (int c = 0; c < map.Width(); ++c)
      if (IsArenaCell(c, r)) {
        c0 = std::min(c0, c);
        c1 = std::max(c1, c);
        r0 = std::min(r0, r);
        r1 = std::max(r1, r);
      }
  Arena_ = c1 < 0 ? CellRect{} : CellRect{c0, r0, c1 - c0 + 1, r1 - r0 + 1};
}

bool MapLayout::IsIslandCell(int col, int row) const {
  // Index does no range check, and a column past the edge would land in a neighbouring row, so
  // off-grid cells are answered here.
  if (row < 0 || row >= Map_->Height() || col < 0 || col >= Map_->Width()) return false;
  return Island_[Index(col, row)] != 0;
}

float MapLayout::CellX(int col) const {
  const float s = Map_->CellSize;
  // Cell centre minus arena centre. With cell size 2 and an arena from column 1, four wide, column
  // 1 gives 3 - 6 = -3 and column 4 gives 9 - 6 = 3.
  return (static_cast<float>(col) + 0.5f) * s - (static_cast<float>(Arena_.Col) + 0.5f * static_cast<float>(Arena_.W)) * s;
}

float MapLayout::CellY(int row) const {
  const float s = Map_->CellSize;
  // The operands are the other way round from CellX because rows count down while y points up.
  // With cell size 2 and an arena from row 1, four high, row 1 gives 3 and row 4 gives -3.
  return (static_cast<float>(Arena_.Row) + 0.5f * static_cast<float>(Arena_.H)) * s - (static_cast<float>(row) + 0.5f) * s;
}

WorldRect MapLayout::ToWorld(const CellRect& r) const {
  const float s = Map_->CellSize;
  // The centre is the midpoint between the first and last cell's centres, so a block with an even
  // number of cells is centred on a cell edge.
  const float x = 0.5f * (CellX(r.Col) + CellX(r.Col + r.W - 1));
  const float y = 0.5f * (CellY(r.Row) + CellY(r.Row + r.H - 1));
  return {x, y, static_cast<float>(r.W) * s, static_cast<float>(r.H) * s};
}

std::vector<CellRect> MapLayout::MergeMask(std::vector<char> take) const {
  // Row-major: the run to the right from the first free cell, then as many
  // rows down as hold that whole run.
  std::vector<CellRect> out;
  // The mask is taken by value and used up as cells are claimed, so each marked cell ends in
  // exactly one rectangle. Rows 110 and 111 give a 2x2 box at (0,0), then a single cell at (2,1).
  const int w = Map_->Width(), h = Map_->Height();
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      if (!take[Index(c, r)]) continue;
      int cw = 1;
      while (c + cw < w && take[Index(c + cw, r)]) ++cw;
      int ch = 1;
      // A row is added only if it holds the whole run; the first gap stops the growth, and the
      // cells passed over are left for later rectangles.
      for (bool full = true; full && r + ch < h; ) {
        for (int k = 0; k < cw && full; ++k) full = take[Index(c + k, r + ch)] != 0;
        if (full) ++ch;
      }
      // Clearing the claimed cells keeps the rest of this scan from starting another rectangle
      // inside this one.
      for (int dr = 0; dr < ch; ++dr)
        for (int k = 0; k < cw; ++k) take[Index(c + k, r + dr)] = 0;
      out.push_back({c, r, cw, ch});
    }
  return out;
}

std::vector<char> FloodWalkable(const MapSource& map, const std::vector<std::pair<int, int>>& starts, bool& leaked) {
  const int w = map.Width(), h = map.Height();
  std::vector<char> seen(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  auto idx = [&](int c, int r) { return static_cast<size_t>(r) * static_cast<size_t>(w) + static_cast<size_t>(c); };
  std::vector<std::pair<int, int>> todo;
  leaked = false;
  for (auto s : starts) {
    // A start on void or on a block is skipped without counting as a leak. Repeated starts are
    // queued once.
    if (map.At(s.first, s.second) == Cell::Void || IsBlock(map.At(s.first, s.second))) continue;
    if (!seen[idx(s.first, s.second)]) {
      seen[idx(s.first, s.second)] = 1;
      todo.push_back(s);
    }
  }
  while (!todo.empty()) {
    auto [c, r] = todo.back();
    todo.pop_back();
    constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& d : kSteps) {
      const int nc = c + d[0], nr = r + d[1];
      const Cell next = map.At(nc, nr);
      // This test must come before idx, because a step off the grid reads as void and has no slot
      // in seen. The flood goes on after a leak, so the result still covers the whole reachable
      // region.
      if (next == Cell::Void) {
        leaked = true;
        continue;
      }
      if (IsBlock(next) || seen[idx(nc, nr)]) continue;
      // Marked when queued, not when taken out, so a cell with several reached neighbours enters
      // the list once.
      seen[idx(nc, nr)] = 1;
      todo.emplace_back(nc, nr);
    }
  }
  return seen;
}

// ---- scene -------------------------------------------------------------------

json BuildScene(const MapSource& map, const json& common) {
  const MapLayout L(map);
  Writer W(map, L);
  json objects = json::array();

  // Floors under everything of the arena, walls included (they stand on it).
  const auto floors = L.Merge([&](int c, int r) { return L.IsArenaCell(c, r); });
  // Walls and cover are merged separately so that no box mixes their colours. The arena test
  // leaves out the island's fence, which is built with the island below.
  const auto walls = L.Merge([&](int c, int r) { return L.IsArenaCell(c, r) && map.At(c, r) == Cell::Wall; });
  const auto cover = L.Merge([&](int c, int r) { return L.IsArenaCell(c, r) && map.At(c, r) == Cell::Cover; });
  const auto boosts = L.Merge([&](int c, int r) { return map.At(c, r) == Cell::Boost; });

  // ---- the level's visuals and solid parts (hidden while the player is on the island)
  json floorObjects = json::array();
  json navFloors = json::array();
  for (size_t i = 0; i < floors.size(); ++i) {
    const WorldRect w = L.ToWorld(floors[i]);
    json o = W.Object(Writer::Numbered("Floor", i), w.X, w.Y);
    o["Components"].push_back(Rect(w.W, w.H, map.FloorColor, kFloorLayer));
    floorObjects.push_back(std::move(o));
    // The navigation floors are given by their lower-left corner, unlike the scene objects, which
    // use centres. A 4 by 2 piece centred on (1, 0) becomes [-1, -1, 4, 2].
    navFloors.push_back(json::array({R(w.X - 0.5f * w.W), R(w.Y - 0.5f * w.H), R(w.W), R(w.H)}));
  }
  // A faint tile pattern: every other 4x4 block of floor cells a shade darker.
  json tiles = json::array();
  // Blocks are counted from the grid's corner, not the arena's. Cell (3,0) gives 0 + 0 and is
  // taken, (4,0) gives 1 and is not, (4,4) gives 2 and is. Taken blocks touch only at corners, so
  // a merged tile never grows beyond 4x4.
  const auto tileCells = L.Merge([&](int c, int r) {
    return L.IsArenaCell(c, r) && IsArenaFloor(map.At(c, r)) && ((c / 4 + r / 4) % 2 == 0);
  });
  for (size_t i = 0; i < tileCells.size(); ++i) {
    const WorldRect w = L.ToWorld(tileCells[i]);
    json o = W.Object(Writer::Numbered("Tile", i), w.X, w.Y);
    o["Components"].push_back(Rect(w.W, w.H, Shade(map.FloorColor, 0.93f), kFloorEdgeLayer));
    tiles.push_back(std::move(o));
  }

  json wallObjects = json::array();
  // The running array size is the index, so cover continues the walls' numbering and the names
  // stay distinct.
  for (const auto& r : walls) wallObjects.push_back(W.Obstacle(r, wallObjects.size(), map.WallColor));
  for (const auto& r : cover) wallObjects.push_back(W.Obstacle(r, wallObjects.size(), map.CoverColor));
  // The id is kept because the navigation surface refers to this group for its obstacles. Anything
  // solid that the mesh should see through this reference has to be in the group.
  const int wallsId = W.NewId();
  json wallsGroup = {{"Id", wallsId}, {"Name", "Obstacles"}, {"Position", Pos(0, 0)}, {"Children", wallObjects}};

  json boostObjects = json::array();
  json boostIds = json::array();
  for (size_t i = 0; i < boosts.size(); ++i) {
    const WorldRect w = L.ToWorld(boosts[i]);
    json o = W.Object(Writer::Numbered("BoostArea", i), w.X, w.Y);
    o["Layer"] = kDamageLayer;
    // The fill gets its alpha as two extra hex digits after the shaded colour, so the floor shows
    // through; the outline is added without them.
    o["Components"] = {
        {{"Type", "BoxCollider2D"}, {"Fields", {{"Size", Vec(w.W, w.H)}}}},
        {{"Type", "ApplyBoostsTrigger"}, {"Fields", {{"BoostsUIDs", map.Boosts}, {"TeamID", -1}}}},
        Rect(w.W, w.H, Shade(map.CoverColor, 1.35f) + "b0", kBoostLayer),
        Rect(w.W, w.H, Shade(map.CoverColor, 0.6f), kBoostLayer, 0.12f),
    };
    boostObjects.push_back(std::move(o));
  }

  json pickupObjects = json::array();
  const auto pickupCells = CellsOf(map, Cell::Pickup);
  for (size_t i = 0; i < pickupCells.size(); ++i) {
    const auto [c, r] = pickupCells[i];
    json parent = W.Object(Writer::Numbered("Pickup", i), L.CellX(c), L.CellY(r));
    // These ids belong to components, not to the Item and Timer objects, which draw their own.
    // PickupParent refers to the components.
    const int itemId = W.NewId(), timerId = W.NewId(), labelId = W.NewId();
    json item = W.Object("Item", 0, 0);
    item["Components"] = {
        {{"Type", "CircleCollider2D"}, {"Fields", {{"Radius", 0.4}}}},
        {{"Type", "PickupItem"}, {"Id", itemId}, {"Fields", {{"BoostImplUID", map.PickupCode}, {"Vals", {0, R(map.PickupValue)}}}}},
        {{"Type", "SpriteRenderer"}, {"Fields", {{"Sprite", "T_Pickup_Health"}, {"Size", Vec(0.8f, 0.8f)}, {"SortingLayer", kPickupLayer}}}},
    };
    json timer = W.Object("Timer", 0, 0.8f);
    timer["Active"] = false;
    timer["Components"] = {
        {{"Type", "TextRenderer"}, {"Id", labelId}, {"Fields", {{"Text", ""}}}},
        {{"Type", "PickupReactivationTimer"}, {"Id", timerId}, {"Fields", {{"TimerLabel", Ref(labelId)}}}},
    };
    json pad = W.Object("Pad", 0, 0);
    pad["Components"].push_back(Circle(1.3f, Shade(map.FloorColor, 0.8f), kFloorEdgeLayer, 0.12f));
    parent["Components"].push_back(
        {{"Type", "PickupParent"},
         {"Fields", {{"Item", Ref(itemId)}, {"Timer", Ref(timerId)}, {"ReactivateIn", R(map.PickupRespawn)}}}});
    parent["Children"] = {pad, item, timer};
    pickupObjects.push_back(std::move(parent));
  }

  // The Environment refers to this id as the level's visuals. The navigation mesh, damage zone and
  // island stay outside this object, so hiding it does not take them along.
  const int levelId = W.NewId();
  json level = {{"Id", levelId},
                {"Name", "Level"},
                {"Position", Pos(0, 0)},
                {"Children",
                 {W.Group("Floor", floorObjects), W.Group("Tiles", tiles), wallsGroup, W.Group("BoostAreas", boostObjects),
                  W.Group("Pickups", pickupObjects)}}};

  // ---- the navigation mesh, built from the floor and the obstacles at load
  json nav = W.Object("NavMesh", 0, 0);
  nav["Components"].push_back({{"Type", "NavMeshSurface"},
                               {"Fields", {{"MapKey", map.Name}, {"Floors", navFloors}, {"Obstacles", Ref(wallsId)}}}});

  // ---- the damage zone, centred on the arena
  const int zoneColliderId = W.NewId(), zoneId = W.NewId();
  json zone = W.Object("DamageZone", 0, 0);
  // The sprite's side is twice the radius, so the drawn circle and the collider cover the same
  // area. The origin is the arena's centre by the layout's definition.
  zone["Components"] = {
      {{"Type", "CircleCollider2D"}, {"Id", zoneColliderId}, {"Fields", {{"Radius", R(map.ZoneRadius)}}}},
      {{"Type", "BrawlDamageZone"},
       {"Id", zoneId},
       {"Fields", {{"Collider", Ref(zoneColliderId)}, {"LifeTime", kZoneLifeTime}, {"MinScale", kZoneMinScale}}}},
      {{"Type", "SpriteRenderer"},
       {"Fields", {{"Sprite", "T_DamageZone"}, {"Size", Vec(2 * map.ZoneRadius, 2 * map.ZoneRadius)}, {"SortingLayer", kZoneLayer}}}},
  };

  // ---- the safe island: outside the arena, reached by teleport only
  const int islandObjId = W.NewId(), islandId = W.NewId();
  const auto islandFloors = L.Merge([&](int c, int r) { return L.IsIslandCell(c, r); });
  // Wall and cover blocks alike become fence in the wall colour. The island floor above includes
  // these cells, so it runs on beneath the fence.
  const auto fence = L.Merge([&](int c, int r) { return L.IsIslandCell(c, r) && IsBlock(map.At(c, r)); });
  json islandFloorObjects = json::array();
  const std::string islandColor = Shade(map.FloorColor, 1.15f);
  for (size_t i = 0; i < islandFloors.size(); ++i) {
    const WorldRect w = L.ToWorld(islandFloors[i]);
    json o = W.Object(Writer::Numbered("Floor", i), w.X, w.Y);
    o["Components"].push_back(Rect(w.W, w.H, islandColor, kFloorLayer));
    islandFloorObjects.push_back(std::move(o));
  }
  json fenceObjects = json::array();
  for (const auto& r : fence) fenceObjects.push_back(W.Obstacle(r, fenceObjects.size(), map.WallColor));
  // The map must have at least one landing cell. With several, the first in reading order is used.
  const auto landing = CellsOf(map, Cell::Landing).front();
  json teleport = W.Object("PlayerTeleportPosition", L.CellX(landing.first), L.CellY(landing.second));
  const int teleportId = teleport["Id"];
  teleport["Components"].push_back(Circle(1.2f, Shade(islandColor, 0.85f), kFloorEdgeLayer, 0.1f));

  struct ZoneSpec {
    Cell Kind;
    const char* Name;
    int Type;
    const char* Color;
  };
  // The colours are written without alpha because the loop appends its own, such as 60 for the
  // area's fill.
  constexpr ZoneSpec kZones[3] = {{Cell::SkillZone, "SkillZone", kSkillType, "#3f7fe0"},
                                  {Cell::HealZone, "HealZone", kHealType, "#3fbf5f"},
                                  {Cell::ExitZone, "ExitZone", kExitType, "#e0b030"}};
  json zoneObjects = json::array();
  // Filled in by the skill and heal entries of the table. Without one of them the SafeIsland
  // component would refer to id 0.
  int skillTextId = 0, hpTextId = 0, skillVfxId = 0, hpVfxId = 0;
  for (const ZoneSpec& z : kZones) {
    // The zone needs at least one cell in the map. It is one box around all its cells, not a merge
    // as for boosts, so gaps in an irregular shape belong to it.
    const CellRect b = BoundsOf(CellsOf(map, z.Kind));
    const WorldRect w = L.ToWorld(b);
    json o = W.Object(z.Name, w.X, w.Y);
    o["Components"] = {
        {{"Type", "BoxCollider2D"}, {"Fields", {{"Size", Vec(w.W, w.H)}}}},
        {{"Type", "SafeIslandFeature"}, {"Fields", {{"Type", z.Type}, {"SIsland", Ref(islandId)}}}},
        Rect(w.W, w.H, std::string(z.Color) + "60", kBoostLayer),
        Rect(w.W, w.H, z.Color, kBoostLayer, 0.12f),
    };
    json children = json::array();
    if (z.Type != kExitType) {
      json vfx = W.Object(z.Type == kSkillType ? "SkillVFX" : "HealthVFX", 0, 0);
      // Sized by the shorter side so that it stays inside the zone: a 6 by 4 zone gets a circle
      // 2.4 across. The label's offset is from the zone's centre, here 2 + 0.6 = 2.6 up, just
      // above the edge.
      vfx["Components"].push_back(Circle(std::min(w.W, w.H) * 0.6f, std::string(z.Color) + "a0", kPickupLayer));
      json label = W.Object("Label", 0, 0.5f * w.H + 0.6f);
      // The text is referred to by its component's id, the effect by its object's id.
      const int textId = W.NewId();
      label["Components"].push_back({{"Type", "TextRenderer"}, {"Id", textId}, {"Fields", {{"Text", ""}}}});
      (z.Type == kSkillType ? skillVfxId : hpVfxId) = vfx["Id"];
      (z.Type == kSkillType ? skillTextId : hpTextId) = textId;
      children.push_back(std::move(vfx));
      children.push_back(std::move(label));
    } else {
      json gate = W.Object("Gate", 0, 0);
      gate["Components"].push_back(Circle(std::min(w.W, w.H) * 0.7f, std::string(z.Color) + "c0", kPickupLayer, 0.2f));
      children.push_back(std::move(gate));
    }
    o["Children"] = std::move(children);
    zoneObjects.push_back(std::move(o));
  }
  json islandChildren = {W.Group("Floor", islandFloorObjects), W.Group("Fence", fenceObjects), teleport};
  for (auto& z : zoneObjects) islandChildren.push_back(std::move(z));
  json island = {{"Id", islandObjId},
                 {"Name", "SafeIsland"},
                 {"Active", false},
                 {"Position", Pos(0, 0)},
                 {"Components",
                  {{{"Type", "SafeIsland"},
                    {"Id", islandId},
                    {"Fields",
                     {{"ClaimedHPText", Ref(hpTextId)},
                      {"ClaimedSkillText", Ref(skillTextId)},
                      {"SkillVFX", Ref(skillVfxId)},
                      {"HealthVFX", Ref(hpVfxId)},
                      {"PlayerTeleportPosition", Ref(teleportId)}}}}}},
                 {"Children", islandChildren}};

  // ---- the arena: spawn points, orb grid bounds, orb template, container
  const CellRect a = L.ArenaBounds();
  // Leaves out the outermost ring of arena cells: a 10 by 8 arena at (0,0) gives an 8 by 6 block
  // from (1,1). The minimum of 1 keeps the size positive for an arena two cells wide or less.
  const WorldRect inner = L.ToWorld({a.Col + 1, a.Row + 1, std::max(1, a.W - 2), std::max(1, a.H - 2)});
  const int boundsId = W.NewId(), spawnsId = W.NewId(), containerId = W.NewId(), orbId = W.NewId();
  json bounds = {{"Id", W.NewId()},
                 {"Name", "InsideTheLevel"},
                 {"Position", Pos(inner.X, inner.Y)},
                 {"Components",
                  {{{"Type", "BoxCollider2D"}, {"Id", boundsId}, {"Enabled", false}, {"Fields", {{"Size", Vec(inner.W, inner.H)}}}}}}};
  json spawnChildren = json::array();
  const auto spawnCells = CellsOf(map, Cell::Spawn);
  for (size_t i = 0; i < spawnCells.size(); ++i)
    spawnChildren.push_back(W.Object(Writer::Numbered("SpawnPoint", i), L.CellX(spawnCells[i].first), L.CellY(spawnCells[i].second)));
  json spawns = {{"Id", spawnsId}, {"Name", "SpawnPoints"}, {"Position", Pos(0, 0)}, {"Children", spawnChildren}};
  json container = {{"Id", containerId}, {"Name", "ExperienceContainer"}, {"Position", Pos(0, 0)}};
  // An inactive template that the Environment refers to, along with the empty container above.
  json orb = {{"Id", orbId},
              {"Name", "ExperienceOrb"},
              {"Active", false},
              {"Position", Pos(0, 0)},
              {"Components",
               {{{"Type", "CircleCollider2D"}, {"Fields", {{"Radius", 0.3}}}},
                {{"Type", "PickupItem"}, {"Fields", {{"BoostImplUID", "HXP"}, {"Vals", {0, 1}}}}},
                {{"Type", "SpriteRenderer"}, {"Fields", {{"Sprite", "T_Pickup_XP"}, {"Size", Vec(0.5f, 0.5f)}, {"SortingLayer", kPickupLayer}}}}}}};
  // SIsland here names the island object, while the zones' field of the same name refers to its
  // SafeIsland component.
  json arena = {{"Id", W.NewId()},
                {"Name", "Arena"},
                {"Position", Pos(0, 0)},
                {"Components",
                 {{{"Type", "Environment"},
                   {"Id", kEnvironmentId},
                   {"Fields",
                    {{"InsideTheLevel", Ref(boundsId)},
                     {"BDamageZone", Ref(zoneId)},
                     {"SIsland", Ref(islandObjId)},
                     {"VisualLevelRepresentation", Ref(levelId)},
                     {"ExperienceContainer", Ref(containerId)},
                     {"SpawnPoints", Ref(spawnsId)},
                     {"ExperienceTemplate", Ref(orbId)}}}}}},
                {"Children", {bounds, spawns, container, orb}}};

  objects.push_back(std::move(level));
  objects.push_back(std::move(nav));
  objects.push_back(std::move(zone));
  objects.push_back(std::move(island));
  objects.push_back(std::move(arena));

  // ---- the shared match objects, with this map's camera background
  if (common.contains("Objects"))
    for (json o : common["Objects"]) {
      // The loop works on a copy, so the caller's document is unchanged. Only components directly
      // on a top-level object are searched, and a camera without Fields gets them created here.
      if (o.contains("Components"))
        for (json& c : o["Components"])
          if (c.value("Type", "") == "Camera") c["Fields"]["Background"] = map.Background;
      objects.push_back(std::move(o));
    }
  return {{"Objects", objects}};
}

}  // namespace mapgen
