/*
 * Holds the one installed ad service and the one offerwall service, and reads the settings
 * override from disk. Both start as implementations that do nothing, and the setters put those
 * back when given null, so the accessors have an object to return from the first call on.
 */
#include "game/services/AdService.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/formats/Json.h"
#include "game/services/OfferwallService.h"

namespace game {

namespace {
// Loads nothing, shows nothing: no unit is ever ready.
class NoAdService final : public IAdService {
 public:
  void SetSdkKey(const std::string&) override {}
  // Answers inside the call, so the caller's set-up still runs; the loads that follow get no
  // answer, hence no retry starts either.
  void Initialize() override { Events_.Initialized.Invoke(); }
  void LoadInterstitial(const std::string&) override {}
  bool IsInterstitialReady(const std::string&) const override { return false; }
  void ShowInterstitial(const std::string&) override {}
  void LoadRewarded(const std::string&) override {}
  bool IsRewardedReady(const std::string&) const override { return false; }
  void ShowRewarded(const std::string&) override {}
};

class NoOfferwallService final : public IOfferwallService {
 public:
  void SetLogging(bool) override {}
  void Start(const std::string&, const std::string&, const std::string&) override {}
  void Request(const std::string&, bool) override {}
  void StartAd(int) override {}
};

// Created on first use, so start-up order between source files does not matter. The reference lets
// SetAdService replace the pointer itself.
std::shared_ptr<IAdService>& InstalledAds() {
  static std::shared_ptr<IAdService> service = std::make_shared<NoAdService>();
  return service;
}
std::shared_ptr<IOfferwallService>& InstalledOfferwall() {
  static std::shared_ptr<IOfferwallService> service = std::make_shared<NoOfferwallService>();
  return service;
}
}  // namespace

IAdService& AdService() { return *InstalledAds(); }
std::shared_ptr<IAdService> AdServicePtr() { return InstalledAds(); }
// Whoever took AdServicePtr earlier keeps driving the previous service; only later calls see the
// new one.
void SetAdService(std::shared_ptr<IAdService> service) {
  InstalledAds() = service ? std::move(service) : std::make_shared<NoAdService>();
}

IOfferwallService& OfferwallService() { return *InstalledOfferwall(); }
void SetOfferwallService(std::shared_ptr<IOfferwallService> service) {
  InstalledOfferwall() = service ? std::move(service) : std::make_shared<NoOfferwallService>();
}

// Works on its own copy of the settings: a file with only DesktopAdSeconds set to 2 changes 5 to 2
// and keeps the other members.
FAdsSettings ReadAdsSettingsOverride(FAdsSettings base, const std::string& folder) {
  // An empty folder would otherwise make the path relative and pick up a file from the working
  // directory.
  if (folder.empty()) return base;
  const std::filesystem::path path = std::filesystem::path(folder) / kAdsSettingsFile;
  std::error_code ec;
  // The error_code form does not throw; a path that cannot be examined counts as missing.
  if (!std::filesystem::is_regular_file(path, ec)) return base;
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  if (!in || !engine::Json::PopulateObject(text.str(), base, &error))
    engine::Log::Warning("Ads settings could not be read: " + path.string() + (error.empty() ? "" : ": " + error));
  return base;
}

}  // namespace game
