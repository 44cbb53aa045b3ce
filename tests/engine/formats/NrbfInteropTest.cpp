// The Mono formatter as the peer: what it wrote (the committed fixtures, and a
// fresh run when mcs and mono are installed) we read value for value; what we
// write it reads back into objects equal to the ones it builds itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/formats/Nrbf.h"
#include "tests/engine/formats/NrbfTestRecords.h"

namespace nrbf = engine::nrbf;
namespace fs = std::filesystem;

namespace {

// Without GAME_SOURCE_DIR the fixtures are looked up from the working directory, which must then
// be the source root.
fs::path SourceDir() {
  const char* dir = std::getenv("GAME_SOURCE_DIR");
  return dir ? fs::path(dir) : fs::path(".");
}

fs::path FixtureDir() { return SourceDir() / "tests/engine/formats/nrbf"; }

// A file that cannot be opened gives an empty vector, not an error; the parser or an explicit
// check has to notice.
std::vector<std::uint8_t> Load(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Save(const fs::path& p, const std::vector<std::uint8_t>& b) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Returns the status from system(), where 0 is success; the command's output is discarded, so
// callers have only that number.
int Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// Compiles the peer once per test run; empty when Mono is not installed.
class MonoPeer : public ::testing::Test {
 protected:
  // Dir_ is set only once the build script has succeeded, so an empty Dir_ covers both absent
  // tools and a failed build. The process id in the directory name keeps runs at the same time
  // apart.
  static void SetUpTestSuite() {
    if (Shell("command -v mcs") != 0 || Shell("command -v mono") != 0) return;
    fs::path dir = fs::temp_directory_path() / ("nrbf-peer-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    if (Shell("'" + (FixtureDir() / "build.sh").string() + "' '" + dir.string() + "'") == 0) Dir_ = dir;
  }
  static void TearDownTestSuite() {
    if (!Dir_.empty()) fs::remove_all(Dir_);
  }
  // Skips instead of failing, so machines without Mono still pass on the committed fixtures.
  void SetUp() override {
    if (Dir_.empty()) GTEST_SKIP() << "mcs or mono not installed";
  }
  static std::string Mono(const std::string& args) { return "mono '" + (Dir_ / "Program.exe").string() + "' " + args; }
  static inline fs::path Dir_;
};

}  // namespace

TEST(NrbfFixtures, ReadsWhatMonoWrote) {
  std::string error;
  auto table = nrbf::Read<nrbftest::ItemTable>(Load(FixtureDir() / "table.bin"), &error);
  ASSERT_TRUE(table) << error;
  EXPECT_EQ(*table, nrbftest::BuildTable());
  auto prims = nrbf::Read<nrbftest::AllPrimitives>(Load(FixtureDir() / "primitives.bin"), &error);
  ASSERT_TRUE(prims) << error;
  EXPECT_EQ(*prims, nrbftest::BuildPrimitives());
}

TEST(NrbfFixtures, JsonViewOfMonoStreamKeepsOnlyListItems) {
  // Mono's lists carry spare capacity after their _size items.
  nrbf::Graph g;
  std::string error;
  ASSERT_TRUE(nrbf::Parse(Load(FixtureDir() / "table.bin"), g, &error)) << error;
  EXPECT_EQ(nrbf::RootClassName(g), "NrbfTest.Defs.ItemTable");
  nlohmann::json j;
  ASSERT_TRUE(nrbf::ToJson(g, j, &error)) << error;
  // 14 is the list's item count; taking the whole backing array would add its spare null slots to
  // the end.
  ASSERT_EQ(j["Data"].size(), 14u);
  EXPECT_TRUE(j["Data"][12].is_null());
  EXPECT_EQ(j["Data"][13], j["Data"][0]);
  // An enumeration appears in the view as its underlying number, not as a name.
  EXPECT_EQ(j["Data"][3]["Kind"], 1000);
  EXPECT_EQ(j["Data"][3]["Tags"].size(), 4u);
  EXPECT_EQ(j["Data"][0]["UID"], "item0");
}

TEST(NrbfFixtures, MonoStreamTruncatedAnywhereIsAnError) {
  auto bytes = Load(FixtureDir() / "primitives.bin");
  // An empty load would make the loop below run zero times and pass without testing anything.
  ASSERT_FALSE(bytes.empty());
  // n stops one short of the full size, so each cut is a proper prefix, starting with no bytes at
  // all.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + n);
    EXPECT_FALSE(nrbf::Read<nrbftest::AllPrimitives>(cut)) << n;
  }
}

TEST_F(MonoPeer, MonoReadsWhatWeWrite) {
  fs::path table = Dir_ / "ours-table.bin";
  fs::path prims = Dir_ / "ours-primitives.bin";
  std::vector<std::uint8_t> bytes;
  // Both writes use the same vector, so the second has to replace the first stream, not append to
  // it.
  ASSERT_TRUE(nrbf::Write(nrbftest::BuildTable(), bytes));
  Save(table, bytes);
  ASSERT_TRUE(nrbf::Write(nrbftest::BuildPrimitives(), bytes));
  Save(prims, bytes);
  // The peer compares the file with objects it builds itself and answers by exit status. These
  // calls bypass Shell, so whatever it prints about a mismatch stays visible.
  EXPECT_EQ(std::system((Mono("check table '" + table.string() + "'")).c_str()), 0);
  EXPECT_EQ(std::system((Mono("check primitives '" + prims.string() + "'")).c_str()), 0);
}

TEST_F(MonoPeer, WeReadWhatThisMonoWrites) {
  fs::path out = Dir_ / "fresh";
  fs::create_directories(out);
  // The peer must finish before the loads below, which would otherwise get empty vectors.
  ASSERT_EQ(Shell(Mono("write '" + out.string() + "'")), 0);
  auto table = nrbf::Read<nrbftest::ItemTable>(Load(out / "table.bin"));
  ASSERT_TRUE(table);
  EXPECT_EQ(*table, nrbftest::BuildTable());
  auto prims = nrbf::Read<nrbftest::AllPrimitives>(Load(out / "primitives.bin"));
  ASSERT_TRUE(prims);
  EXPECT_EQ(*prims, nrbftest::BuildPrimitives());
}
