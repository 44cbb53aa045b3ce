#pragma once
// Ad and offerwall services for tests: readiness is set by hand, every call
// is recorded, and each notification is played by a named helper.
//
//   auto ads = std::make_shared<FakeAdService>();
//   ads->bAutoLoad = true;            // every load answers "loaded" at once
//   manager->SetService(ads);
//   ads->Watch();                     // the rewarded ad on screen plays to its end
#include <string>
#include <utility>
#include <vector>

#include "game/services/AdService.h"
#include "game/services/OfferwallService.h"

namespace game {

class FakeAdService final : public IAdService {
 public:
  // Loads answer "loaded" at once (else they wait for Load...() below).
  bool bAutoLoad = true;
  bool bRewardedReady = false;
  bool bInterstitialReady = false;
  // The unit on screen; empty when none.
  std::string OnScreen;
  std::string SdkKey;
  std::vector<std::string> Calls;  // "init", "load rewarded <unit>", "show interstitial <unit>", ...

  void SetSdkKey(const std::string& key) override { SdkKey = key; }
  void Initialize() override {
    Calls.push_back("init");
    Events_.Initialized.Invoke();
  }
  void LoadInterstitial(const std::string& unit) override {
    Calls.push_back("load interstitial " + unit);
    Interstitial_ = unit;
    if (bAutoLoad) LoadedInterstitial();
  }
  bool IsInterstitialReady(const std::string& unit) const override {
    return bInterstitialReady && unit == Interstitial_;
  }
  void ShowInterstitial(const std::string& unit) override {
    Calls.push_back("show interstitial " + unit);
    if (!IsInterstitialReady(unit)) return;
    bInterstitialReady = false;
    OnScreen = unit;
  }
  void LoadRewarded(const std::string& unit) override {
    Calls.push_back("load rewarded " + unit);
    Rewarded_ = unit;
    if (bAutoLoad) LoadedRewarded();
  }
  bool IsRewardedReady(const std::string& unit) const override { return bRewardedReady && unit == Rewarded_; }
  void ShowRewarded(const std::string& unit) override {
    Calls.push_back("show rewarded " + unit);
    if (!IsRewardedReady(unit)) return;
    bRewardedReady = false;
    if (bFailNextDisplay) {
      bFailNextDisplay = false;
      Events_.RewardedDisplayFailed.Invoke(unit, FailCode);
      return;
    }
    OnScreen = unit;
    Events_.RewardedDisplayed.Invoke(unit);
  }

  // The next rewarded show cannot be displayed and reports FailCode.
  bool bFailNextDisplay = false;
  int FailCode = -5;

  // Answers the last load of each kind.
  void LoadedRewarded() {
    bRewardedReady = true;
    Events_.RewardedLoaded.Invoke(Rewarded_);
  }
  void LoadedInterstitial() {
    bInterstitialReady = true;
    Events_.InterstitialLoaded.Invoke(Interstitial_);
  }
  void FailRewardedLoad(int code) { Events_.RewardedLoadFailed.Invoke(Rewarded_, code); }
  // The rewarded ad on screen: watched to its end, then closed.
  void Watch() {
    const std::string unit = std::exchange(OnScreen, {});
    Events_.RewardReceived.Invoke(unit);
    Events_.RewardedHidden.Invoke(unit);
  }
  // The ad on screen closed early (rewarded) or closed (interstitial).
  void CloseRewarded() { Events_.RewardedHidden.Invoke(std::exchange(OnScreen, {})); }
  void CloseInterstitial() { Events_.InterstitialHidden.Invoke(std::exchange(OnScreen, {})); }

  int Count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : Calls) n += c == call;
    return n;
  }

 private:
  std::string Rewarded_;
  std::string Interstitial_;
};

class FakeOfferwallService final : public IOfferwallService {
 public:
  std::vector<std::string> Calls;  // "start <app> <user> <token>", "request <placement>", "show <handle>"

  void SetLogging(bool) override {}
  void Start(const std::string& appID, const std::string& userID, const std::string& securityToken) override {
    Calls.push_back("start " + appID + " " + userID + " " + securityToken);
  }
  void Request(const std::string& placementID, bool) override { Calls.push_back("request " + placementID); }
  void StartAd(int handle) override {
    Calls.push_back("show " + std::to_string(handle));
    Events_.AdStarted.Invoke(EOfferFormat::OfferWall);
  }

  void Available(int handle) { Events_.AdAvailable.Invoke(handle, EOfferFormat::OfferWall); }
  void NotAvailable() { Events_.AdNotAvailable.Invoke(EOfferFormat::OfferWall); }
  void Finished() { Events_.AdFinished.Invoke(EOfferFormat::OfferWall, "Completed", "ok"); }
};

}  // namespace game
