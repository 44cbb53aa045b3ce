/*
 * Probes candidate folders in turn through one non-throwing directory test and returns the first
 * that passes.
 */
#include "app/ContentFolder.h"

#include <cstdlib>
#include <filesystem>

namespace game::app {

namespace {
bool IsFolder(const std::filesystem::path& p) {
  // The error_code overload keeps a missing or unreadable path from throwing; it simply counts as
  // no folder.
  std::error_code ec;
  return !p.empty() && std::filesystem::is_directory(p, ec);
}
}  // namespace

std::string FindContentFolder() {
  if (const char* env = std::getenv("GAME_CONTENT_DIR"); env && IsFolder(env)) return env;
#ifdef GAME_SOURCE_CONTENT_DIR
  if (IsFolder(GAME_SOURCE_CONTENT_DIR)) return GAME_SOURCE_CONTENT_DIR;
#endif
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // For /opt/game/bin/game this tries /opt/game/bin/content, then /opt/game/content.
    for (const auto& candidate : {exe.parent_path() / "content", exe.parent_path().parent_path() / "content"})
      if (IsFolder(candidate)) return candidate.string();
  }
  return {};
}

}  // namespace game::app
