// Every config kind goes source -> our MS-NRBF writer -> our reader -> JSON
// and comes back equal to its source, member for member; the built files are
// exactly what encoding the sources gives; `configtool decode` prints the
// same JSON, finding the kind from the root class alone.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>

#include "engine/formats/Nrbf.h"
#include "game/framework/GeneralTypes.h"
#include "tests/tools/server/TempDir.h"
#include "tools/configtool/ConfigKinds.h"

using namespace configtool;

namespace {

Json ReadJsonFile(const std::string& path) {
  std::string error;
  auto bytes = ReadFileBytes(path, error);
  EXPECT_TRUE(bytes) << error;
  if (!bytes) return Json();
  return ParseSourceText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

struct ToolRun {
  int Code = -1;
  std::string Out;
};

ToolRun RunTool(const std::string& args) {
  ToolRun r;
  std::string cmd = std::string("'") + CONFIGTOOL_EXE + "' " + args + " 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  if (!pipe) return r;
  std::array<char, 4096> buf{};
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe.get())) > 0) r.Out.append(buf.data(), n);
  int status = pclose(pipe.release());
  r.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace

TEST(RoundTrip, EveryConfigKindSurvivesWriterReaderAndDecode) {
  for (const auto& name : BinaryConfigNames()) {
    SCOPED_TRACE(name);
    const ConfigKind* kind = FindKind(name);
    ASSERT_NE(kind, nullptr);
    std::string src = std::string(GAME_CONFIG_SOURCE_DIR) + "/" + name + ".json";
    Json source = ReadJsonFile(src);

    Bytes bytes;
    std::string error;
    ASSERT_TRUE(EncodeFile(*kind, src, bytes, error)) << error;

    // The stream names its root class and library as the game's C# classes name them.
    engine::nrbf::Graph graph;
    ASSERT_TRUE(engine::nrbf::Parse(bytes, graph, &error)) << error;
    EXPECT_EQ(engine::nrbf::RootClassName(graph), kind->RootClass);
    EXPECT_EQ(engine::nrbf::ShortLibraryName(graph.Root->Class->Library), "VelkarTypeDefs");

    Json decoded;
    std::string found;
    ASSERT_TRUE(DecodeBytes(bytes, decoded, found, error)) << error;
    EXPECT_EQ(found, name);
    EXPECT_EQ(decoded, source) << decoded.dump(1);

    // Encoding what decode printed gives the same bytes again.
    Bytes again;
    ASSERT_TRUE(EncodeText(*kind, decoded.dump(), name, again, error)) << error;
    EXPECT_EQ(again, bytes);

    auto built = ReadFileBytes(std::string(TEST_BUILT_CONFIGS_DIR) + "/" + name + ".bytes", error);
    ASSERT_TRUE(built) << error;
    EXPECT_EQ(*built, bytes) << "the built file is stale or was written differently";

    ToolRun run = RunTool("decode '" + std::string(TEST_BUILT_CONFIGS_DIR) + "/" + name + ".bytes'");
    ASSERT_EQ(run.Code, 0) << run.Out;
    EXPECT_EQ(ParseSourceText(run.Out), source);
  }
}

TEST(RoundTrip, TextResourcesEncodeToWhatTheGameReads) {
  for (const auto& name : TextResourceNames()) {
    SCOPED_TRACE(name);
    const ConfigKind* kind = FindKind(name);
    ASSERT_NE(kind, nullptr);
    std::string src = std::string(GAME_RESOURCE_DIR) + "/" + name + ".json";
    Bytes text;
    std::string error;
    ASSERT_TRUE(EncodeFile(*kind, src, text, error)) << error;
    // The shipped resource is already in the runtime binding's own form
    // (dictionaries compared without their key order).
    nlohmann::json shipped = nlohmann::json::parse(ReadJsonFile(src).dump());
    nlohmann::json encoded = nlohmann::json::parse(text.begin(), text.end());
    EXPECT_EQ(encoded, shipped);
  }
}

TEST(RoundTrip, UnknownRootClassDecodesAsGenericTree) {
  game::StrPair pair;
  pair.Str1 = "a";
  pair.Str2 = "b";
  Bytes bytes;
  ASSERT_TRUE(engine::nrbf::Write(pair, bytes));
  Json out;
  std::string kind, error;
  ASSERT_TRUE(DecodeBytes(bytes, out, kind, error)) << error;
  EXPECT_EQ(kind, "");
  EXPECT_EQ(out["Str1"], "a");
  EXPECT_EQ(out["$type"], "CommonTypes.GeneralTypes.StrPair");
}

TEST(RoundTrip, CommandLineEncodesAndRefusesBadUse) {
  gameserver::test::TempDir dir;  // a folder of this run's own: parallel runs never share a file
  ASSERT_FALSE(dir.Path().empty());
  std::string out = dir.Sub("ads.bytes");
  ToolRun ok = RunTool("encode Ads '" + std::string(GAME_CONFIG_SOURCE_DIR) + "/Ads.json' '" + out + "'");
  EXPECT_EQ(ok.Code, 0) << ok.Out;
  ToolRun decoded = RunTool("decode '" + out + "'");
  EXPECT_EQ(decoded.Code, 0);
  EXPECT_NE(decoded.Out.find("\"SecondsBetweenInterstitials\""), std::string::npos);

  EXPECT_EQ(RunTool("encode Nope a b").Code, 2);
  EXPECT_EQ(RunTool("frobnicate").Code, 2);
  ToolRun missing = RunTool("decode /nonexistent/x.bytes");
  EXPECT_EQ(missing.Code, 1);
  EXPECT_NE(missing.Out.find("/nonexistent/x.bytes: cannot be opened"), std::string::npos);
}
