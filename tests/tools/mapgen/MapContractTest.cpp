// Every campaign map against the map contract: its grid, and its built
// scene as the game loads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/loop/Loop.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/RenderHook.h"
#include "game/battle/ApplyBoostsTrigger.h"
#include "game/battle/BoostHeroKinds.h"
#include "game/battle/BrawlDamageZone.h"
#include "game/battle/BrawlMode.h"
#include "game/battle/CollisionLayer.h"
#include "game/battle/Environment.h"
#include "game/battle/GunRange.h"
#include "game/battle/Health.h"
#include "game/battle/Hero.h"
#include "game/battle/Obstacle.h"
#include "game/battle/PickupItem.h"
#include "game/battle/PickupParent.h"
#include "game/battle/SafeIsland.h"
#include "game/battle/SafeIslandFeature.h"
#include "game/core/Constants.h"
#include "game/framework/TheObjectPool.h"
#include "tools/mapgen/MapBuild.h"
#include "tools/mapgen/MapSource.h"

namespace mapgen {
namespace {

using engine::LogLevel;

// Each name serves three ways: as the file name of the map source without its extension, as the
// scene name to load, and as the key of the cached mesh. A new map has to be added here to be
// tested, and a campaign location may only name a map from this list.
constexpr const char* kMaps[] = {"Map_Desert", "Map_Forest", "Map_Factory", "Map_Snow"};
constexpr int kMinSpawns = 10;
// A distance in world units, compared with the straight line between two spawn points.
constexpr float kFarApart = 20.0f;
constexpr int kMaxObstacles = 300;

// A file that can't be opened gives an empty text instead of an error. The JSON readers below then
// get a discarded document, so callers have to check for that or for an empty result.
std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The boost identifiers of the content's boost config.
std::set<std::string> KnownBoosts() {
  // An object at any depth counts as a boost if it has both a text UID and an ImplUID, so the walk
  // doesn't depend on how the config groups its records. An unreadable config gives an empty set,
  // and then every boost area in the map is reported as unknown.
  std::set<std::string> out;
  auto doc = nlohmann::json::parse(ReadText(GAME_BOOST_CONFIG), nullptr, false);
  // A lambda can't name itself, so it is handed to itself as the second argument to recurse.
  auto walk = [&](const nlohmann::json& j, auto& self) -> void {
    if (j.is_object()) {
      if (j.contains("UID") && j.contains("ImplUID") && j["UID"].is_string()) out.insert(j["UID"].get<std::string>());
      for (const auto& [k, v] : j.items()) self(v, self);
    } else if (j.is_array()) {
      for (const auto& v : j) self(v, self);
    }
  };
  walk(doc, walk);
  return out;
}

// The pool tags the boost config names: the objects its "SpawnObject"
// records put down.
std::set<std::string> PoolsTheBoostsName() {
  std::set<std::string> out;
  auto doc = nlohmann::json::parse(ReadText(GAME_BOOST_CONFIG), nullptr, false);
  // An empty set stands for an unreadable config here. The pool test asserts that the set isn't
  // empty, so this case can't pass unnoticed.
  if (doc.is_discarded() || !doc.contains("Data")) return out;
  for (const auto& b : doc["Data"]) {
    if (b.value("ImplUID", "") != "SpawnObject") continue;
    const auto s = b.find("SVals");
    // The tag is the first entry of SVals. A record without one, or with something other than a
    // text there, is passed over.
    if (s != b.end() && s->is_array() && !s->empty() && (*s)[0].is_string()) out.insert((*s)[0].get<std::string>());
  }
  return out;
}

// Runs each test once per map, with the scene name as parameter. The engine, the mesh cache and
// the layer table are global to the process, so they are put back before and after each test.
// Otherwise a mesh left by one test could satisfy the cache checks of the next.
class MapContract : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    // The reset comes first so that the component registrations and the layer table are set up on
    // a fresh engine, before a test loads a scene.
    engine::ResetEngine();
    engine::NavMeshCache::Global().Clear();
    engine::RegisterRenderComponents();
    engine::RegisterPhysicsComponents();
    engine::RegisterNavComponents();
    // Layer collisions go back to their defaults before the game's table is applied, so pairs
    // changed by an earlier test don't linger.
    engine::Physics2D::ResetLayerCollisions();
    game::CollisionLayer::SetupLayerTable();
    const std::string name = GetParam();
    ParseError error;
    auto parsed = ParseMap(ReadText(std::string(GAME_MAP_SOURCE_DIR) + "/" + name + ".map"), error);
    // A fatal failure in SetUp keeps the test body from running, so a map whose source doesn't
    // parse fails all its tests here, even those that only load the built scene.
    ASSERT_TRUE(parsed) << error.Text(name);
    Map = std::move(*parsed);
  }
  void TearDown() override {
    engine::ResetEngine();
    engine::NavMeshCache::Global().Clear();
    engine::Physics2D::ResetLayerCollisions();
  }

