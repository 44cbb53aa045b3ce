#pragma once
// Shared by the config hub and config loader tests: a throw-away persistent
// data folder and built-in resource folder, a full built-in config set made
// with the game's own writer, and frame stepping.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "engine/formats/Json.h"
#include "engine/loop/Loop.h"
#include "game/core/Constants.h"
#include "game/data/ConfigTable.h"
#include "game/data/Configs.h"
#include "game/framework/BinarySerializer.h"
#include "game/framework/SaveLoadData.h"
#include "tests/game/services/StandInServer.h"

namespace game::test {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

inline void WriteFile(const fs::path& file, const Bytes& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}
inline void WriteText(const fs::path& file, const std::string& text) { WriteFile(file, Bytes(text.begin(), text.end())); }
inline Bytes ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

template <class T>
Bytes ToBytes(const T& record) {
  return BinarySerializer::ToByteArray(record);
}

// The bytes of every config the hub loads at start (the config table's rows
// with a hub member), each a default record, by name.
inline std::map<std::string, Bytes> DefaultConfigBytes() {
  std::map<std::string, Bytes> out;
  ForEachConfig([&out](const auto& row) {
    using Record = typename std::remove_cvref_t<decltype(row)>::Record;
    if (row.Member) out.emplace(std::string(row.Name), ToBytes(Record{}));
  });
  return out;
}

// A persistent data folder and a built-in resource folder of the test's
// own, and the engine reset around each test.
class ConfigFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngine();
    std::string pattern = (fs::temp_directory_path() / "configs-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    Root = pattern;
    Resources = Root / "resources";
    fs::create_directories(Resources);
    Constants::DirectoryPath::SetPersistentDataPath((Root / "persistent").string());
    SaveLoadData::SetResourceFolders({Resources});
  }
  void TearDown() override {
    engine::ResetEngine();
    SaveLoadData::SetResourceFolders({});
    Constants::DirectoryPath::SetPersistentDataPath(".");
    std::error_code ec;
    fs::remove_all(Root, ec);
  }

  // Every config as a built-in resource (but those in `except`), and the
  // text resources "Task" and "Hats".
  void WriteBuiltIns(const std::set<std::string>& except = {}) {
    for (auto& [name, bytes] : DefaultConfigBytes())
      if (!except.contains(name)) WriteFile(Resources / (name + ".bytes"), bytes);
    if (!except.contains("Task")) {
      TempTaskConfig tasks;
      tasks.DailyMissionsCount = 3;
      WriteText(Resources / "Task.json", engine::Json::ToJson(tasks));
    }
    if (!except.contains("Hats")) {
      HatsConfig hats;
      auto hat = std::make_shared<HatInfo>();
      hat->UID = "Hat01";
      hats.Data.push_back(hat);
      WriteText(Resources / "Hats.json", engine::Json::ToJson(hats));
    }
  }

  fs::path VersionedFolder() const { return Constants::DirectoryPath::CONFIG_PATH(); }

  // Steps frames until `done` holds (see test::StepFramesUntil).
  template <class F>
  bool RunUntil(F&& done) {
    return StepFramesUntil(std::forward<F>(done));
  }

 public:
  fs::path Root;
  fs::path Resources;
};

}  // namespace game::test
