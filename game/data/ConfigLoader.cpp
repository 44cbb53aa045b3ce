#include "game/data/ConfigLoader.h"

#include <fcntl.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/formats/Base64.h"
#include "game/core/Constants.h"
#include "game/data/ConfigTable.h"
#include "game/framework/BinarySerializer.h"
#include "game/framework/JsonWrapper.h"
#include "game/framework/LocaleData.h"
#include "game/framework/Md5Utils.h"
#include "game/data/ConfigValidation.h"
#include "game/framework/SaveLoadData.h"
#include "game/services/RequestNames.h"
#include "game/services/ServerManager.h"

namespace game {

namespace {

constexpr std::string_view kFileExt = ".bytes";
// A checked download waiting for the others before it replaces its file.
constexpr std::string_view kStagedExt = ".bytes.new";

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

template <class T>
bool ReadsAs(std::span<const std::uint8_t> bytes) {
  return BinarySerializer::FromByteArray<T>(bytes).has_value();
}

// The record each config name must read as: a row of the config table,
// or a language table for any other name holding "Locale_".
bool ReadsAsConfig(std::span<const std::uint8_t> b, std::string_view n) {
  bool found = false, reads = false;
  ForEachConfig([&](const auto& row) {
    if (found || row.Name != n) return;
    found = true;
    reads = ReadsAs<typename std::remove_cvref_t<decltype(row)>::Record>(b);
  });
  if (found) return reads;
  if (n.find(Constants::LOCALE_FILE_PREFIX) != std::string_view::npos) return ReadsAs<LocaleData>(b);
  return false;
}

// A language code of Constants::Lang (NUM is a count, not a language).
bool IsLangCode(std::string_view code) {
  Constants::Lang lang;
  return Constants::LangFromCode(code, lang) && lang != Constants::Lang::NUM;
}

}  // namespace

// Every task awaited below is a named local, never a temporary of the
// co_await expression: GCC 12 destroys such temporaries twice.

// --- ServerConfigSource --------------------------------------------------------

ServerConfigSource::ServerConfigSource(ServerManager* server) : Server_(server) {}

engine::Task ServerConfigSource::Get(std::string uri, Callback done) {
  ServerManager* server = Server_.Get();
  if (!server) {
    done(std::nullopt);
    co_return;
  }
  engine::Task request = server->GetRequest(std::move(uri), false, std::move(done));
  co_await std::move(request);
}

// --- ConfigLoader ----------------------------------------------------------------

bool ConfigLoader::IsKnownConfigName(std::string_view name) {
  if (IsConfigTableName(name)) return true;
  return name.starts_with(Constants::LOCALE_FILE_PREFIX) &&
         IsLangCode(name.substr(Constants::LOCALE_FILE_PREFIX.size()));
}

std::optional<ConfigLoader::Bytes> ConfigLoader::GetLoadedConfigBytes(std::string_view cfgName) const {
  // Values the match would divide by or wait on forever refuse the file (ConfigValidation.h).
  if (auto it = _loadedCfgBytes.find(cfgName); it != _loadedCfgBytes.end()) return CheckedConfigBytes(cfgName, it->second);
  return CheckedConfigBytes(cfgName, GetConfigBytes(cfgName));
}

std::optional<ConfigLoader::Bytes> ConfigLoader::GetConfigBytes(std::string_view cfgName) const {
  if (!IsKnownConfigName(cfgName)) return std::nullopt;  // never a path from an unknown name
  if (auto bytes = SaveLoadData::LoadBytesFromFile(cfgName, Constants::DirectoryPath::CONFIG_PATH(), kFileExt))
    return bytes;
  return SaveLoadData::LoadBytesFromResourcesData(cfgName);
}

bool ConfigLoader::IsCOnfigNeedToBeLoaded(const ConfigMeta& cMeta, const std::optional<Bytes>& Data) {
  if (!Data) return true;
  return !EqualsIgnoreCase(Md5Utils::GetMD5String(*Data), cMeta.md5);
}

bool ConfigLoader::CanParseConfigFileResponse(std::span<const std::uint8_t> binary, std::string_view cfgName) {
  try {
    return ReadsAsConfig(binary, cfgName);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string(kReadException) + std::string(cfgName) + ": " + e.what());
    return false;
  }
}

engine::Task ConfigLoader::SyncWithServer() {
  std::shared_ptr<IConfigSource> source = Source_;  // kept alive while it answers
  if (!source) co_return;
  std::optional<std::string> answer;
  engine::Task request =
      source->Get(std::string(RequestNames::CONFIG) + "?version=" + std::to_string(Constants::CONFIG_VERSION),
                  [&answer](const std::optional<std::string>& text) { answer = text; });
  co_await std::move(request);
  if (!answer || answer->empty()) co_return;
  auto list = JsonWrapper::FromJson<ConfigMeta>(*answer);
  if (!list) co_return;  // an unreadable list counts as no list
  engine::Task check = CheckConfigsMD5(std::string(RequestNames::CONFIG), std::move(*list), true);
  co_await std::move(check);
}

