/*
 * Finds built-in resources by name and reads or replaces whole files on disk, turning failures
 * into empty or false results instead of exceptions. A resource request goes from a name check
 * through the folder list to the first regular file that fits, which is then read by the same
 * routine that serves plain files. Saving checks the file name, makes the folder and hands the
 * bytes to a write that swaps the finished file into place. The one piece of state kept between
 * calls is the list of override folders; the default list is worked out afresh on each request.
 */
#include "game/framework/SaveLoadData.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace game {

namespace fs = std::filesystem;

namespace {

// The local static is built on first use, so code that runs during static initialisation can
// already set or read the folders.
std::vector<fs::path>& OverrideFolders() {
  static std::vector<fs::path> folders;
  return folders;
}

// The error_code overload keeps is_directory from throwing; a path that cannot be examined counts
// as no folder.
bool IsFolder(const fs::path& p) {
  std::error_code ec;
  return !p.empty() && fs::is_directory(p, ec);
}

bool IsSafeName(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  // Whole path parts are compared, so "a..b" passes while "a/../b" is refused.
  for (const auto& part : fs::path(name))
    if (part == "..") return false;
  return name.find('\0') == std::string_view::npos;
}

// A file name of its own: config names come from the server, so a name must
// not reach another folder.
bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace

std::string SaveLoadData::FindContentFolder() {
  if (const char* env = std::getenv("GAME_CONTENT_DIR"); env && IsFolder(env)) return env;
#ifdef GAME_SOURCE_CONTENT_DIR
  if (IsFolder(GAME_SOURCE_CONTENT_DIR)) return GAME_SOURCE_CONTENT_DIR;
#endif
  std::error_code ec;
  const auto exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // For an executable /opt/game/bin/run this tries /opt/game/bin/content, then
    // /opt/game/content.
    for (const auto& candidate : {exe.parent_path() / "content", exe.parent_path().parent_path() / "content"})
      if (IsFolder(candidate)) return candidate.string();
  }
  return {};
}

void SaveLoadData::SetResourceFolders(std::vector<fs::path> folders) { OverrideFolders() = std::move(folders); }

std::vector<fs::path> SaveLoadData::ResourceFolders() {
  if (!OverrideFolders().empty()) return OverrideFolders();
  std::vector<fs::path> folders;
  std::string content = FindContentFolder();
  if (!content.empty()) folders.push_back(fs::path(content) / "resources");
#ifdef GAME_BUILT_CONFIGS_DIR
  // In the build tree the binary configs are made next to the sources, not in them.
  std::error_code ec;
  if (fs::is_directory(GAME_BUILT_CONFIGS_DIR, ec)) folders.emplace_back(GAME_BUILT_CONFIGS_DIR);
#endif
  return folders;
}

fs::path SaveLoadData::LocateResource(std::string_view name) {
  if (!IsSafeName(name)) return {};
  for (const auto& folder : ResourceFolders()) {
    // All endings are tried in one folder before the next folder is looked at, so "a.bytes" in the
    // first folder wins over an exact "a" in the second.
    for (std::string_view ext : {"", ".json", ".txt", ".bytes"}) {
      fs::path p = folder / (std::string(name) + std::string(ext));
      std::error_code ec;
      if (fs::is_regular_file(p, ec)) return p;
    }
  }
  return {};
}

std::optional<SaveLoadData::Bytes> SaveLoadData::ReadWholeFile(const fs::path& file) {
  std::error_code ec;
  // A missing file is an ordinary answer and is not logged. A file of zero bytes gives an empty
  // vector, which callers must tell apart from none.
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    engine::Log::Error(std::string(kReadFailed) + file.string());
    return std::nullopt;
  }
  // The extra parentheses around the first iterator keep this line from being parsed as a function
  // declaration.
  Bytes out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    engine::Log::Error(std::string(kReadFailed) + file.string());
    return std::nullopt;
  }
  return out;
}

