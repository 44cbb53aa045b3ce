/*
 * Exercises file storage against real folders on disk: raw bytes, text and JSON resources, whole
 * folders of serialized objects, and the search for the content folder. The fixture gives each
 * test its own root, with a res folder registered for resource lookups and a files folder that the
 * first save has to create. Resource folders are shared static state, so they are set before each
 * test and emptied after it. Loads report absence through an empty result, and the log captures
 * separate silent misses from real errors.
 */
#include "game/framework/SaveLoadData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "game/framework/GeneralTypes.h"
#include "game/framework/LocaleData.h"

namespace game {
namespace {

namespace fs = std::filesystem;

class SaveLoadDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id plus test name keeps parallel runs and neighbouring tests out of each other's
    // files.
    Root = fs::temp_directory_path() / ("saveload-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An aborted run skips TearDown, and process ids get reused, so leftovers are cleared before
    // the folders are made.
    fs::remove_all(Root);
    fs::create_directories(Root / "res" / "sub");
    SaveLoadData::SetResourceFolders({Root / "res"});
  }
  void TearDown() override {
    SaveLoadData::SetResourceFolders({});
    fs::remove_all(Root);
  }
  void Write(const fs::path& p, std::string_view text) {
    // Binary mode keeps the bytes exactly as given. The stream does not create parent folders, so
    // the target folder must already exist.
    std::ofstream(p, std::ios::binary) << text;
  }
  std::string Dir() const { return (Root / "files").string() + "/"; }
  fs::path Root;
};

TEST_F(SaveLoadDataTest, BytesToFileAndBack) {
  const std::vector<std::uint8_t> data = {0, 1, 2, 255};
  EXPECT_FALSE(SaveLoadData::LoadBytesFromFile("Heroes", Dir(), ".bytes"));  // missing: none
  ASSERT_TRUE(SaveLoadData::SaveBytesToFile("Heroes", Dir(), data, ".bytes"));  // creates the folder
  EXPECT_TRUE(fs::exists(Root / "files" / "Heroes.bytes"));
  EXPECT_EQ(SaveLoadData::LoadBytesFromFile("Heroes", Dir(), ".bytes"), data);
  // Overwriting four bytes with one shows that the old content is replaced whole: a leftover tail
  // would make the next load longer than one byte.
  ASSERT_TRUE(SaveLoadData::SaveBytesToFile("Heroes", Dir(), std::vector<std::uint8_t>{7}, ".bytes"));
  EXPECT_EQ(SaveLoadData::LoadBytesFromFile("Heroes", Dir(), ".bytes"), std::vector<std::uint8_t>{7});
  std::size_t files = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(Root / "files")) ++files;
  EXPECT_EQ(files, 1u);  // no temporary left behind

  engine::LogCapture log;
  // Names from outside never reach another folder.
  for (const char* bad : {"../escape", "sub/x", "..", ""}) {
    EXPECT_FALSE(SaveLoadData::SaveBytesToFile(bad, Dir(), data, "")) << bad;
    EXPECT_FALSE(SaveLoadData::LoadBytesFromFile(bad, Dir(), "")) << bad;
  }
  EXPECT_FALSE(fs::exists(Root / "escape"));
  // One entry comes from the save and one from the load of the same bad name.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, std::string(SaveLoadData::kBadName) + "../escape"), 2);
  log.Clear();
  Write(Root / "blocker", "x");  // a file where the folder should go
  // The parent path is a regular file, so no folder can be made there; the save must fail with
  // exactly one error.
  EXPECT_FALSE(SaveLoadData::SaveBytesToFile("A", (Root / "blocker").string() + "/", data, ".bytes"));
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
}

