// Every sprite that a shipped template or scene names has a file: a missing
// one would only show as a magenta box in the running game.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/game/battle/GunTestFixture.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every string under a "Sprite" key, wherever it sits in the file.
void CollectSprites(const json& node, std::set<std::string>& out) {
  if (node.is_object()) {
    for (const auto& [key, value] : node.items()) {
      if (key == "Sprite" && value.is_string() && !value.get<std::string>().empty())
        out.insert(value.get<std::string>());
      else
        CollectSprites(value, out);
    }
  } else if (node.is_array()) {
    for (const json& v : node) CollectSprites(v, out);
  }
}

// Sprites are found by name across every bundle (and the loose sprites).
std::set<std::string> ShippedSprites() {
  std::set<std::string> names;
  std::vector<fs::path> folders{ContentDir() / "sprites"};
  for (const auto& bundle : fs::directory_iterator(ContentDir() / "bundles"))
    folders.push_back(bundle.path() / "sprites");
  for (const fs::path& folder : folders) {
    if (!fs::is_directory(folder)) continue;
    for (const auto& f : fs::directory_iterator(folder))
      if (f.path().extension() == ".svg" || f.path().extension() == ".png") names.insert(f.path().stem().string());
  }
  return names;
}

std::vector<fs::path> ContentFiles() {
  std::vector<fs::path> files;
  auto add = [&files](const fs::path& folder) {
    if (!fs::is_directory(folder)) return;
    for (const auto& f : fs::recursive_directory_iterator(folder))
      if (f.path().extension() == ".json") files.push_back(f.path());
  };
  for (const auto& bundle : fs::directory_iterator(ContentDir() / "bundles")) add(bundle.path() / "templates");
  add(ContentDir() / "scenes");
  add(ContentDir() / "maps");
#ifdef GAME_BUILT_CONFIGS_DIR
  // The maps are compiled from their text form into the build tree.
  add(fs::path(GAME_BUILT_CONFIGS_DIR).parent_path() / "scenes");
#endif
  return files;
}

TEST(ContentSprites, EveryNamedSpriteHasAFile) {
  const std::set<std::string> shipped = ShippedSprites();
  ASSERT_FALSE(shipped.empty());
  std::map<std::string, std::set<std::string>> missing;  // sprite -> files naming it
  int named = 0;
  for (const fs::path& file : ContentFiles()) {
    const json parsed = json::parse(ReadText(file), nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << file;
    std::set<std::string> sprites;
    CollectSprites(parsed, sprites);
    named += static_cast<int>(sprites.size());
    for (const std::string& s : sprites)
      if (!shipped.count(s)) missing[s].insert(fs::relative(file, ContentDir()).string());
  }
  EXPECT_GT(named, 0);
  for (const auto& [sprite, files] : missing)
    ADD_FAILURE() << "no sprite file for \"" << sprite << "\", named by " << *files.begin()
                  << (files.size() > 1 ? " and others" : "");
}

}  // namespace
}  // namespace game::test