  // Gives (column, row) pairs, row by row from the top. The order matches the arguments of Map.At
  // and the start list of FloodWalkable.
  std::vector<std::pair<int, int>> Cells(Cell kind) const {
    std::vector<std::pair<int, int>> out;
    for (int r = 0; r < Map.Height(); ++r)
      for (int c = 0; c < Map.Width(); ++c)
        if (Map.At(c, r) == kind) out.emplace_back(c, r);
    return out;
  }

  // The parsed grid, used by the fence test. The tests that load a scene work from the built map
  // instead.
  MapSource Map;
};

// Checks the grid alone, without loading a scene. One flood starts at the spawn points and must
// cover the whole arena floor without touching the island. A second starts at the landing point
// and must reach the island's zones but no spawn point.
TEST_P(MapContract, FenceIsClosedAndTheIslandStandsApart) {
  EXPECT_EQ(Map.Name, GetParam());
  const MapLayout L(Map);
  const auto spawns = Cells(Cell::Spawn);
  ASSERT_FALSE(spawns.empty());
  // Starts as true so that the flood has to clear it. A call that left the flag alone would fail
  // the check.
  bool leaked = true;
  const auto arena = FloodWalkable(Map, spawns, leaked);
  EXPECT_FALSE(leaked) << "walking from the spawn points leaves the arena";
  // The flood returns one flag per cell in a flat array, row after row. In a map 16 wide, column 4
  // of row 1 is entry 20.
  auto at = [&](const std::vector<char>& seen, int c, int r) { return seen[static_cast<size_t>(r * Map.Width() + c)] != 0; };
  for (int r = 0; r < Map.Height(); ++r)
    for (int c = 0; c < Map.Width(); ++c) {
      if (IsArenaFloor(Map.At(c, r))) {
        EXPECT_TRUE(at(arena, c, r)) << "floor cell " << c << "," << r << " cannot be walked to";
      }
      if (L.IsIslandCell(c, r)) {
        EXPECT_FALSE(at(arena, c, r)) << "island cell " << c << "," << r << " is walkable from the arena";
      }
    }
  const auto landing = Cells(Cell::Landing);
  const auto island = FloodWalkable(Map, landing, leaked);
  EXPECT_FALSE(leaked) << "the island's fence is open";
  for (Cell zone : {Cell::SkillZone, Cell::HealZone, Cell::ExitZone})
    for (auto [c, r] : Cells(zone)) EXPECT_TRUE(at(island, c, r)) << "an island zone cannot be walked to";
  // The same separation seen from the other side: walking from the landing point must not arrive
  // at a spawn point.
  for (auto [c, r] : spawns) EXPECT_FALSE(at(island, c, r));
}

