/*
 * Runs two name functions over tables of input and expected result. ValidUserName either returns
 * the trimmed name or refuses it with nullopt, while BotNameFromLeaderboard drops what it cannot
 * keep and refuses only when too little is left. The second test passes its results back through
 * ValidUserName, so both functions must agree on what a name is.
 */
#include "game/data/UserName.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace game;

namespace {

// Three code points of two, three and four bytes each: a length in code
// points, not bytes.
const std::string kWide = "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80";  // é, 日, 😀

}  // namespace

TEST(UserName, OwnNameRules) {
  struct Case {
    const char* what;
    std::string text;
    std::optional<std::string> want;
  };
  // The limits of 3 and 15 code points apply after trimming, so "  Al  " is refused although it is
  // six characters long. The NUL row gives its length of 9 because a string built from the bare
  // literal would end at "Ace" and pass.
  const Case cases[] = {
      {"plain", "Ace", "Ace"},
      {"trimmed both ends", "  Ace Pilot \t\n", "Ace Pilot"},
      {"wide characters count once", kWide, kWide},
      {"fifteen", std::string(15, 'x'), std::string(15, 'x')},
      {"non-breaking spaces trimmed", "\xC2\xA0" "Bob\xE3\x80\x80", "Bob"},
      {"two", "Al", std::nullopt},
      {"two after trimming", "  Al  ", std::nullopt},
      {"sixteen", std::string(16, 'x'), std::nullopt},
      {"empty", "", std::nullopt},
      {"only spaces", "     ", std::nullopt},
      {"inner newline", "Ace\nPilot", std::nullopt},
      {"inner tab", "Ace\tPilot", std::nullopt},
      {"NUL", std::string("Ace\0Pilot", 9), std::nullopt},
      {"DEL", "Ace\x7FPilot", std::nullopt},
      {"C1 control", "Ace\xC2\x85Pilot", std::nullopt},
      {"direction override", "Ace\xE2\x80\xAEtoliP", std::nullopt},
      {"broken UTF-8", "Ace\xFFPilot", std::nullopt},
      {"overlong slash", "Ace\xC0\xAFPilot", std::nullopt},
      {"cut-off sequence", "Ace\xE6\x97", std::nullopt},
      {"surrogate", "Ace\xED\xA0\x80", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ValidUserName(c.text), c.want) << c.what;
}

TEST(UserName, LeaderboardNamesBecomePlainText) {
  struct Case {
    const char* what;
    std::string text;
    std::optional<std::string> want;
  };
  // Some literals are split because a hex escape takes every hex digit after it: "\x1be" would be
  // one escape, not ESC and "e". In the cutting row the first fifteen characters are "Fourteen
  // chars" plus a space, and trimming the space leaves fourteen.
  const Case cases[] = {
      {"plain", "Pilot", "Pilot"},
      {"markup brackets dropped", "<b>Ace</b>", "bAce/b"},
      {"format braces and square brackets dropped", "{0}[Clan]Zed", "0ClanZed"},
      {"controls dropped", "Z\x1b" "e\x07" "d\r\n", "Zed"},
      {"broken bytes dropped", "Z\xFF" "ed", "Zed"},
      {"cut to fifteen, then trimmed", "Fourteen chars and more", "Fourteen chars"},
      {"cut counts code points", kWide + kWide + kWide + kWide + kWide + kWide, kWide + kWide + kWide + kWide + kWide},
      {"too little left", "<a>", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(BotNameFromLeaderboard(c.text), c.want) << c.what;
  // Whatever comes in, what goes out is itself a valid name.
  for (const auto& c : cases) {
    // Rows that end in nullopt have no name to test. For the others the name must come back
    // unchanged, not just be accepted.
    if (auto name = BotNameFromLeaderboard(c.text)) {
      EXPECT_EQ(ValidUserName(*name), name) << c.what;
    }
  }
}
