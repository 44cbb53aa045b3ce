// The built-in content: every gun the configs name fires in a match set-up
// - its bullet, impact and blast templates exist with the parts the code
// looks for, the match's pools are built from them, and one request plays
// the gun's whole fire pattern.
#include <nlohmann/json.hpp>

#include <cmath>
#include <set>

#include "game/battle/BrawlPoolInitializer.h"
#include "tests/game/battle/GunTestFixture.h"

namespace game::test {
namespace {

using nlohmann::json;

// Reads the gun, bullet and boost tables and the bullets bundle's template files, and holds them
// against each other and against the running game code. The test first registers every gun with
// the pool initializer and builds the pools. It then walks the guns again, checking templates and
// pools, working out the shot count from the boost records and firing once to compare. The pools
// have to be built before that second walk, which looks them up and fires from them.
json Config(const char* name) { return json::parse(ReadText(ContentDir() / "configs" / (std::string(name) + ".json"))); }

// The result points into the table passed in, so that table must outlive it; don't pass a
// temporary. The first row with the UID wins, and null means there is none.
const json* Find(const json& table, const std::string& uid) {
  for (const json& row : table["Data"])
    if (row["UID"] == uid) return &row;
  return nullptr;
}

GunType TypeOf(const std::string& name) {
  static const std::pair<const char*, GunType> kTypes[] = {
      {"NONE", GunType::NONE},       {"MELEE", GunType::MELEE},   {"RIFFLE", GunType::RIFFLE},
      {"MINIGUN", GunType::MINIGUN}, {"SHOTGUN", GunType::SHOTGUN}, {"GRENADE", GunType::GRENADE},
      {"SNIPER", GunType::SNIPER},   {"OTHER", GunType::OTHER}};
  for (const auto& [n, t] : kTypes)
    if (name == n) return t;
  // A non-fatal failure: the test is marked failed but goes on with NONE, so the remaining guns
  // are still checked.
  ADD_FAILURE() << "unknown gun type " << name;
  return GunType::NONE;
}

// A template file's component types and its sprites, over the whole tree.
void Walk(const json& object, std::set<std::string>& types, std::set<std::string>& sprites) {
  // The empty array default lets an object without this key, or without children below, simply end
  // the walk.
  for (const json& c : object.value("Components", json::array())) {
    types.insert(c["Type"].get<std::string>());
    if (c.contains("Fields") && c["Fields"].contains("Sprite")) sprites.insert(c["Fields"]["Sprite"].get<std::string>());
  }
  for (const json& child : object.value("Children", json::array())) Walk(child, types, sprites);
}

class GunContentTest : public GunTest {
 protected:
  // Checks a template of the bullets bundle; its component types.
  std::set<std::string> CheckTemplate(const std::string& name) {
    const auto file = ContentDir() / "bundles" / "bullets" / "templates" / (name + ".json");
    if (!std::filesystem::exists(file)) {
      // The empty set returned here also fails the caller's component checks, without ending the
      // test.
      ADD_FAILURE() << "missing template " << name;
      return {};
    }
    std::set<std::string> types, sprites;
    const json parsed = json::parse(ReadText(file));
    // Both sets gather over all objects and their children, so a component anywhere in the tree
    // satisfies a check on the returned types.
    for (const json& o : parsed["Objects"]) Walk(o, types, sprites);
    EXPECT_TRUE(types.count("PoolObject")) << name << " is pooled";
    for (const std::string& s : sprites)
      EXPECT_TRUE(std::filesystem::exists(ContentDir() / "bundles" / "bullets" / "sprites" / (s + ".svg")))
          << name << " draws " << s;
    return types;
  }

  // The fire modes of a gun's "GFire" records: (bullets, spread, delay)
  // triples after the duration.
  std::vector<Gun::FireMode> FireModes(const json& gun, const json& boosts, int& bullets) {
    std::vector<Gun::FireMode> modes;
    bullets = 0;
    for (const json& uid : gun["Boosts"]) {
      const json* boost = Find(boosts, uid.get<std::string>());
      EXPECT_NE(boost, nullptr) << gun["UID"] << " names the boost " << uid;
      // An ASSERT can't be used in a function that returns a value, so a missing boost is reported
      // above and skipped here, along with boosts of other kinds.
      if (!boost || (*boost)["ImplUID"] != "GFire") continue;
      const std::vector<float> v = (*boost)["FVals"].get<std::vector<float>>();
      EXPECT_EQ((v.size() - 1) % 3, 0u) << uid;
      Gun::FireMode mode;
      // Starts at 1 to step over the duration. With 7 values, i is 1 and then 4, giving two
      // entries; an incomplete triple at the end is never read.
      for (size_t i = 1; i + 2 < v.size(); i += 3) {
        // The leading zero is the entry's angle offset, which the records don't carry. The bullet
        // count is cut towards zero, so 2.9 counts as 2.
        mode.push_back({0.0f, static_cast<int>(std::trunc(v[i])), v[i + 1], v[i + 2]});
        bullets += mode.back().Bullets;
      }
      // Each GFire boost becomes a mode of its own, while the bullet total runs over all of them.
      modes.push_back(std::move(mode));
    }
    return modes;
  }

