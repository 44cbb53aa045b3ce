/*
 * Checks the command-line parser through tables of argument lists: what each valid line sets, the
 * exact error text of each bad one, the free-match options and the early stop at help. Each case
 * calls ParseOptions on its own list, without the program name, so no case depends on another.
 */
#include <gtest/gtest.h>

#include "app/Options.h"

namespace game::app {
namespace {

TEST(Options, ValidCommandLines) {
  struct Case {
    std::vector<std::string> Args;
    bool bHeadless;
    long Frames;
    std::string Scene;
    std::optional<uint64_t> Seed;
    std::string DataDir;
  };
  // Frames is -1 when not given, which keeps it apart from an explicit 0. Seed is likewise empty
  // rather than 0, and 18446744073709551615 is the largest 64-bit value, so it must still be
  // accepted. A value may follow its option as the next argument or after an equals sign, and a
  // space inside it is kept.
  const Case cases[] = {
      {{}, false, -1, "Loading", std::nullopt, ""},
      {{"--headless", "--frames", "600"}, true, 600, "Loading", std::nullopt, ""},
      {{"--frames=0", "--scene", "Lobby"}, false, 0, "Lobby", std::nullopt, ""},
      {{"--seed", "18446744073709551615", "--data-dir", "/tmp/x y"}, false, -1, "Loading", UINT64_MAX, "/tmp/x y"},
      {{"--scene=Map_1", "--seed=7", "--headless"}, true, -1, "Map_1", 7, ""},
  };
  for (const Case& c : cases) {
    const ParsedOptions p = ParseOptions(c.Args);
    // A failed parse ends the whole test here, since the fields compared below would mean nothing.
    ASSERT_TRUE(p.Ok()) << p.Error;
    EXPECT_EQ(p.Options.bHeadless, c.bHeadless);
    EXPECT_EQ(p.Options.Frames, c.Frames);
    EXPECT_EQ(p.Options.Scene, c.Scene);
    EXPECT_EQ(p.Options.Seed, c.Seed);
    EXPECT_EQ(p.Options.DataDir, c.DataDir);
    EXPECT_FALSE(p.Options.bHelp);
  }
}

TEST(Options, ErrorsNameTheOffendingArgument) {
  struct Case {
    std::vector<std::string> Args;
    std::string Error;
  };
  // Numbers must be used up to their last character, so 12x fails although it starts with 12, and
  // the second large seed is one past the 64-bit maximum. Naming Loading, the default scene, does
  // not count as choosing a map for --heroes. The hero counts 0, 1 and 100 fail while 2 and 99
  // pass in the next test, which pins both ends of the range.
  const Case cases[] = {
      {{"--fast"}, "Unknown option: --fast"},
      {{"level1"}, "Unknown option: level1"},
      {{"--frames"}, "Missing value for --frames"},
      {{"--frames", "ten"}, "Invalid value for --frames: ten"},
      {{"--frames", "-5"}, "Invalid value for --frames: -5"},
      {{"--frames", "12x"}, "Invalid value for --frames: 12x"},
      {{"--seed", "-1"}, "Invalid value for --seed: -1"},
      {{"--seed", "18446744073709551616"}, "Invalid value for --seed: 18446744073709551616"},
      {{"--scene="}, "Empty value for --scene"},
      {{"--headless=yes"}, "Option --headless takes no value"},
      {{"--screenshot", "a.png"}, "--screenshot needs --frames"},
      {{"--heroes", "4"}, "--heroes needs --scene MAP"},
      {{"--autoplay", "--heroes", "4"}, "--heroes needs --scene MAP"},
      {{"--scene", "Loading", "--heroes", "4"}, "--heroes needs --scene MAP"},
      {{"--scene", "Map_Snow", "--heroes", "0"}, "Invalid value for --heroes: 0"},
      {{"--autoplay", "--scene", "Map_Snow", "--heroes", "1"}, "Invalid value for --heroes: 1"},
      {{"--autoplay", "--scene", "Map_Snow", "--heroes", "100"}, "Invalid value for --heroes: 100"},
      {{"--autoplay=1"}, "Option --autoplay takes no value"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseOptions(c.Args).Error, c.Error);
}

TEST(Options, FreeMatchWithOrWithoutAutoplay) {
  struct Case {
    std::vector<std::string> Args;
    bool bAutoplay;
    int Heroes;
  };
  // Heroes stays 0 when the option is absent; 0 cannot be asked for, so it is free to mean not
  // given.
  const Case cases[] = {
      {{"--headless", "--autoplay", "--scene", "Map_Snow", "--heroes=99"}, true, 99},
      {{"--scene", "Map_Snow", "--heroes", "2"}, false, 2},
      {{"--heroes=5", "--scene=Map_Snow"}, false, 5},  // order does not matter
      {{"--scene", "Map_Snow"}, false, 0},
  };
  for (const Case& c : cases) {
    const ParsedOptions p = ParseOptions(c.Args);
    ASSERT_TRUE(p.Ok()) << p.Error;
    EXPECT_EQ(p.Options.bAutoplay, c.bAutoplay);
    EXPECT_EQ(p.Options.Scene, "Map_Snow");
    EXPECT_EQ(p.Options.Heroes, c.Heroes);
  }
  EXPECT_FALSE(ParseOptions({}).Options.bAutoplay);
}

// Parsing ends at --help: the unknown --bogus after it raises no error, though an unknown option
// alone would.
TEST(Options, HelpStopsParsing) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                               std::vector<std::string>{"--headless", "--help", "--bogus"}}) {
    const ParsedOptions p = ParseOptions(args);
    EXPECT_TRUE(p.Ok());
    EXPECT_TRUE(p.Options.bHelp);
  }
  // The usage text is searched for a few options only, so its wording can change freely around
  // them.
  for (const char* option : {"--frames N", "--autoplay", "--heroes N"})
    EXPECT_NE(std::string(UsageText()).find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace game::app