bool SaveLoadData::WriteWholeFile(const fs::path& file, std::span<const std::uint8_t> data) {
  // The temporary file sits in the target's own folder, so the rename stays within one file
  // system; the process id keeps two processes from writing the same temporary.
  const fs::path tmp = file.string() + ".tmp" + std::to_string(::getpid());
  // Written beside, flushed to the disk, then renamed over: after a crash
  // the file holds either the old bytes or the new ones, never a torn or
  // empty file that would stop the next start.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  bool ok = fd >= 0;
  for (std::size_t written = 0; ok && written < data.size();) {
    // One write may take only part of the data: of 10 bytes it may accept 6, and the next round
    // then offers the last 4. A call interrupted by a signal is simply repeated.
    const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) written += static_cast<std::size_t>(n);
  }
  if (ok) ok = ::fsync(fd) == 0;
  // Closing can still report a failed write, so its result counts before the old file is replaced.
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  std::error_code ec;
  if (!ok) {
    fs::remove(tmp, ec);
    engine::Log::Error(std::string(kWriteFailed) + file.string());
    return false;
  }
  fs::rename(tmp, file, ec);
  if (ec) {
    fs::remove(tmp, ec);
    engine::Log::Error(std::string(kWriteFailed) + file.string());
    return false;
  }
  // The rename itself lasts once the folder is on the disk too.
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  // A failure to open or sync the folder does not change the result, since the new file is already
  // in place.
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool SaveLoadData::SaveBytesToFile(std::string_view Name, std::string_view Path, std::span<const std::uint8_t> Data,
                                   std::string_view PostFix) {
  // The joined name is tested, so a '/' hidden in PostFix is caught as well.
  if (!IsPlainFileName(std::string(Name) + std::string(PostFix))) {
    engine::Log::Error(std::string(kBadName) + std::string(Name));
    return false;
  }
  std::error_code ec;
  if (!Path.empty()) fs::create_directories(fs::path(Path), ec);
  // The error code is tested rather than the returned bool, because create_directories also
  // returns false when the folder already exists.
  if (ec) {
    engine::Log::Error(std::string(kWriteFailed) + std::string(Path));
    return false;
  }
  return WriteWholeFile(std::string(Path) + std::string(Name) + std::string(PostFix), Data);
}

std::optional<SaveLoadData::Bytes> SaveLoadData::LoadBytesFromFile(std::string_view Name, std::string_view Path,
                                                                   std::string_view PostFix) {
  if (!IsPlainFileName(std::string(Name) + std::string(PostFix))) {
    engine::Log::Error(std::string(kBadName) + std::string(Name));
    return std::nullopt;
  }
  return ReadWholeFile(std::string(Path) + std::string(Name) + std::string(PostFix));
}

std::optional<SaveLoadData::Bytes> SaveLoadData::LoadBytesFromResourcesData(std::string_view fileName) {
  fs::path p = LocateResource(fileName);
  if (p.empty()) return std::nullopt;
  return ReadWholeFile(p);
}

std::optional<std::string> SaveLoadData::LoadTextFileFromRes(std::string_view FileName) {
  auto bytes = LoadBytesFromResourcesData(FileName);
  if (!bytes) return std::nullopt;
  std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  // A UTF-8 byte-order mark is not part of the text.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // The view points into `bytes`, which ends with this call, so the text is copied out.
  return std::string(text);
}

std::vector<fs::path> SaveLoadData::MatchingFiles(std::string_view path, std::string_view pattern) {
  std::vector<fs::path> out;
  std::error_code ec;
  fs::directory_iterator it(fs::path(path), ec);
  if (ec) return out;
  const std::string pat(pattern);
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::error_code fe;
    if (!it->is_regular_file(fe)) continue;
    const std::string name = it->path().filename().string();
    // FNM_PERIOD makes a leading dot match only a literal dot, so "*" skips ".hidden". The pattern
    // sees the bare file name, and sub-folders are not entered.
    if (fnmatch(pat.c_str(), name.c_str(), FNM_PERIOD) == 0) out.push_back(it->path());
  }
  // Directory order is unspecified; sorting makes it repeatable. The order is textual, so "a10"
  // comes before "a2".
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace game
