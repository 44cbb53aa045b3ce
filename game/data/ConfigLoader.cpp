#include "game/data/ConfigLoader.h"

#include <array>
#include <exception>

#include "engine/core/Log.h"
#include "engine/formats/Base64.h"
#include "game/core/Constants.h"
#include "game/data/AIConfig.h"
#include "game/data/AdsConfig.h"
#include "game/data/BoostConfig.h"
#include "game/data/BrawlConfig.h"
#include "game/data/BulletConfig.h"
#include "game/data/CampaignConfig.h"
#include "game/data/GeneralConfig.h"
#include "game/data/GunConfig.h"
#include "game/data/HeroConfig.h"
#include "game/data/OnboardingConfig.h"
#include "game/data/PlayerConfig.h"
#include "game/data/ShopConfig.h"
#include "game/data/UpgradeConfig.h"
#include "game/framework/BinarySerializer.h"
#include "game/framework/JsonWrapper.h"
#include "game/framework/LocaleData.h"
#include "game/framework/Md5Utils.h"
#include "game/framework/SaveLoadData.h"
#include "game/services/RequestNames.h"
#include "game/services/ServerManager.h"

namespace game {

namespace {

constexpr std::string_view kFileExt = ".bytes";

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

// The record each config name must read as.
bool ReadsAsConfig(std::span<const std::uint8_t> b, std::string_view n) {
  if (n == "General") return ReadsAs<GeneralConfig>(b);
  if (n == "Hero") return ReadsAs<HeroConfig>(b);
  if (n == "Gun") return ReadsAs<GunConfig>(b);
  if (n == "Bullet") return ReadsAs<BulletConfig>(b);
  if (n == "Onboarding") return ReadsAs<OnboardingConfig>(b);
  if (n == "Brawl") return ReadsAs<BrawlConfig>(b);
  if (n == "Boost") return ReadsAs<BoostConfig>(b);
  if (n == "Shop") return ReadsAs<ShopConfig>(b);
  if (n == "Upgrade") return ReadsAs<UpgradeConfig>(b);
  if (n == "Ads") return ReadsAs<AdsConfig>(b);
  if (n == "AI") return ReadsAs<AIConfig>(b);
  if (n == "Campaign") return ReadsAs<CampaignConfig>(b);
  if (n == "Player") return ReadsAs<PlayerConfig>(b);
  if (n.find(Constants::LOCALE_FILE_PREFIX) != std::string_view::npos) return ReadsAs<LocaleData>(b);
  return false;
}

constexpr std::array<std::string_view, 13> kConfigNames = {
    "General", "Hero", "Gun", "Bullet", "Onboarding", "Brawl", "Boost",
    "Shop",    "Upgrade", "Ads", "AI", "Campaign", "Player"};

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
  for (std::string_view n : kConfigNames)
    if (n == name) return true;
  return name.starts_with(Constants::LOCALE_FILE_PREFIX) &&
         IsLangCode(name.substr(Constants::LOCALE_FILE_PREFIX.size()));
}

std::optional<ConfigLoader::Bytes> ConfigLoader::GetLoadedConfigBytes(std::string_view cfgName) const {
  if (auto it = _loadedCfgBytes.find(cfgName); it != _loadedCfgBytes.end()) return it->second;
  return GetConfigBytes(cfgName);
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

  for (auto& [name, bytes] : downloads) {
    SaveLoadData::SaveBytesToFile(name, Constants::DirectoryPath::CONFIG_PATH(), bytes, kFileExt);
    _loadedCfgBytes.insert_or_assign(name, std::move(bytes));
  }
}

}  // namespace game