  // Names of templates that loaded. A failed name stays out, so it yields an empty reference and
  // is tried again at the next request.
  std::set<std::string> Loaded;
};

TEST_F(GunContentTest, EveryGunFiresItsPattern) {
  const json guns = Config("Gun");
  const json bulletTable = Config("Bullet");
  const json boosts = Config("Boost");
  // With an empty table both loops below would pass without checking a single gun.
  ASSERT_FALSE(guns["Data"].empty());

  BrawlPoolInitializer pools;
  pools.Templates = [this](std::string_view name, std::string_view bundle) {
    const std::string n(name);
    // Guns can share a bullet, so a template already loaded is not loaded again.
    if (!Loaded.count(n) && LoadTemplate(n, std::string(bundle))) Loaded.insert(n);
    return Loaded.count(n) ? engine::TemplateRef{n} : engine::TemplateRef{};
  };
  pools.BulletsPerShot = [](const GunInfo&) { return 5; };
  for (const json& g : guns["Data"]) {
    GunInfo info;
    info.UID = g["UID"];
    info.BulletUID = g["BulletUID"];
    info.Type = TypeOf(g["Type"]);
    pools.AddBulletRelatedTemplatesToPool(info, info.Type);
  }
  TheObjectPool::I();  // the scene's pool manager
  pools.InitPoolForBrawl();

  int playerId = 0;
  for (const json& g : guns["Data"]) {
    const std::string uid = g["UID"], bulletUid = g["BulletUID"];
    SCOPED_TRACE(uid);
    const GunType type = TypeOf(g["Type"]);
    const json* record = Find(bulletTable, bulletUid);
    // Fatal, because the record is dereferenced when the hero is armed below.
    ASSERT_NE(record, nullptr) << "bullet record " << bulletUid;

    // Melee guns launch no bullet, so they skip the template and pool checks but still fire below.
    if (type != GunType::MELEE) {
      const std::set<std::string> types = CheckTemplate(bulletUid);
      EXPECT_TRUE(types.count(type == GunType::GRENADE ? "GrenadeBullet" : "Bullet"));
      EXPECT_TRUE(types.count("Damage"));
      EXPECT_NE(TheObjectPool::I()->FindPool(bulletUid), nullptr) << "pool " << bulletUid;
      // Depends on the order of the enum: types that come before RIFFLE are not asked for an
      // impact template.
      if (type >= GunType::RIFFLE) {
        CheckTemplate(Constants::VFX::GetImpactName(bulletUid));
        EXPECT_NE(TheObjectPool::I()->FindPool(Constants::VFX::GetImpactName(bulletUid)), nullptr);
      }
      if (type == GunType::GRENADE) {
        const std::string blast = GrenadeBullet::ExplosionNameOf(bulletUid);
        EXPECT_TRUE(CheckTemplate(blast).count("ExplosionDamage"));
        EXPECT_NE(TheObjectPool::I()->FindPool(blast), nullptr) << "pool " << blast;
        // The grenade template names that blast.
        const json t = json::parse(ReadText(ContentDir() / "bundles/bullets/templates" / (bulletUid + ".json")));
        bool bNamed = false;
        // Looks only at the first object's own components, not its children. A missing field reads
        // as empty text and so doesn't match the blast's name.
        for (const json& c : t["Objects"][0]["Components"])
          if (c["Type"] == "GrenadeBullet") bNamed = c["Fields"].value("ExplosionObject", "") == blast;
        EXPECT_TRUE(bNamed) << bulletUid << " explodes into " << blast;
      }
    }

    // One request plays every entry of every fire mode.
    int expected = 0;
    const std::vector<Gun::FireMode> modes = FireModes(g, boosts, expected);
    // Nothing here removes the heroes of earlier guns, so each gets a new ID and stands 30 units
    // further along x: 30, 60, 90.
    Parts p = Armed(++playerId, {static_cast<float>(playerId) * 30.0f, 0.0f}, type, bulletUid, g["FireRate"],
                    (*record)["Speed"], (*record)["Distance"], (*record)["Damage"], (*record)["Radius"]);
    std::vector<const Gun::FireMode*> list;
    // The pointers are taken once modes is complete, since a vector that still grew could move its
    // elements.
    for (const auto& m : modes) list.push_back(&m);
    p.G->UpdateFireDataStruct(list);
    int shots = 0;
    p.G->EventOnFire.Add([&shots](engine::Vec2, float) { ++shots; });
    p.G->Fire({});
    // Gives the delays between entries time to run out; a pattern that lasts longer than these
    // frames would come up short in the count.
    Frames(60);
    // The event counts bullets, not requests: modes of 3 and 2 bullets expect 5. A gun without
    // fire modes still fires once, hence the minimum of 1.
    EXPECT_EQ(shots, std::max(expected, 1));
  }
}

}  // namespace
}  // namespace game::test
