#pragma once
// The desktop stand-ins of the ad-mediation and offerwall services.
//
// Rules:
// - An ad is a full-screen card drawn by the game's UI (game/ui/AdPanel.h)
//   with a countdown of `DesktopAdSeconds`: a rewarded ad counts as watched
//   only when the countdown ends; closing it early is not watched. An
//   interstitial ends either way.
// - Readiness and outcome come from the settings (FAdsSettings), so tests
//   and a person can script them. In a run without a window ("auto") no ad
//   is ever ready: a headless run never waits on an ad.
// - Loads answer at once: "loaded" when ads are ready, else "load failed"
//   with code 204 (nothing to fill).
// - One ad on screen at a time; a show while one is up does nothing.
// - The game's scaled time stands still while a card is up, as a phone
//   suspends the game under an ad; the card counts down in real time.
// - The offerwall has no offers on the desktop: a requested wall is
//   available when the settings say so, and showing it finishes at once.
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "game/services/AdService.h"
#include "game/services/OfferwallService.h"

namespace game {

class AdPanel;

class DesktopAdService final : public IAdService, public std::enable_shared_from_this<DesktopAdService> {
 public:
  static constexpr int kNoFill = 204;

  explicit DesktopAdService(bool bWindowed) : bWindowed_(bWindowed) {}
  ~DesktopAdService() override;

  void ApplySettings(const FAdsSettings& settings) override { Settings_ = settings; }
  void SetSdkKey(const std::string&) override {}
  void Initialize() override;
  void LoadInterstitial(const std::string& unit) override;
  bool IsInterstitialReady(const std::string& unit) const override;
  void ShowInterstitial(const std::string& unit) override;
  void LoadRewarded(const std::string& unit) override;
  bool IsRewardedReady(const std::string& unit) const override;
  void ShowRewarded(const std::string& unit) override;

  // The card on screen; none when no ad is up.
  AdPanel* OnScreen() const;

 private:
  bool AdsServed() const;
  void Show(bool bRewarded, const std::string& unit);
  void Ended(bool bRewarded, const std::string& unit, bool bWatched);

  FAdsSettings Settings_;
  bool bWindowed_ = false;
  bool bRewardedLoaded_ = false;
  bool bInterstitialLoaded_ = false;
  engine::Handle<AdPanel> Panel_;
  // The game's time scale while a card holds it at 0; below 0 when none does.
  float PausedTimeScale_ = -1.0f;
};

class DesktopOfferwallService final : public IOfferwallService {
 public:
  explicit DesktopOfferwallService(bool bWindowed) : bWindowed_(bWindowed) {}

  void ApplySettings(const FAdsSettings& settings) override { Mode_ = settings.DesktopOfferwall; }
  void SetLogging(bool) override {}
  void Start(const std::string&, const std::string&, const std::string&) override { bStarted_ = true; }
  void Request(const std::string& placementID, bool bCloseOnRedirect) override;
  void StartAd(int handle) override;

 private:
  bool bWindowed_ = false;
  std::string Mode_ = "auto";
  bool bStarted_ = false;
  int NextHandle_ = 1;
};

}  // namespace game