engine::Task ConfigLoader::SyncLocaleWithServer(std::string Lang) {
  if (!IsLangCode(Lang)) {
    engine::Log::Error(std::string(kUnknownLang) + Lang, this);
    co_return;
  }
  std::shared_ptr<IConfigSource> source = Source_;
  if (!source) co_return;
  std::optional<std::string> answer;
  engine::Task request = source->Get(
      std::string(RequestNames::LOCALE_META) + Lang + "?version=" + std::to_string(Constants::CONFIG_VERSION),
      [&answer](const std::optional<std::string>& text) { answer = text; });
  co_await std::move(request);
  if (!answer || answer->empty()) co_return;
  std::vector<ConfigMeta> list;
  list.push_back(ConfigMeta{std::string(Constants::LOCALE_FILE_PREFIX) + Lang, *answer});
  engine::Task check = CheckConfigsMD5(std::string(RequestNames::LOCALE) + Lang + "/", std::move(list), false);
  co_await std::move(check);
}

engine::Task ConfigLoader::CheckConfigsMD5(std::string url, std::vector<ConfigMeta> meta, bool isAddConfigNameToUrl) {
  std::shared_ptr<IConfigSource> source = Source_;
  std::vector<std::pair<std::string, Bytes>> downloads;  // in list order

  for (const ConfigMeta& entry : meta) {
    if (!IsKnownConfigName(entry.name)) {
      engine::Log::Warning(std::string(kUnknownName) + entry.name, this);
      continue;
    }
    std::optional<Bytes> local = GetConfigBytes(entry.name);
    if (!IsCOnfigNeedToBeLoaded(entry, local)) {
      _loadedCfgBytes.try_emplace(entry.name, std::move(*local));
      continue;
    }
    if (!source) continue;

    std::optional<std::string> answer;
    engine::Task request = source->Get(isAddConfigNameToUrl ? url + entry.name : url,
                                       [&answer](const std::optional<std::string>& text) { answer = text; });
    co_await std::move(request);
    if (!answer || answer->empty()) continue;  // never arrived: this one keeps its local version

    Bytes bytes;
    if (!engine::Base64::Decode(*answer, bytes)) {
      engine::Log::Error(std::string(kBadBase64) + entry.name + std::string(kUnableToParseTail), this);
      co_return;
    }
    if (!EqualsIgnoreCase(Md5Utils::GetMD5String(bytes), entry.md5)) {
      engine::Log::Error(std::string(kMd5Mismatch) + entry.name + std::string(kUnableToParseTail), this);
      co_return;
    }
    if (!CanParseConfigFileResponse(bytes, entry.name)) {
      engine::Log::Error(std::string(kUnableToParse) + entry.name + std::string(kUnableToParseTail), this);
      co_return;
    }
    downloads.emplace_back(entry.name, std::move(bytes));
  }

  if (downloads.empty()) co_return;
  if (!WriteAll(downloads)) co_return;  // the previous files stay in force, the cache unchanged
  for (auto& [name, bytes] : downloads) _loadedCfgBytes.insert_or_assign(name, std::move(bytes));
}

bool ConfigLoader::WriteAll(const std::vector<std::pair<std::string, Bytes>>& downloads) {
  namespace fs = std::filesystem;
  const std::string folder = Constants::DirectoryPath::CONFIG_PATH();
  // Every download is first written whole beside its file; only when all
  // of them are on the disk do they replace the old files. A write that
  // fails (a full disk, a folder that cannot be made) leaves the old set.
  std::vector<std::string> staged;
  auto dropStaged = [&] {
    std::error_code ec;
    for (const std::string& name : staged) fs::remove(folder + name + std::string(kStagedExt), ec);
  };
  for (const auto& [name, bytes] : downloads) {
    if (!SaveLoadData::SaveBytesToFile(name, folder, bytes, kStagedExt)) {
      engine::Log::Error(std::string(kWriteFailed) + name + std::string(kUnableToParseTail), this);
      dropStaged();
      return false;
    }
    staged.push_back(name);
  }
  for (std::size_t i = 0; i < staged.size(); ++i) {
    std::error_code ec;
    fs::rename(folder + staged[i] + std::string(kStagedExt), folder + staged[i] + std::string(kFileExt), ec);
    if (ec) {
      // A rename within one folder does not fail short of a broken disk;
      // the files already renamed are whole and checked, the rest stay old.
      engine::Log::Error(std::string(kWriteFailed) + staged[i] + std::string(kUnableToParseTail), this);
      staged.erase(staged.begin(), staged.begin() + static_cast<std::ptrdiff_t>(i));
      dropStaged();
      return false;
    }
  }
  // The renames last once the folder is on the disk too.
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace game
