/*
 * Builds packs from a small source tree in a temporary folder and checks what comes out. The
 * fixture writes the tree anew for each test; the tests then call BuildPacks directly or run the
 * tool as a separate process. A good tree must give one pack per bundle, a manifest and a pins
 * source that agree on digests and sizes. A bad file must stop the build with an exact message,
 * and the tool's exit status must show whether it succeeded.
 */
#include "tools/packtool/PackBuilder.h"

#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

namespace packtool {
namespace {

namespace fs = std::filesystem;

class PackToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name and process id keep tests that run at the same time in separate folders.
    Root = fs::temp_directory_path() /
           ("packtool_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + std::to_string(::getpid()));
    // Clears what an earlier run left behind. It also lets a test call SetUp again to get back to
    // the starting tree.
    fs::remove_all(Root);
    Put("src/general/sprites/T_Coin.svg", "<svg/>");
    Put("src/general/templates/BP_Hero.json", R"({"Objects":[{"Name":"BP_Hero"}]})");
    Put("src/general/.gitkeep", "");
    Put("src/vfx/sounds/Pop.wav", "RIFF");
  }
  void TearDown() override { fs::remove_all(Root); }
  // Makes the parent folders first, since a stream doesn't create them. Binary mode keeps the
  // bytes as given, and the temporary stream closes at the end of the statement, so the file can
  // be read right away.
  void Put(const std::string& rel, const std::string& text) {
    fs::create_directories((Root / rel).parent_path());
    std::ofstream(Root / rel, std::ios::binary) << text;
  }
  // A file that can't be opened reads as an empty string.
  std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path Root;
};

TEST_F(PackToolTest, BuildsOnePackPerBundleAndAManifestOfTheirDigests) {
  std::vector<FBuiltPack> built;
  std::string error;
  ASSERT_TRUE(BuildPacks(Root / "src", {"general", "vfx"}, Root / "out", built, error)) << error;
  ASSERT_EQ(built.size(), 2u);

  const std::string bytes = Read(Root / "out" / "general.pack");
  auto pack = engine::Pack::Parse(bytes);
  ASSERT_TRUE(pack);
  // The names are relative to the bundle folder and in sorted order. The .gitkeep file that SetUp
  // put in the bundle is left out without an error.
  EXPECT_EQ(pack->Names(), (std::vector<std::string>{"sprites/T_Coin.svg", "templates/BP_Hero.json"}));
  // The digest and the size describe the pack file exactly as it lies on disk.
  EXPECT_EQ(built[0].Sha256, engine::Sha256Hex(bytes));
  EXPECT_EQ(built[0].Size, bytes.size());

  auto manifest = nlohmann::json::parse(Read(Root / "out" / "manifest.json"));
  // The manifest lists the bundles in the order they were passed to BuildPacks.
  EXPECT_EQ(manifest["Packs"][0]["Name"], "general");
  EXPECT_EQ(manifest["Packs"][0]["Sha256"], built[0].Sha256);
  EXPECT_EQ(manifest["Packs"][1]["Name"], "vfx");

  const std::string pins = PinsSource(built, "/b/content/packs");
  EXPECT_NE(pins.find("{\"general\", \"" + built[0].Sha256 + "\", " + std::to_string(built[0].Size) + "u}"),
            std::string::npos);
  EXPECT_NE(pins.find("\"/b/content/packs\""), std::string::npos);

  // The same content gives the same packs.
  std::vector<FBuiltPack> again;
  // Writes to a second folder, so the equal digest comes from a fresh build and not from the first
  // one's output.
  ASSERT_TRUE(BuildPacks(Root / "src", {"general", "vfx"}, Root / "out2", again, error));
  EXPECT_EQ(again[0].Sha256, built[0].Sha256);
}

TEST_F(PackToolTest, RefusesAnythingButWellFormedData) {
  struct Case {
    const char* File;
    const char* Text;
    const char* Error;
  } cases[] = {
      {"src/general/tools/run.sh", "#!/bin/sh", "bundle general: tools/run.sh: not a data file (.json, .svg, .png, .wav, .ogg, .txt)"},
      {"src/general/lib.so", "ELF", "bundle general: lib.so: not a data file (.json, .svg, .png, .wav, .ogg, .txt)"},
      {"src/general/templates/Bad.json", "{", "bundle general: templates/Bad.json: not valid JSON"},
      {"src/general/templates/Two.json", R"({"Objects":[{},{}]})",
       "bundle general: templates/Two.json: a template holds exactly one root object in \"Objects\""},
      {"src/general/other/T_Coin.png", "PNG",
       "bundle general: sprites/T_Coin.svg: asset name \"T_Coin\" already used by other/T_Coin.png"},
      {"src/general/bad name.svg", "<svg/>",
       "bundle general: bad name.svg: not a plain entry name (letters, digits, '_', '-', '.', '/')"},
  };
  for (const Case& c : cases) {
    // Restores the tree for each row. Without this the bad file of an earlier row would still be
    // there and could be the one reported.
    SetUp();
    Put(c.File, c.Text);
    std::vector<FBuiltPack> built;
    std::string error;
    EXPECT_FALSE(BuildPacks(Root / "src", {"general"}, Root / "out", built, error)) << c.File;
    // The whole message is compared, unlike a search for a fragment, so a change in wording has to
    // be made here too.
    EXPECT_EQ(error, c.Error);
  }
  std::vector<FBuiltPack> built;
  std::string error;
  EXPECT_FALSE(BuildPacks(Root / "src", {"hats"}, Root / "out", built, error));
  EXPECT_EQ(error, "bundle hats: " + (Root / "src" / "hats").string() + ": no such bundle folder");
  // The path src/../src leads back to an existing folder, so a missing folder can't be the reason
  // for the refusal. The message isn't checked.
  EXPECT_FALSE(BuildPacks(Root / "src", {"../src"}, Root / "out", built, error));
}

TEST_F(PackToolTest, CommandLineBuildsAndLists) {
  const std::string exe = PACKTOOL_EXE;
  // The tool takes the source folder, the output folder, the pins file and then the bundle names,
  // in that order.
  const std::string build = exe + " build " + (Root / "src").string() + " " + (Root / "out").string() + " " +
                            (Root / "pins.cpp").string() + " general vfx";
  ASSERT_EQ(std::system(build.c_str()), 0);
  EXPECT_TRUE(fs::exists(Root / "out" / "vfx.pack"));
  EXPECT_NE(Read(Root / "pins.cpp").find("BuiltPackPins"), std::string::npos);
  const std::string list = exe + " list " + (Root / "out" / "general.pack").string() + " > " +
                           (Root / "list.txt").string();
  ASSERT_EQ(std::system(list.c_str()), 0);
  // The number before the name is the entry's size: "<svg/>" is 6 bytes.
  EXPECT_NE(Read(Root / "list.txt").find("6 sprites/T_Coin.svg"), std::string::npos);
  // A broken pack is refused.
  Put("broken.pack", "APAK");
  // The file holds only four bytes, too few to be a pack. The tool has to report this through its
  // exit status, and its error text is thrown away to keep the test output short.
  const std::string bad = exe + " list " + (Root / "broken.pack").string() + " 2>/dev/null";
  EXPECT_NE(std::system(bad.c_str()), 0);
  // Running the tool with no arguments must count as a failure as well.
  EXPECT_NE(std::system((exe + " 2>/dev/null").c_str()), 0);
}

}  // namespace
}  // namespace packtool
