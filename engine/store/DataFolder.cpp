/*
 * Works out the folder for the game's state from the caller, the environment or the password
 * database, and creates it. ResolveDataFolder only builds a path and touches no folder;
 * MakeUserFolder does the creating, so it has to run before files are placed there.
 */
#include "engine/store/DataFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
  return {};
}

std::string JoinPath(std::string base, std::string_view leaf) {
  if (base.empty() || base.back() != '/') base += '/';
  base += leaf;
  return base;
}

}  // namespace

std::string ResolveDataFolder(std::string_view appName, std::string_view overrideDir) {
  if (!overrideDir.empty()) return std::string(overrideDir);
  // The XDG rules ignore a relative XDG_DATA_HOME.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return JoinPath(xdg, appName);
  const std::string home = HomeFolder();
  // Without this stop, JoinPath would turn the empty home into "/.local/share" at the root.
  if (home.empty()) return {};
  return JoinPath(JoinPath(home, ".local/share"), appName);
}

bool MakeUserFolder(const std::string& path, std::string* error) {
  if (path.empty()) {
    if (error) *error = "empty path";
    return false;
  }
  // Walk the path from the root and create each missing component.
  std::string::size_type pos = 0;
  while (pos != std::string::npos) {
    // For "/a/b" the parts are "/a" and then, once find gives npos, the whole "/a/b".
    pos = path.find('/', pos + 1);
    const std::string part = path.substr(0, pos);
    if (part.empty() || part == "/") continue;
    if (::mkdir(part.c_str(), 0700) == 0) {
      // mkdir honours the umask; set the mode exactly.
      ::chmod(part.c_str(), 0700);
      continue;
    }
    // mkdir also gives EEXIST for a plain file, so stat decides; it follows links, so a link to a
    // folder passes.
    if (errno == EEXIST) {
      struct stat st {};
      if (::stat(part.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
      if (error) *error = part + " exists and is not a folder";
      return false;
    }
    if (error) *error = part + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace engine
