/*
 * Turns the ad service's notifications into the game's own ad events and keeps both units loaded.
 * Init subscribes to the service's answer before starting it; that answer wires up the rewarded
 * handlers and, unless the player is ad-free, the interstitial ones, and each set-up ends with a
 * first load. From then on the handlers drive the cycle, since a failed load, a failed display or
 * a closed ad leads to the next load. The connections collect in Subscriptions_ until OnDestroy
 * cuts them.
 */
#include "game/services/AdMediationComp.h"

#include "engine/core/Log.h"
#include "game/core/Game.h"

namespace game {

void AdMediationComp::Init(const FAdsSettings& settings, std::shared_ptr<IAdService> service) {
  // A second call changes nothing: subscribing again would run each handler twice.
  if (Service_) return;
  Service_ = service ? std::move(service) : AdServicePtr();
  InterstitialID = settings.InterstitialID;
  RewardedID = settings.RewardedID;
  // Must come before Initialize: a service may answer inside that call, as the desktop one does,
  // and the single answer would be missed.
  Subscriptions_.push_back(Service_->Events().Initialized.Add(this, &AdMediationComp::OnServiceInitialized));
  Service_->ApplySettings(settings);
  Service_->SetSdkKey(settings.SdkKey);
  Service_->Initialize();
}

void AdMediationComp::OnServiceInitialized() {
  SetUpRewarded();
  // Asked once, when the service is ready: a player who turns ad-free later
  // still has the interstitial unit loaded, one who was ad-free never gets it.
  const bool bAdFree = Game::Exist() && Game::I()->User() && Game::I()->IsHasPremium;
  if (!bAdFree) SetUpInterstitials();
}

void AdMediationComp::SetUpRewarded() {
  FAdServiceEvents& e = Service_->Events();
  Subscriptions_.push_back(e.RewardedLoaded.Add(this, [this](const std::string& unit) {
    onAdLoadedEvent.Invoke(true);
    CurrentAdID = unit;
  }));
  // The delay also breaks a loop: a service that refuses a load inside the call would otherwise
  // recurse here without end.
  Subscriptions_.push_back(e.RewardedLoadFailed.Add(this, [this](const std::string&, int) {
    Invoke(&AdMediationComp::LoadRewarded, kReloadDelay);
  }));
  Subscriptions_.push_back(e.RewardedDisplayFailed.Add(this, [this](const std::string& unit, int code) {
    engine::Log::Warning(std::string(kDisplayFailed) + std::to_string(code), this);
    if (unit == CurrentAdID) {
      onErrorEvent.Invoke(code);
      onFinishAdsEvent.Invoke(false);
    }
    // Outside the unit check, so the dismissal and the next load happen even when the result
    // itself is ignored.
    onRewardedDismissedEvent.Invoke();
    LoadRewarded();
  }));
  Subscriptions_.push_back(e.RewardedDisplayed.Add(this, [](const std::string&) {}));
  Subscriptions_.push_back(e.RewardedClicked.Add(this, [](const std::string&) {}));
  Subscriptions_.push_back(e.RewardedHidden.Add(this, [this](const std::string& unit) {
    if (unit == CurrentAdID) onFinishAdsEvent.Invoke(false);
    onRewardedDismissedEvent.Invoke();
    LoadRewarded();
  }));
  Subscriptions_.push_back(e.RewardReceived.Add(this, [this](const std::string& unit) {
    if (unit == CurrentAdID) onFinishAdsEvent.Invoke(true);
  }));
  // Loaded last, because the answer can arrive inside the call and needs the handlers above in
  // place.
  LoadRewarded();
}

void AdMediationComp::SetUpInterstitials() {
  // LoadInterstitial does nothing until this is set, so it has to precede the load below.
  bInterstitials_ = true;
  FAdServiceEvents& e = Service_->Events();
  Subscriptions_.push_back(
      e.InterstitialLoaded.Add(this, [this](const std::string&) { onAdLoadedEvent.Invoke(false); }));
  Subscriptions_.push_back(e.InterstitialLoadFailed.Add(this, [this](const std::string&, int) {
    Invoke(&AdMediationComp::LoadInterstitial, kReloadDelay);
  }));
  Subscriptions_.push_back(
      e.InterstitialDisplayFailed.Add(this, [this](const std::string&, int) {
        LoadInterstitial();
        // It never came up: it ends here for whoever waits on it.
        onInterDismissedEvent.Invoke();
      }));
  // The reload comes before the dismissal, so with a service that answers at once the next load is
  // already settled when listeners run; the rewarded handlers use the opposite order.
  Subscriptions_.push_back(e.InterstitialHidden.Add(this, [this](const std::string&) {
    LoadInterstitial();
    onInterDismissedEvent.Invoke();
  }));
  LoadInterstitial();
}

void AdMediationComp::LoadRewarded() {
  if (Service_) Service_->LoadRewarded(RewardedID);
}

void AdMediationComp::LoadInterstitial() {
  if (Service_ && bInterstitials_) Service_->LoadInterstitial(InterstitialID);
}

bool AdMediationComp::IsReady(std::string_view type) const {
  if (!Service_) return false;
  if (type == "interstitial") return Service_->IsInterstitialReady(InterstitialID);
  if (type == "rewarded") return Service_->IsRewardedReady(RewardedID);
  return false;
}

// True means the show was requested, not that the ad is still up: a service may end it, and raise
// onInterDismissedEvent, before this returns.
bool AdMediationComp::ShowInterstitial() {
  if (!IsReady("interstitial")) return false;
  Service_->ShowInterstitial(InterstitialID);
  return true;
}

void AdMediationComp::ShowRewarded() {
  if (IsReady("rewarded")) Service_->ShowRewarded(RewardedID);
}

// The service is shared and can outlive this component, while the handlers capture this.
void AdMediationComp::OnDestroy() {
  for (engine::Connection& c : Subscriptions_) c.Disconnect();
  Subscriptions_.clear();
}

}  // namespace game
