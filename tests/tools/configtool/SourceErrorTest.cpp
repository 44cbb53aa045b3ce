// A malformed source is refused with the file and the value it is about, so
// the build stops at the line to fix.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "tests/tools/server/TempDir.h"
#include "tools/configtool/ConfigKinds.h"

using namespace configtool;

// Each row is one source text that must fail to encode. The rows go through EncodeText in memory,
// so no file is needed, and the path given there is the same for every kind. That is why the
// Boost, General and Task rows also expect a message starting with Hero.json.
TEST(SourceErrors, TableOfBrokenInputs) {
  struct Case {
    const char* Kind;
    const char* Text;
    // A fragment of the message, not the whole of it. Some rows stop early, such as "expected a
    // number or one of", so they don't repeat the list of names that follows.
    const char* Expected;
  };
  // Paths in the messages count array elements from 0, so the third record is Data[2]. The range
  // row uses 3000000000, which fits an unsigned 32-bit integer but is above the signed limit of
  // 2147483647. The parse error at column 10 is the closing brace that comes straight after the
  // opening bracket at column 9.
  const Case cases[] = {
      {"Hero", R"({"Data":[{"UID":"a"},{"UID":"b"},{"UID":"c","Rarity":"rare"}]})",
       "Hero.json: Data[2].Rarity: unknown name \"rare\" (expected one of NONE, COMMON, UNCOMMON, RARE, EPIC, LEGENDARY, UNIQUE, OTHER)"},
      {"Hero", R"({"Data":[{"UID":"a","Rarity":{}}]})", "Hero.json: Data[0].Rarity: expected a number or one of"},
      {"Hero", R"({"Data":[{"UID":"a","Health":"120"}]})", "Hero.json: Data[0].Health: expected a number, found a text"},
      {"Hero", R"({"Data":[{"UID":"a","Helth":120}]})", "Hero.json: Data[0].Helth: unknown member of VelkarTypeDefs.Config.HeroInfo"},
      {"Hero", R"({"Data":[{"UID":7}]})", "Hero.json: Data[0].UID: expected a text, found a whole number"},
      {"Hero", R"({"Data":{"UID":"a"}})", "Hero.json: Data: expected an array, found an object"},
      {"Hero", R"({"Data":[{"UID":"a","Requirements":{"UnlockLevel":2.5}}]})",
       "Hero.json: Data[0].Requirements.UnlockLevel: expected a whole number, found 2.5"},
      {"Hero", R"({"Data":[{"UID":"a","Requirements":{"Cost":{"Amount":3000000000}}}]})",
       "Hero.json: Data[0].Requirements.Cost.Amount: number out of range: 3000000000"},
      {"Hero", R"({"Data":[{"UID":"a","Boosts":["x",null]}]})", "Hero.json: Data[0].Boosts[1]: expected a text, found null"},
      {"Hero", R"([1,2])", "Hero.json: expected an object, found an array"},
      {"Hero", R"({"Data":[})", "Hero.json: not valid JSON: parse error at line 1, column 10"},
      {"Hero", "", "Hero.json: not valid JSON"},
      {"Boost", R"({"Data":[{"UID":"b","bSkill":1}]})", "Hero.json: Data[0].bSkill: expected true or false, found a whole number"},
      {"Boost", R"({"Data":[{"UID":"b","FVals":[1,"x"]}]})", "Hero.json: Data[0].FVals[1]: expected a number, found a text"},
      {"General", R"({"LevelRateUsShowFirstTime":-1})", "Hero.json: LevelRateUsShowFirstTime: number out of range: -1"},
      {"General", R"({"Booleans":[true],"TapticSettings":{"TapticOn":"yes"}})",
       "Hero.json: TapticSettings.TapticOn: expected true or false, found a text"},
      {"Campaign", R"({"Campaigns":[{"Chapters":[{"Locations":[{"BType":"ROYALE"}]}]}]})",
       "Hero.json: Campaigns[0].Chapters[0].Locations[0].BType: unknown name \"ROYALE\""},
      {"Brawl", R"({"Reward":[{"Data":[{"Type":"GOLD"}]}]})", "Hero.json: Reward[0].Data[0].Type: unknown name \"GOLD\""},
      {"HatsCharactersTable", R"({"Data":{"A":{"CapHat01":{"P":{"x":0,"y":1,"w":0}}}}})",
       "Hero.json: Data.A.CapHat01.P.w: unknown member of Vector3"},
      {"Task", R"({"DailyMissions":[{"UID":"PLAY_GAMES","Levels":[{"Goal":{"I1":"2"}}]}]})",
       "Hero.json: DailyMissions[0].Levels[0].Goal.I1: expected a number, found a text"},
      {"Hero", R"({"HeroTable":{"COMMON":[{"UID":"a"}]}})", "Hero.json: cannot be written as MS-NRBF"},
  };
  for (const auto& c : cases) {
    const ConfigKind* kind = FindKind(c.Kind);
    // A kind that isn't found ends the whole test, since the next step dereferences it. The checks
    // below only record a failure, so one bad row doesn't hide the others.
    ASSERT_NE(kind, nullptr) << c.Kind;
    Bytes out;
    std::string error;
    EXPECT_FALSE(EncodeText(*kind, c.Text, "content/configs/Hero.json", out, error)) << c.Text;
    // A refused source must leave no partial bytes for a caller to write out.
    EXPECT_TRUE(out.empty());
    // rfind with position 0 matches only at the start, so this asks that the message begins with
    // the folder of the path that was passed in.
    EXPECT_EQ(error.rfind("content/configs/", 0), 0u) << error;
    EXPECT_NE(error.find(c.Expected), std::string::npos) << "input " << c.Text << "\ngave   " << error;
  }
}

