// Every key the game looks up has a text in every language's table: the
// fixed keys of the code (every "SID_..." literal in game/ and app/) and of
// the scenes and templates, and the keys the game builds from its data
// (item names and descriptions, boost cards, missions, achievements,
// chapters, chests, gun types, rarities, kill exclamations, loader tips,
// time postfixes). A missing text shows its bare key on the screen, so each
// one is named here, per language, with the duplicates a table lists.
//
// The keys are collected from the sources and the content, not listed by
// hand: a key added anywhere is checked at once.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/core/Constants.h"
#include "game/framework/GachaBoxType.h"
#include "game/services/GamesServiceAchievements.h"
#include "game/services/SoundManager.h"
#include "tools/configtool/ContentCheck.h"
#include "tools/configtool/LocaleTable.h"

namespace configtool {
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(__FILE__).parent_path() / ".." / ".." / "..";

// Loader tips run 0 and 1 into a match, 2 and 3 back to the lobby.
constexpr int kLoaderTips = 4;

bool IsKeyChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

// Every "SID_..." literal of a source text. A literal that ends in '_' is
// the front of a built key ("SID_BI_" + UID ...), not a key.
void LiteralKeys(const std::string& text, std::set<std::string>& out) {
  for (std::size_t at = text.find("\"SID_"); at != std::string::npos; at = text.find("\"SID_", at + 1)) {
    std::size_t end = at + 1;
    while (end < text.size() && IsKeyChar(text[end])) ++end;
    if (end < text.size() && text[end] == '"' && text[end - 1] != '_') out.insert(text.substr(at + 1, end - at - 1));
  }
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::set<std::string> CodeKeys() {
  std::set<std::string> keys;
  for (const char* folder : {"game", "app"})
    for (const auto& e : fs::recursive_directory_iterator(kRoot / folder)) {
      const auto ext = e.path().extension();
      if (e.is_regular_file() && (ext == ".cpp" || ext == ".h")) LiteralKeys(ReadText(e.path()), keys);
    }
  return keys;
}

// Every string of a scene or template that is a whole key (a text widget's
// key, a component's key field).
void JsonKeys(const nlohmann::json& node, std::set<std::string>& out) {
  if (node.is_string()) {
    const std::string& s = node.get_ref<const std::string&>();
    if (s.starts_with("SID_") && s.back() != '_' && std::all_of(s.begin(), s.end(), IsKeyChar)) out.insert(s);
  } else if (node.is_structured()) {
    for (const auto& child : node) JsonKeys(child, out);
  }
}

std::set<std::string> ContentKeys() {
  std::set<std::string> keys;
  for (const char* folder : {"scenes", "bundles"})
    for (const auto& e : fs::recursive_directory_iterator(kRoot / "content" / folder))
      if (e.is_regular_file() && e.path().extension() == ".json") {
        const nlohmann::json j = nlohmann::json::parse(ReadText(e.path()), nullptr, false);
        if (!j.is_discarded()) JsonKeys(j, keys);
      }
  return keys;
}

// The keys built from data and from the game's own lists.
std::set<std::string> BuiltKeys(std::vector<std::string>& errors) {
  ContentSet set;
  std::set<std::string> keys;
  if (!LoadContentSet(TEST_BUILT_CONFIGS_DIR, GAME_RESOURCE_DIR, set, errors)) return keys;
  for (const std::string& k : LocalisationKeys(set)) keys.insert(k);
  for (std::string_view task : game::GamesServiceAchievements::kTasks) keys.insert("SID_ACHIEV_" + std::string(task));
  for (const auto& m : game::EnumMembers<game::GachaBoxEType>::Items)
    keys.insert("SID_CHEST_N_" + std::to_string(static_cast<int>(m.Value)));
  // One exclamation line per clip of the kill exclamation, by the index
  // the match plays it with.
  for (const game::FClipList& list : game::kBrawlClipLists)
    if (list.Field == std::string_view("KillExclam"))
      for (int i = 0; i < list.Clips; ++i) keys.insert("SID_KILL_EXCL_" + std::to_string(i));
  for (int i = 0; i < kLoaderTips; ++i) keys.insert("SID_LOADER_HELP_" + std::to_string(i));
  return keys;
}

std::vector<std::string> LanguageCodes() {
  std::vector<std::string> codes;
  for (const auto& m : game::EnumMembers<game::Constants::Lang>::Items)
    if (m.Value != game::Constants::Lang::NUM) codes.emplace_back(m.Name);
  return codes;
}

TEST(LocaleKeysTest, KeyCollectionFindsLiteralsNotPrefixes) {
  std::set<std::string> keys;
  LiteralKeys(R"(Text("SID_OK"); x = "SID_BI_" + uid; // "SID_GUNT_<name>_N" "SID_KILL_EXCL_2")", keys);
  EXPECT_EQ(keys, (std::set<std::string>{"SID_OK", "SID_KILL_EXCL_2"}));
  std::set<std::string> fromJson;
  JsonKeys(nlohmann::json::parse(R"({"Fields": {"Text": "SID_YES", "Other": "SID_B_", "Name": "OK SID_NO"}})"),
           fromJson);
  EXPECT_EQ(fromJson, (std::set<std::string>{"SID_YES"}));
}

// What stops the build and what does not: a table must read strictly, name
// the language of its file and give every entry a key.
TEST(LocaleKeysTest, ATableSourceMustReadAndNameItsLanguage) {
  struct FCase {
    std::string Name, Code, Text;
    bool bGood;
    std::string ErrorPart;
  };
  const std::vector<FCase> cases = {
      {"good", "de", R"({"LanguageCode": "de", "Data": [
{"SID": "SID_OK", "LString": "Gut"},
{"SID": "SID_TWO", "LString": "eins\\nzwei"},
{"SID": "SID_OK", "LString": "doppelt"}]})", true, ""},
      {"empty list", "ko", R"({"LanguageCode": "ko", "Data": []})", true, ""},
      {"another language", "ja", R"({"LanguageCode": "ko", "Data": []})", false, "LanguageCode"},
      {"empty key", "fr", R"({"LanguageCode": "fr", "Data": [{"SID": "", "LString": "x"}]})", false, "Data[0].SID"},
      {"unknown member", "fr", R"({"LanguageCode": "fr", "Data": [{"SID": "SID_OK", "Text": "x"}]})", false, "Text"},
      {"cut short", "fr", R"({"LanguageCode": "fr", "Data": [{"SID": "SID_OK", )", false, ""},
      {"no language", "xx", R"({"LanguageCode": "xx", "Data": []})", false, "not a language code"},
  };
  const fs::path dir = fs::temp_directory_path() / ("locale-source-test-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (const FCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const fs::path file = dir / (c.Code + ".json");
    std::ofstream(file, std::ios::binary) << c.Text;
    game::LocaleData table;
    std::string error;
    EXPECT_EQ(ReadLocaleSource(c.Code, file, table, error), c.bGood) << error;
    if (c.bGood) {
      EXPECT_EQ(table.LanguageCode, c.Code);
    } else {
      EXPECT_NE(error.find(file.string()), std::string::npos) << error;
      EXPECT_NE(error.find(c.ErrorPart), std::string::npos) << error;
    }
    if (c.Name == "good") {
      ASSERT_EQ(table.Data.size(), 3u);
      EXPECT_EQ(table.Data[1].LString, "eins\\nzwei") << "the break stays an escape for the text components";
      EXPECT_EQ(DuplicateKeys(table), (std::vector<std::string>{"SID_OK"}));
    }
  }
  fs::remove_all(dir);
}

