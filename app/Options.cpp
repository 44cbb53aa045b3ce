/*
 * Turns the argument list into an AppOptions, or into an error text when something does not fit.
 * Each pass of the loop splits an inline value off a long option, then a chain of name tests
 * consumes it through one of two local helpers, flag or value, which report failure in the shared
 * result.Error. Checks that span two options wait until the loop is done, so those options may
 * come in either order.
 */
#include "app/Options.h"

#include <charconv>

namespace game::app {

namespace {
// The whole text has to be consumed: "10x" fails because ptr stops before end, and a number too
// large for T fails through ec. For an unsigned T a leading minus fails too.
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}
}  // namespace

const char* UsageText() {
  return "Usage: game [options]\n"
         "  --headless         no window: a null renderer and a fixed time step\n"
         "  --frames N         stop after N frames\n"
         "  --scene NAME       start in the named scene (default: Loading); a map boots as a\n"
         "                     start does and plays a free match there with your controls\n"
         "                     (W/A/S/D move, Space fires, Escape gives up)\n"
         "  --seed N           seed of the random source (same seed, same match)\n"
         "  --data-dir DIR     where the game keeps its state (default: the XDG data folder)\n"
         "  --screenshot FILE  save the last frame as PNG (needs --frames; headless draws offscreen)\n"
         "  --server KIND      game server: local (the stand-in whose data folder is DATA-DIR/server),\n"
         "                     development or release\n"
         "  --autoplay         the player's hero plays by itself (a medium bot's brain); at the\n"
         "                     match's end one line \"match: {...}\" on standard output and exit 0\n"
         "                     (--frames N stops it earlier, with result NONE); with --scene MAP\n"
         "                     it plays that free match instead of the start's own match\n"
         "  --heroes N         heroes of the free match on --scene MAP, the player included (2-99)\n"
         "  --help             list the options\n";
}

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions result;
  AppOptions& o = result.Options;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    if (name.rfind("--", 0) == 0) {
      // The split is at the first "=", so "--scene=a=b" gives the name "--scene" and the value
      // "a=b".
      if (const size_t eq = name.find('='); eq != std::string::npos) {
        inlineValue = name.substr(eq + 1);
        name.resize(eq);
      }
    }
    auto flag = [&]() {
      if (inlineValue) result.Error = "Option " + name + " takes no value";
      return result.Ok();
    };
    // Taking the next argument advances the loop's own i, so the following pass does not read the
    // value as an option. Empty text is refused in both forms, "--scene=" included.
    auto value = [&](std::string& out) {
      if (inlineValue) {
        out = *inlineValue;
      } else if (i + 1 < args.size()) {
        out = args[++i];
      } else {
        result.Error = "Missing value for " + name;
        return false;
      }
      if (out.empty()) {
        result.Error = "Empty value for " + name;
        return false;
      }
      return true;
    };
    std::string v;
    if (name == "--help" || name == "-h") {
      if (!flag()) return result;
      o.bHelp = true;
      // Returning here also skips the two checks after the loop, so "--screenshot a.png --help" is
      // still valid.
      return result;
    } else if (name == "--headless") {
      if (!flag()) return result;
      o.bHeadless = true;
    } else if (name == "--frames") {
      if (!value(v)) return result;
      if (!ParseNumber(v, o.Frames) || o.Frames < 0) {
        result.Error = "Invalid value for --frames: " + v;
        return result;
      }
    } else if (name == "--seed") {
      // Parsed into a plain integer first, because o.Seed is an optional that stays unset when no
      // seed is given.
      uint64_t seed = 0;
      if (!value(v)) return result;
      if (!ParseNumber(v, seed)) {
        result.Error = "Invalid value for --seed: " + v;
        return result;
      }
      o.Seed = seed;
    } else if (name == "--autoplay") {
      if (!flag()) return result;
      o.bAutoplay = true;
    } else if (name == "--heroes") {
      if (!value(v)) return result;
      if (!ParseNumber(v, o.Heroes) || o.Heroes < 2 || o.Heroes > 99) {
        result.Error = "Invalid value for --heroes: " + v;
        return result;
      }
    } else if (name == "--scene") {
      if (!value(o.Scene)) return result;
    } else if (name == "--data-dir") {
      if (!value(o.DataDir)) return result;
    } else if (name == "--screenshot") {
      if (!value(o.Screenshot)) return result;
    } else if (name == "--server") {
      if (!value(o.Server)) return result;
      if (o.Server != "local" && o.Server != "development" && o.Server != "release") {
        result.Error = "Invalid value for --server: " + o.Server;
        return result;
      }
    } else {
      result.Error = "Unknown option: " + args[i];
      return result;
    }
  }
  // Negative counts are refused in the loop, so Frames below 0 here means --frames was not given.
  if (!o.Screenshot.empty() && o.Frames < 0) result.Error = "--screenshot needs --frames";
  // Heroes is 0 unless the option was given. Naming the default scene explicitly counts as naming
  // none. When both checks fail, this message replaces the one above.
  if (o.Heroes > 0 && o.Scene == kDefaultScene) result.Error = "--heroes needs --scene MAP";
  return result;
}

}  // namespace game::app