// Loads the built scene and follows it as the game would: the mesh first, then the environment and
// its damage zone, then the spawn points, the island, the obstacles and the boost areas. The early
// assertions guard pointers that later steps use.
TEST_P(MapContract, LoadsCleanWithItsMeshSpawnPointsAndZone) {
  // The capture has to exist before the scene loads, or messages logged during loading would be
  // missed. Any entry that isn't Info fails the test.
  engine::LogCapture log;
  ASSERT_TRUE(engine::SceneManager::LoadScene(GetParam()));
  for (const auto& e : log.Entries())
    if (e.Level != LogLevel::Info) ADD_FAILURE() << "logged: " << e.Message;

  auto* surface = engine::FindFirstObjectOfType<engine::NavMeshSurface>();
  ASSERT_NE(surface, nullptr);
  const auto mesh = surface->Mesh();
  ASSERT_NE(mesh, nullptr);
  // The surface, the active mesh and the cache entry under the scene's name must be one and the
  // same mesh, not merely equal ones.
  EXPECT_EQ(engine::NavMeshCache::Global().Active(), mesh);
  EXPECT_EQ(engine::NavMeshCache::Global().Find(GetParam()), mesh);

  auto* env = engine::FindFirstObjectOfType<game::Environment>();
  ASSERT_NE(env, nullptr);
  ASSERT_TRUE(env->InsideTheLevel && env->ExperienceContainer && env->ExperienceTemplate && env->VisualLevelRepresentation);
  game::BrawlDamageZone* zone = env->BDamageZone.Get();
  ASSERT_NE(zone, nullptr);
  ASSERT_TRUE(zone->Collider);
  const engine::Vec2 centre = zone->GetTransform().Position().XY();
  // The collider's radius is in local units, so it is multiplied by the object's overall scale to
  // compare it with world distances.
  const float radius = zone->Collider->Radius() * zone->GetTransform().LossyScale().y;

  engine::GameObject* root = env->SpawnPoints.Get();
  ASSERT_NE(root, nullptr);
  std::vector<engine::Vec2> points;
  // Each direct child of the spawn root is one spawn point.
  for (int i = 0; i < root->GetTransform().ChildCount(); ++i)
    points.push_back(root->GetTransform().GetChild(i)->Position().XY());
  // Besides the contract's minimum, this makes sure points.front() below has an element and that
  // there are pairs to count.
  ASSERT_GE(static_cast<int>(points.size()), kMinSpawns);
  for (engine::Vec2 p : points) {
    // A point within 1 unit of the origin is taken as one that was never given a place.
    EXPECT_GT((p - engine::Vec2{}).Length(), 1.0f) << "a spawn point at the origin";
    EXPECT_LE((p - centre).Length(), radius) << "spawn " << p.x << "," << p.y << " outside the zone's first circle";
    EXPECT_TRUE(mesh->IsOnMesh(p)) << "spawn " << p.x << "," << p.y << " is off the mesh";
  }
  // Each unordered pair is counted once, so 10 points give 45 pairs.
  int pairs = 0, far = 0;
  for (size_t i = 0; i < points.size(); ++i)
    for (size_t j = i + 1; j < points.size(); ++j, ++pairs) far += (points[i] - points[j]).Length() > kFarApart ? 1 : 0;
  // In whole numbers this asks for more than three quarters of the pairs. With 45 pairs the right
  // side is 135, so 34 far pairs pass (136) and 33 don't (132).
  EXPECT_GT(far * 4, pairs * 3) << far << " of " << pairs << " spawn pairs are over " << kFarApart << " apart";

  // The island: its own object with the three zones, off the arena's mesh.
  engine::GameObject* islandGo = env->SIsland.Get();
  ASSERT_NE(islandGo, nullptr);
  auto* island = islandGo->GetComponent<game::SafeIsland>();
  ASSERT_NE(island, nullptr);
  ASSERT_TRUE(island->PlayerTeleportPosition && island->ClaimedHPText && island->ClaimedSkillText);
  std::set<int> types;
  for (auto* f : islandGo->GetComponentsInChildren<game::SafeIslandFeature>(true)) {
    types.insert(static_cast<int>(f->Type));
    EXPECT_EQ(f->SIsland.Get(), island);
    EXPECT_TRUE(engine::Physics2D::GetLayerCollision(f->GetGameObject().Layer(), game::Constants::Layers::Hero));
  }
  // All three zone kinds must be present and no other. A set ignores repeats, so this checks the
  // kinds and not how many zones there are.
  EXPECT_EQ(types, (std::set<int>{0, 1, 2}));
  const engine::Vec2 landing = island->TeleportPosition().XY();
  // Two separate checks that the island is cut off: sampling the mesh around the landing point
  // finds nothing, and a path to it from a spawn point isn't complete. A partial path is
  // acceptable.
  EXPECT_FALSE(mesh->SamplePosition(landing, 3.0f)) << "the island is on the arena's mesh";
  EXPECT_EQ(mesh->CalculatePath(points.front(), landing).Status == engine::ENavPathStatus::Complete, false);

  // Obstacles stay few; pickups and boost areas exist and name real boosts.
  const auto obstacles = engine::FindObjectsOfType<game::Obstacle>(true);
  EXPECT_GT(obstacles.size(), 4u);
  EXPECT_LE(static_cast<int>(obstacles.size()), kMaxObstacles);
  EXPECT_FALSE(engine::FindObjectsOfType<game::PickupParent>().empty());
  const auto boosts = engine::FindObjectsOfType<game::ApplyBoostsTrigger>();
  ASSERT_FALSE(boosts.empty());
  const std::set<std::string> known = KnownBoosts();
  for (auto* b : boosts) {
    // Heroes are reached through their health colliders.
    EXPECT_TRUE(engine::Physics2D::GetLayerCollision(b->GetGameObject().Layer(), game::Constants::Layers::Health));
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(b->BoostsUIDs.empty());
    for (const auto& id : b->BoostsUIDs) EXPECT_TRUE(known.count(id)) << "boost area gives unknown boost " << id;
  }
}