TEST(LocaleKeysTest, EveryLanguageHasATextForEveryKeyTheGameUses) {
  std::vector<std::string> errors;
  std::set<std::string> keys = BuiltKeys(errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  for (const std::string& k : CodeKeys()) keys.insert(k);
  for (const std::string& k : ContentKeys()) keys.insert(k);
  ASSERT_TRUE(keys.count("SID_TIME_FORMAT")) << "the time postfixes' key is looked up by the localisation";

  for (const std::string& code : LanguageCodes()) {
    SCOPED_TRACE(code);
    const fs::path source = kRoot / "content" / "locale" / (code + ".json");
    if (!fs::exists(source)) {
      ADD_FAILURE() << "no table " << source.filename().string() << " (the game falls back to English)";
      continue;
    }
    game::LocaleData table;
    std::string error;
    ASSERT_TRUE(ReadLocaleSource(code, source, table, error)) << error;
    std::set<std::string> present;
    for (const auto& e : table.Data) present.insert(e.SID);
    std::string missing;
    int missingCount = 0;
    for (const std::string& k : keys)
      if (!present.count(k)) {
        missing += "\n  " + k;
        ++missingCount;
      }
    EXPECT_EQ(missingCount, 0) << code << ".json lacks " << missingCount << " key(s):" << missing;
    std::string duplicates;
    for (const std::string& k : DuplicateKeys(table)) duplicates += "\n  " + k;
    EXPECT_TRUE(duplicates.empty()) << code << ".json lists these keys more than once (the first wins):"
                                    << duplicates;
  }
}

}  // namespace
}  // namespace configtool
