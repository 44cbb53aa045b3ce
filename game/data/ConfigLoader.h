#pragma once
// ConfigLoader: the bytes of the config files and their sync with the game
// server.
//
// Rules:
// - Bytes come from the in-memory cache, else the file CONFIG_PATH + name +
//   ".bytes" (the versioned folder), else the built-in resource of that name.
// - A sync asks the server for its list of {name, md5}, downloads every
//   listed file whose local bytes are missing or differ, and writes the
//   downloads only once all of them have passed their checks: either every
//   local file stays or every download that arrived is written. A download
//   that never arrived leaves only its own config as it was.
// - A download counts only when its MD5 equals the digest of the list
//   (ignoring case) and it reads as the record its name stands for; anything
//   else stops the whole update. So does a download that cannot be written:
//   the downloads are written beside their files first and replace them only
//   once every one is on the disk, so the previous files stay in force and
//   nothing of a failed update is cached.
// - Only the names the game knows (the rows of ConfigTable.h and
//   "Locale_" + a language code) ever reach a path or an address; any other
//   name in a list is logged and skipped.
// - Requests go through an IConfigSource: in the game the server manager,
//   in tests whatever the test puts in front of the stand-in server.
// - Main thread only; the sync is a task owned by this component.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/loop/Task.h"
#include "game/framework/ConfigMeta.h"

namespace game {

class ServerManager;

// Where the loader's requests go: unsigned GETs relative to the game
// server's base address.
class IConfigSource {
 public:
  // The answer text, or none for any failure.
  using Callback = std::function<void(const std::optional<std::string>&)>;
  virtual ~IConfigSource() = default;
  // Reports exactly once through `done` when it runs to its end. Awaited
  // by the loader, so it runs as a task of the loader.
  virtual engine::Task Get(std::string uri, Callback done) = 0;
};

// The game's source: the server manager's GET with api-version "1.0",
// without the token. A manager that is gone answers none.
class ServerConfigSource final : public IConfigSource {
 public:
  explicit ServerConfigSource(ServerManager* server);
  engine::Task Get(std::string uri, Callback done) override;

 private:
  engine::Handle<ServerManager> Server_;
};

class ConfigLoader : public engine::Component {
 public:
  using Bytes = std::vector<std::uint8_t>;

  static constexpr std::string_view kUnableToParse = "Unable to Parse Config: ";
  static constexpr std::string_view kUnableToParseTail = ". Configs won't update because of dependencies!";
  static constexpr std::string_view kMd5Mismatch = "Downloaded config does not match its MD5: ";
  static constexpr std::string_view kBadBase64 = "Downloaded config is not valid Base64: ";
  static constexpr std::string_view kUnknownName = "Config list names an unknown config, skipped: ";
  static constexpr std::string_view kUnknownLang = "Unknown language code for the locale sync: ";
  static constexpr std::string_view kReadException = "Exception while reading config ";
  static constexpr std::string_view kWriteFailed = "Unable to write downloaded config: ";

  // The source of the sync requests; none: a sync asks nothing and changes
  // nothing.
  void SetSource(std::shared_ptr<IConfigSource> source) { Source_ = std::move(source); }
  const std::shared_ptr<IConfigSource>& Source() const { return Source_; }

  // The cached bytes of that name, else GetConfigBytes.
  std::optional<Bytes> GetLoadedConfigBytes(std::string_view cfgName) const;
  // The file CONFIG_PATH + cfgName + ".bytes", else the built-in resource
  // of that name, else none (also none for a name the game does not know).
  std::optional<Bytes> GetConfigBytes(std::string_view cfgName) const;

  // GET "Config/?version=21"; a list that arrives and parses is checked
  // with CheckConfigsMD5("Config/", list, true).
  engine::Task SyncWithServer();
  // GET "Locale/hash/" + Lang + "?version=21"; an answer is checked as the
  // one-entry list {"Locale_" + Lang, answer} against "Locale/" + Lang + "/".
  engine::Task SyncLocaleWithServer(std::string Lang);
  // Compare, download, check, then write all downloads (see the rules).
  engine::Task CheckConfigsMD5(std::string url, std::vector<ConfigMeta> meta, bool isAddConfigNameToUrl);

  // True when Data is absent or its MD5 differs from cMeta.md5 (ignoring case).
  static bool IsCOnfigNeedToBeLoaded(const ConfigMeta& cMeta, const std::optional<Bytes>& Data);
  // True when the bytes read as the record of that config name ("Locale_"
  // names as a language table); false for any other name.
  static bool CanParseConfigFileResponse(std::span<const std::uint8_t> binary, std::string_view cfgName);
  // A row of the config table (ConfigTable.h), or "Locale_" + a language code.
  static bool IsKnownConfigName(std::string_view name);

  const std::map<std::string, Bytes, std::less<>>& LoadedConfigBytes() const { return _loadedCfgBytes; }

 private:
  // Writes every download or none; false (logged) when one could not be written.
  bool WriteAll(const std::vector<std::pair<std::string, Bytes>>& downloads);

  std::map<std::string, Bytes, std::less<>> _loadedCfgBytes;
  std::shared_ptr<IConfigSource> Source_;
};

}  // namespace game
