#pragma once
// AdsManager: the root's ad manager. Not yet built: no ad-mediation service
// is wired, so no ad is ever available. Init and InitOfferwall only record
// that they ran; ShowRewarded reports "not watched" at once, so a panel that
// follows the rewarded-ad pattern grants nothing and carries on.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/events/Event.h"

namespace game {

struct AdsConfig;

class AdsManager : public engine::Component {
 public:
  // Raised with whether the ad was watched to its end.
  engine::Event<void(bool)> OnAdFinished;
  engine::Event<void()> OnAdDismissed;

  bool bInitialized = false;
  bool bOfferwallStarted = false;

  void Init(const AdsConfig* config) {
    (void)config;
    bInitialized = true;
  }
  void InitOfferwall() { bOfferwallStarted = true; }

  // Whether a rewarded ad is ready: set by the ad service once one is wired
  // (and by tests); false until then.
  bool bRewardedReady = false;
  bool IsRewardedAvailable() const { return bRewardedReady; }
  bool IsInterstitialAvailable() const { return false; }
  // Always finishes unwatched: there is no ad to show.
  void ShowRewarded(std::string_view placement) {
    (void)placement;
    OnAdFinished.Invoke(false);
  }
  void ShowInterstitial(std::string_view placement) { (void)placement; }
};

}  // namespace game