TEST_F(SaveLoadDataTest, ResourcesByNameWithExtensionsAndSafeNames) {
  Write(Root / "res" / "Task.json", "\xEF\xBB\xBF{\"I1\":4,\"I2\":9}");
  Write(Root / "res" / "sub" / "Deep.txt", "deep");
  // The length is passed explicitly because the literal starts with a zero byte, and a plain C
  // string would end there and be empty.
  Write(Root / "res" / "Heroes.bytes", std::string("\0\1", 2));
  // This sits beside res, so "../secret" with the .txt extension would really find it if the path
  // were followed. Without the file the refusals below would prove nothing.
  Write(Root / "secret.txt", "outside");

  EXPECT_EQ(SaveLoadData::LoadTextFileFromRes("Task"), "{\"I1\":4,\"I2\":9}");  // BOM dropped
  EXPECT_EQ(SaveLoadData::LoadTextFileFromRes("sub/Deep"), "deep");
  EXPECT_EQ(SaveLoadData::LoadBytesFromResourcesData("Heroes"), (std::vector<std::uint8_t>{0, 1}));
  EXPECT_FALSE(SaveLoadData::LoadTextFileFromRes("Missing"));
  for (const char* bad : {"", "../secret", "sub/../../secret", "/etc/passwd"})
    EXPECT_FALSE(SaveLoadData::LoadTextFileFromRes(bad)) << bad;

  auto pair = SaveLoadData::LoadObjectFromJSONRes<IntInt>("Task");
  ASSERT_TRUE(pair);
  EXPECT_EQ(*pair, IntInt(4, 9));

  Write(Root / "res" / "Broken.json", "{\"I1\":");
  Write(Root / "res" / "Empty.json", "");
  engine::LogCapture log;
  std::string error;
  EXPECT_FALSE(SaveLoadData::LoadObjectFromJSONRes<IntInt>("Broken", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, std::string(SaveLoadData::kJsonFailed) + "Broken"));
  EXPECT_FALSE(SaveLoadData::LoadObjectFromJSONRes<IntInt>("Empty"));
  EXPECT_FALSE(SaveLoadData::LoadObjectFromJSONRes<IntInt>("Missing"));
  // Only the broken text counts as an error. The empty file and the missing one give no object and
  // leave the log alone.
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
}

TEST_F(SaveLoadDataTest, ObjectsOfAFolderAndJsonFiles) {
  LocaleData en;
  en.LanguageCode = "en";
  LocaleData ru;
  ru.LanguageCode = "ru";
  // Saved as ru before en, so the sorted result further down cannot come from creation order.
  ASSERT_TRUE(SaveLoadData::SaveBytesToFile("Locale_ru", Dir(), SaveLoadData::ToByteArray(ru), ".bytes"));
  ASSERT_TRUE(SaveLoadData::SaveBytesToFile("Locale_en", Dir(), SaveLoadData::ToByteArray(en), ".bytes"));
  ASSERT_TRUE(SaveLoadData::SaveBytesToFile("Pair", Dir(), SaveLoadData::ToByteArray(IntInt(1, 2)), ".bytes"));
  ASSERT_TRUE(SaveLoadData::SaveBytesToFile("notes", Dir(), std::vector<std::uint8_t>{1}, ".txt"));

  engine::LogCapture log;
  // The pattern leaves out notes.txt. A file that cannot be read as the asked type keeps its place
  // as an empty entry, so three files still give three results.
  auto all = SaveLoadData::LoadObjects<LocaleData>(Dir(), "*.bytes");
  ASSERT_TRUE(all);
  ASSERT_EQ(all->size(), 3u);  // name order
  EXPECT_EQ((*all)[0]->LanguageCode, "en");
  EXPECT_EQ((*all)[1]->LanguageCode, "ru");
  EXPECT_FALSE((*all)[2]);  // a pair, not a locale table
  // No match gives no list at all, not an empty one; a folder that does not exist ends the same
  // way.
  EXPECT_FALSE(SaveLoadData::LoadObjects<LocaleData>(Dir(), "*.none"));
  EXPECT_FALSE(SaveLoadData::LoadObjects<LocaleData>((Root / "nowhere").string(), "*"));

  ASSERT_TRUE(SaveLoadData::SaveAsJSON(IntInt(5, 6), Dir(), "pair"));
  // Compared byte by byte: the JSON is compact, has no byte order mark and no Items envelope
  // around a single object.
  EXPECT_EQ(SaveLoadData::LoadBytesFromFile("pair", Dir(), ".json"),
            (std::vector<std::uint8_t>{'{', '"', 'I', '1', '"', ':', '5', ',', '"', 'I', '2', '"', ':', '6', '}'}));
}

TEST(SaveLoadDataContent, ContentFolderFromEnvironmentFirst) {
  auto dir = fs::temp_directory_path() / ("content-" + std::to_string(::getpid()));
  fs::create_directories(dir / "resources");
  setenv("GAME_CONTENT_DIR", dir.c_str(), 1);
  EXPECT_EQ(SaveLoadData::FindContentFolder(), dir.string());
  // The content folder's resources come first; the build tree's binary configs may follow.
  auto folders = SaveLoadData::ResourceFolders();
  ASSERT_FALSE(folders.empty());
  EXPECT_EQ(folders.front(), dir / "resources");
  // A value that names no existing folder is passed over, and the search goes on to its next
  // candidate.
  setenv("GAME_CONTENT_DIR", "/no/such/folder", 1);
  EXPECT_NE(SaveLoadData::FindContentFolder(), "/no/such/folder");  // the source tree's content/
  unsetenv("GAME_CONTENT_DIR");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace game
