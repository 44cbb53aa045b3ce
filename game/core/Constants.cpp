/*
 * Holds the persistent data path and the config folders built from it on first request, and
 * converts language codes through the enum's name table.
 */
#include "game/core/Constants.h"

#include <optional>

namespace game::Constants {
namespace {

struct Paths {
  std::string Persistent = ".";
  // Empty means not computed since the last path change.
  std::optional<std::string> WithoutVersion;
  std::optional<std::string> Versioned;
};

Paths& State() {
  static Paths paths;
  return paths;
}

}  // namespace

void DirectoryPath::SetPersistentDataPath(std::string path) {
  Paths& p = State();
  p.Persistent = std::move(path);
  // Resetting destroys the cached strings, so references returned earlier by the two config path
  // functions must not be kept across this call.
  p.WithoutVersion.reset();
  p.Versioned.reset();
}

const std::string& DirectoryPath::PersistentDataPath() { return State().Persistent; }

const std::string& DirectoryPath::CONFIG_PATH_WO_VERSION() {
  Paths& p = State();
  if (!p.WithoutVersion) p.WithoutVersion = p.Persistent + "/Config/";
  return *p.WithoutVersion;
}

const std::string& DirectoryPath::CONFIG_PATH() {
  Paths& p = State();
  // With the default "." and version 21 this gives "./Config/v21/".
  if (!p.Versioned) p.Versioned = CONFIG_PATH_WO_VERSION() + "v" + std::to_string(CONFIG_VERSION) + "/";
  return *p.Versioned;
}

std::string LangCode(Lang lang) { return EnumToString(lang); }

bool LangFromCode(std::string_view code, Lang& out) { return EnumFromName(code, out); }

}  // namespace game::Constants