// Gathers the tags from two places, constants in the battle code and the SpawnObject records of
// the boost config, and asks the loaded scene's pool for each of them.
TEST_P(MapContract, DeclaresEveryPoolTheBattleNames) {
  ASSERT_TRUE(engine::SceneManager::LoadScene(GetParam()));
  auto* pool = engine::FindFirstObjectOfType<game::TheObjectPool>();
  ASSERT_NE(pool, nullptr);
  std::set<std::string> declared;
  for (const auto& p : pool->Pools) declared.insert(p.Tag);
  // Using the constants themselves means a changed tag is followed here without an edit. A new
  // pool constant in the battle code has to be added by hand.
  const std::string_view named[] = {
      game::BrawlMode::kHealthPortion,     game::BrawlMode::kHeroDeadVFX,   game::PickupItem::kDestroyXPVFX,
      game::GunRange::kRingTag,            game::Hero::kNewLevelVFX,        game::Health::kHealBigVFX,
      game::Health::kHealSmallVFX,         game::Health::kHurtVFX,          game::Health::kDeltaHPUI,
      game::BHeroDeltaHPMF::kInvincibleVFX, game::BHeroPunch::kPunchVFX,    game::BHeroSpeed::kIcePrisonVFX,
      game::BHeroSpeed::kDashVFX,
  };
  // The set drops duplicates, so a tag named by both the code and the config is requested once.
  std::set<std::string> tags(std::begin(named), std::end(named));
  const std::set<std::string> fromBoosts = PoolsTheBoostsName();
  ASSERT_FALSE(fromBoosts.empty()) << "the boost config names no object to put down";
  tags.insert(fromBoosts.begin(), fromBoosts.end());
  for (const std::string& tag : tags) {
    EXPECT_TRUE(declared.count(tag)) << "no pool " << tag;
    // Declared and filled: its template came with the map's bundles.
    engine::GameObject* go = game::TheObjectPool::Get(tag);
    // Being declared isn't enough. A pool with no object to hand out fails here although its tag
    // was found.
    EXPECT_NE(go, nullptr) << "pool " << tag << " gives nothing";
  }
}

// Loads the same scene twice and expects the cache to return the mesh of the first load. The
// single entry at the end shows that the second load didn't add another under a different key.
TEST_P(MapContract, LoadingTheMapAgainBuildsNoNewMesh) {
  ASSERT_TRUE(engine::SceneManager::LoadScene(GetParam()));
  const auto first = engine::NavMeshCache::Global().Find(GetParam());
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(engine::SceneManager::LoadScene(GetParam()));
  // Runs one frame after the reload, so work left for the next update has also happened before the
  // cache is checked.
  engine::Loop::Step(1.0f / 60.0f);
  EXPECT_EQ(engine::NavMeshCache::Global().Find(GetParam()), first);
  EXPECT_EQ(engine::NavMeshCache::Global().Size(), 1);
}

// Every location of the campaign names one of these maps.
TEST(MapContractSet, EveryCampaignLocationHasItsMap) {
  auto doc = nlohmann::json::parse(ReadText(GAME_CAMPAIGN_CONFIG), nullptr, false);
  // A missing or broken campaign file ends the test here, since its text parses to a discarded
  // document.
  ASSERT_FALSE(doc.is_discarded());
  std::set<std::string> named;
  auto walk = [&](const nlohmann::json& j, auto& self) -> void {
    if (j.is_object()) {
      if (auto it = j.find("SceneName"); it != j.end() && it->is_string()) named.insert(it->get<std::string>());
      for (const auto& [k, v] : j.items()) self(v, self);
    } else if (j.is_array()) {
      for (const auto& v : j) self(v, self);
    }
  };
  walk(doc, walk);
  ASSERT_FALSE(named.empty());
  const std::set<std::string> maps(std::begin(kMaps), std::end(kMaps));
  // Checked in one direction only: a map that no location uses is allowed.
  for (const std::string& scene : named) EXPECT_TRUE(maps.count(scene)) << "a location names the unknown map " << scene;
}

// The last argument names each instance after its map, so a failure shows Map_Desert instead of an
// index. Test names may hold only letters, digits and underscores, which map names must therefore
// keep to.
INSTANTIATE_TEST_SUITE_P(Maps, MapContract, ::testing::ValuesIn(kMaps),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace mapgen
