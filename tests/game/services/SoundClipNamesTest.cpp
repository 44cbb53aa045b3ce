// Every clip name the game looks up has a clip among those the build
// synthesises: the sound manager's and the match sounds' lists (their
// defaults and whatever the scenes, maps and templates set), the music, the
// emoji sound and the button click. A typo in any of them is a silent
// sound in the game and only one log line, so it fails here instead.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "game/battle/Emoji.h"
#include "game/services/BrawlSounds.h"
#include "game/services/SoundManager.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kContent = fs::path(__FILE__).parent_path() / ".." / ".." / ".." / "content";

// A clip name and where the game takes it from.
struct Lookup {
  std::string Clip;
  std::string From;
};

// The clip names the build made: file names without their extension, as
// the audio layer finds them.
std::set<std::string> BuiltClips(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file() && (e.path().extension() == ".wav" || e.path().extension() == ".ogg"))
      names.insert(e.path().stem().string());
  return names;
}

// Clip-naming fields of a sound component as the content writes them.
std::set<std::string> ClipFields(std::string_view type) {
  std::set<std::string> fields;
  if (type == "SoundManager") {
    for (const FClipList& l : kSoundClipLists) fields.emplace(l.Field);
    fields.insert({"LobbyMusic", "BrawlMusic"});
  } else if (type == "BrawlSounds") {
    for (const FClipList& l : kBrawlClipLists) fields.emplace(l.Field);
  } else if (type == "HeroEmoji") {
    fields.insert("Sound");
  }
  return fields;
}

// Every clip name the content's sound components set, over a scene, map or
// template file's whole object tree.
void Walk(const json& node, const std::string& file, std::vector<Lookup>& out) {
  if (node.is_array()) {
    for (const json& n : node) Walk(n, file, out);
    return;
  }
  if (!node.is_object()) return;
  if (node.contains("Type") && node["Type"].is_string() && node.contains("Fields") && node["Fields"].is_object()) {
    const std::string type = node["Type"].get<std::string>();
    for (const std::string& field : ClipFields(type)) {
      if (!node["Fields"].contains(field)) continue;
      const json& v = node["Fields"][field];
      const std::string from = file + " " + type + "." + field;
      if (v.is_string() && !v.get<std::string>().empty()) out.push_back({v.get<std::string>(), from});
      if (v.is_array())
        for (const json& clip : v)
          if (clip.is_string()) out.push_back({clip.get<std::string>(), from});
    }
  }
  for (const auto& [key, child] : node.items()) Walk(child, file, out);
}

// The names the code and the content look up.
std::vector<Lookup> LookedUp() {
  std::vector<Lookup> out;
  const SoundManager sounds;
  for (size_t i = 0; i < sounds.ClipLists.size(); ++i)
    for (const std::string& clip : sounds.ClipLists[i])
      out.push_back({clip, "SoundManager." + std::string(kSoundClipLists[i].Field)});
  out.push_back({sounds.LobbyMusic, "SoundManager.LobbyMusic"});
  out.push_back({sounds.BrawlMusic, "SoundManager.BrawlMusic"});
  const BrawlSounds match;
  for (size_t i = 0; i < match.ClipLists.size(); ++i)
    for (const std::string& clip : match.ClipLists[i])
      out.push_back({clip, "BrawlSounds." + std::string(kBrawlClipLists[i].Field)});
  out.push_back({HeroEmoji{}.Sound, "HeroEmoji.Sound"});
  for (const char* folder : {"scenes", "maps", "bundles"})
    for (const auto& e : fs::recursive_directory_iterator(kContent / folder))
      if (e.is_regular_file() && e.path().extension() == ".json") {
        std::ifstream in(e.path());
        const json parsed = json::parse(in, nullptr, false);
        if (!parsed.is_discarded()) Walk(parsed, fs::relative(e.path(), kContent).string(), out);
      }
  return out;
}

TEST(SoundClipNamesTest, EveryClipTheGameLooksUpIsBuilt) {
  const fs::path dir = GAME_BUILT_SOUNDS_DIR;
  if (dir.empty() || !fs::is_directory(dir)) GTEST_SKIP() << "this build synthesises no sounds";
  const std::set<std::string> built = BuiltClips(dir);
  ASSERT_FALSE(built.empty());

  const std::vector<Lookup> names = LookedUp();
  for (const Lookup& l : names) EXPECT_TRUE(built.count(l.Clip)) << "no clip \"" << l.Clip << "\" for " << l.From;

  // Buttons play a random clip of the interface click: an empty list would
  // leave every button silent without a single missing name.
  EXPECT_FALSE(SoundManager{}.ClipLists[static_cast<size_t>(SoundType::UI_CLICK)].empty());
}

}  // namespace
}  // namespace game
