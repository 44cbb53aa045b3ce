/*
 * Lists and reads the NAME.bytes files that lie directly in one folder, going to the disk on every
 * call. List and Read apply the same plain-name test, so a listed name is one that Read accepts,
 * and a requested name cannot lead out of the folder.
 */
#include "tools/server/Content.h"

#include "tools/server/Crypto.h"
#include "tools/server/Files.h"

#include <algorithm>
#include <filesystem>

namespace gameserver {

namespace {
constexpr std::string_view kExtension = ".bytes";
}

bool IsPlainName(std::string_view name) {
  if (name.empty() || name.size() > 128 || name.front() == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
  });
}

std::vector<ConfigEntry> ContentFolder::List() const {
  std::vector<ConfigEntry> out;
  std::error_code ec;
  if (Dir_.empty()) return out;
  // Given an error code, opening a missing folder yields the end iterator instead of throwing, so
  // the list stays empty.
  for (const auto& entry : std::filesystem::directory_iterator(Dir_, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    const std::string file = entry.path().filename().string();
    // The strict size test drops a file called just ".bytes", whose config name would be empty.
    if (file.size() <= kExtension.size() || !file.ends_with(kExtension)) continue;
    const std::string name = file.substr(0, file.size() - kExtension.size());
    if (!IsPlainName(name)) continue;
    // A file that cannot be opened is left out; the rest of the list still stands.
    if (auto bytes = ReadWholeFile(entry.path().string())) out.push_back({name, Md5HexLower(*bytes)});
  }
  std::sort(out.begin(), out.end(), [](const ConfigEntry& a, const ConfigEntry& b) { return a.Name < b.Name; });
  return out;
}

std::optional<std::string> ContentFolder::Read(std::string_view name) const {
  if (Dir_.empty() || !IsPlainName(name)) return std::nullopt;
  const std::filesystem::path path = std::filesystem::path(Dir_) / (std::string(name) + std::string(kExtension));
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  return ReadWholeFile(path.string());
}

}  // namespace gameserver
