/*
 * Reads files whole, and writes them through a temporary sibling that is renamed into place. The
 * token secret is loaded or made on top of these two helpers. A failed read or write is reported
 * in the return value, and a failed write removes its temporary file.
 */
#include "tools/server/Files.h"

#include "tools/server/ServerLog.h"
#include "tools/server/Crypto.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace gameserver {

bool EnsurePrivateDir(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return true;
  // Missing parents are made with the default permissions; 0700 applies to the last folder alone,
  // and a folder that already exists keeps its mode.
  const auto parent = std::filesystem::path(path).parent_path();
  if (!parent.empty() && !std::filesystem::exists(parent, ec)) std::filesystem::create_directories(parent, ec);
  // EEXIST is tolerated because something else may have just made the folder; the check below
  // still refuses a plain file of that name.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return std::filesystem::is_directory(path, ec);
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return out.str();
}

bool WriteFileAtomic(const std::string& path, const std::string& data, unsigned mode) {
  const std::string temp = path + ".tmp";
  ::unlink(temp.c_str());
  // O_EXCL fails on an existing name, so a leftover from an interrupted run has to be unlinked
  // first.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return false;
  ::fchmod(fd, mode);  // the umask may have taken bits away; never adds any beyond `mode`
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      ::unlink(temp.c_str());
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  const bool bSynced = ::fsync(fd) == 0;
  ::close(fd);
  if (!bSynced || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

std::string LoadOrCreateTokenSecret(const std::string& dataDir) {
  constexpr std::size_t kSize = 32;
  const std::string path = dataDir + "/token.secret";
  if (auto existing = ReadWholeFile(path)) {
    if (existing->size() == kSize) return *existing;
    ServerLog::Warning("Token secret has the wrong size; making a new one: " + path);
  }
  std::string secret = RandomBytes(kSize);
  if (!WriteFileAtomic(path, secret, 0600)) {
    ServerLog::Error("Cannot write the token secret: " + path);
    return {};
  }
  return secret;
}

}  // namespace gameserver
