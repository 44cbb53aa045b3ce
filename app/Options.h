#pragma once
// The game executable's command line.
//
// Options take their value as the next argument or after "=" ("--frames 10"
// or "--frames=10"). An unknown option, a missing value or a value that is
// not a number where one is needed is an error: main prints it with the
// usage and exits with 2. "--help" wins over everything after it.
// --heroes needs --scene (it sizes the free match on that map).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game::app {

inline constexpr const char* kDefaultScene = "Loading";

struct AppOptions {
  bool bHeadless = false;
  long Frames = -1;           // below 0: until the window closes
  std::string Scene = kDefaultScene;
  std::optional<uint64_t> Seed;
  std::string DataDir;        // empty: the XDG data folder
  std::string Screenshot;     // PNG of the last frame; needs --frames
  std::string Server;         // --server: "local", "development" or "release"; empty: as the scene sets it
  // --scene MAP: a free match on MAP, of --heroes N heroes (0: drawn).
  // --autoplay: the player's hero plays by itself and the run ends with the
  // match's result line.
  bool bAutoplay = false;
  int Heroes = 0;
  bool bHelp = false;
};

struct ParsedOptions {
  AppOptions Options;
  std::string Error;  // empty when the command line is valid
  bool Ok() const { return Error.empty(); }
};

// `args` without the program name.
ParsedOptions ParseOptions(const std::vector<std::string>& args);
const char* UsageText();

}  // namespace game::app
