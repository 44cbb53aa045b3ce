#pragma once
// AdMediationComp: the game's wrapper of the ad-mediation service. One
// rewarded and one interstitial unit, loaded in the background and loaded
// again after every show, failure or close, so a ready ad exists most of
// the time.
//
// Rules:
// - `Init` sets the SDK key and initialises the service; once it answers,
//   rewarded ads are set up, and interstitials too unless the player is
//   ad-free at that moment (interstitials never set up stay unloaded).
// - Rewarded results reach `onFinishAdsEvent`: true when the reward was
//   earned, false when the ad closed without it. After a watched ad it is
//   raised twice (true at the reward, false at the close): handlers drop
//   the second by unsubscribing at the first.
// - A rewarded ad that cannot be displayed raises `onErrorEvent(code)` and
//   then `onFinishAdsEvent(false)`: nothing was watched, nothing is earned.
// - Results of another unit than the last one that loaded are ignored.
// - A failed load is tried again after 3 seconds, without end.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/events/Event.h"
#include "game/services/AdService.h"

namespace game {

class AdMediationComp : public engine::Component {
 public:
  static constexpr float kReloadDelay = 3.0f;
  static constexpr std::string_view kDisplayFailed = "RewardedAd Failed To Display! Error ";

  // The ad units at the service (settings).
  std::string InterstitialID;
  std::string RewardedID;
  // The rewarded unit that last loaded.
  std::string CurrentAdID;

  engine::Event<void(bool)> onFinishAdsEvent;
  engine::Event<void(int)> onErrorEvent;
  engine::Event<void()> onRewardedDismissedEvent;
  engine::Event<void()> onInterDismissedEvent;
  engine::Event<void(bool)> onAdLoadedEvent;

  // The service to drive; the installed one when none is given.
  void Init(const FAdsSettings& settings, std::shared_ptr<IAdService> service = nullptr);
  bool IsInitialized() const { return Service_ != nullptr; }

  // "interstitial" or "rewarded": that unit is ready; false for other texts.
  bool IsReady(std::string_view type) const;
  // Shows the interstitial when it is ready; false when it is not.
  bool ShowInterstitial();
  // Shows the rewarded ad when it is ready; else nothing.
  void ShowRewarded();
  // A result without an ad.
  void ForceFinishAds(bool Success) { onFinishAdsEvent.Invoke(Success); }
  // An interstitial that was not shown still ends for whoever waits on it.
  void ForceInterDismissed() { onInterDismissedEvent.Invoke(); }

 protected:
  void OnDestroy() override;

 private:
  void OnServiceInitialized();
  void SetUpRewarded();
  void SetUpInterstitials();
  void LoadRewarded();
  void LoadInterstitial();

  std::shared_ptr<IAdService> Service_;
  std::vector<engine::Connection> Subscriptions_;
  bool bInterstitials_ = false;
};

}  // namespace game
