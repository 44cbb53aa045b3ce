// The game executable.
#include <cstdio>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Startup.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const game::app::ParsedOptions parsed = game::app::ParseOptions(args);
  // Errors are tested before bHelp: "--bogus --help" prints the error to stderr and exits with 2,
  // while "--help" alone writes to stdout and exits with 0.
  if (!parsed.Ok()) {
    std::fprintf(stderr, "%s\n\n%s", parsed.Error.c_str(), game::app::UsageText());
    return 2;
  }
  if (parsed.Options.bHelp) {
    std::fputs(game::app::UsageText(), stdout);
    return 0;
  }
  return game::app::RunGame(parsed.Options);
}
