#pragma once
// The config folder served to clients: every NAME.bytes in it is config
// NAME; the localisation table of language CODE is the config "Locale_CODE".
// Files are read on each request, so content can be replaced while the
// server runs.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gameserver {

// A name that is a plain file name: letters, digits, '_', '-' and '.',
// not starting with '.', at most 128 characters. No separators, no "..".
bool IsPlainName(std::string_view name);

struct ConfigEntry {
  std::string Name;
  std::string Md5;  // lower-case hexadecimal of the file's bytes
};

class ContentFolder {
 public:
  explicit ContentFolder(std::string dir) : Dir_(std::move(dir)) {}

  // Every config, sorted by name; empty when the folder is missing.
  std::vector<ConfigEntry> List() const;
  // The bytes of one config; none for a name that is not plain or not there.
  std::optional<std::string> Read(std::string_view name) const;

 private:
  std::string Dir_;
};

}  // namespace gameserver