// EPIC is the fifth name in the list the table above expects, so counting from 0 it is 4. Both
// spellings must give identical bytes, which makes decoding one of them enough.
TEST(SourceErrors, EnumerationsReadByNameOrNumberAndMissingMembersKeepDefaults) {
  const ConfigKind* kind = FindKind("Hero");
  Bytes byName, byNumber;
  std::string error;
  ASSERT_TRUE(EncodeText(*kind, R"({"Data":[{"UID":"a","Rarity":"EPIC"}]})", "x", byName, error)) << error;
  ASSERT_TRUE(EncodeText(*kind, R"({"Data":[{"UID":"a","Rarity":4}]})", "x", byNumber, error)) << error;
  EXPECT_EQ(byName, byNumber);
  Json decoded;
  std::string found;
  ASSERT_TRUE(DecodeBytes(byName, decoded, found, error)) << error;
  // Decoding prints the name, whichever way the source spelled the value.
  EXPECT_EQ(decoded["Data"][0]["Rarity"], "EPIC");
  EXPECT_EQ(decoded["Data"][0]["Requirements"], nullptr);  // left out: absent, as the record's default
}

TEST(SourceErrors, CommandLineFailsWithTheMessageAndWritesNothing) {
  gameserver::test::TempDir temp;  // a folder of this run's own: parallel runs never share a file
  ASSERT_FALSE(temp.Path().empty());
  const std::string dir = temp.Path();
  std::string src = dir + "/broken_hero.json";
  std::string out = dir + "/broken_hero.bytes";
  {
    // The inner block closes the stream, and so flushes the file, before the tool reads it. The
    // quoted "3" is a text and is looked up as a name, so it is refused although the number 3
    // would be in range.
    std::ofstream f(src);
    f << R"({"Data":[{"UID":"a"},{"UID":"b"},{"UID":"c","Rarity":"3"}]})";
  }
  std::string cmd = std::string("'") + CONFIGTOOL_EXE + "' encode Hero '" + src + "' '" + out + "' 2>'" + dir + "/err.txt'";
  int status = std::system(cmd.c_str());
  // system() returns a wait status, and the exit code in it has meaning only if the process ended
  // by itself.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream err(dir + "/err.txt");
  std::string text((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find(src + ": Data[2].Rarity: unknown name \"3\""), std::string::npos) << text;
  // A stream that can't open the path shows that the output file was never created.
  EXPECT_FALSE(std::ifstream(out).good());
}
