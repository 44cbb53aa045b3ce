#pragma once
// AdsManager: the root's ad manager. Panels ask it for a rewarded ad or an
// interstitial of a named placement; it pings the connection, applies the
// cooldowns and interstitial rules of the ads config, counts revive ads per
// chapter, mutes the game while an ad is on screen, reports every ad to
// analytics and hands the results to the panels through the wrapper's
// events. It talks to the services only through its two wrappers.
//
// Rules:
// - Rewarded pattern: subscribe the finish and dismissed handlers with
//   `Subscribe(..., true)`, call `ShowAd("rewarded", placement)`, and in the
//   finish handler unsubscribe both first and grant only on true. A handler
//   must unsubscribe at its first call: a watched ad finishes twice (true,
//   then false at its close).
// - A rewarded request that ends without an ad (none ready after the ping,
//   or one that cannot be displayed) finishes with false: nothing is earned.
// - Every interstitial request ends with `onInterDismissedEvent`, also one
//   the rules refuse or that is not ready: whoever waits on it goes on.
// - Each request keeps its own record (placement, type, ping result); the
//   record of the ad on screen is the one its result is reported under.
//   A request whose ping ends while another ad is on screen shows nothing.
// - Cooldowns wait in game time (scaled): `SecondsBetweenRewarded` after a
//   rewarded ad, `SecondsBetweenInterstitials` after any ad. A finished
//   rewarded ad restarts both cooldowns and leaves pending pings alone.
// - Revive requests count per chapter, at request time; a lobby load or a
//   map restart by the player starts the count again.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "engine/loop/Task.h"
#include "game/data/AdsConfig.h"
#include "game/data/ShopConfig.h"
#include "game/services/AdMediationComp.h"
#include "game/services/AdService.h"
#include "game/services/OfferwallComp.h"

namespace game {

class AnalyticsManager;

class AdsManager : public engine::Component {
 public:
  // Ad types.
  static constexpr std::string_view REWARDED = "rewarded";
  static constexpr std::string_view INTERSTITIAL = "interstitial";
  // Placements.
  static constexpr std::string_view MAIN_SCENE_SALE = "main_scene_sale";
  static constexpr std::string_view RES_FOR_AD = "resources_for_ad";
  static constexpr std::string_view NOT_ENOUGH = "not_enough_res";
  static constexpr std::string_view REVIVE = "revive";
  static constexpr std::string_view DOUBLE_REWARD = "double_reward";
  static constexpr std::string_view BRAWL_OVER = "battle_over";
  static constexpr std::string_view SAFE_ISLAND = "safe_island";
  static constexpr std::string_view GACHA = "gacha";
  static constexpr std::string_view UPGRADE = "upgrade";
  // Result texts; a display failure reports "error" + its code.
  static constexpr std::string_view WATCHED = "watched";
  static constexpr std::string_view DISMISSED = "canceled";
  static constexpr std::string_view ERROR_PREFIX = "error";
  static constexpr std::string_view AVAILABLE = "available";
  static constexpr std::string_view NOT_AVAILABLE = "not_available";
  // Analytics events, also raised through OnAdReported.
  static constexpr std::string_view EV_AVAILABLE = "video_ads_available";
  static constexpr std::string_view EV_STARTED = "video_ads_started";
  static constexpr std::string_view EV_WATCH = "video_ads_watch";
  static constexpr std::string_view EV_SHOW_OFFER = "show_offer";
  // Rewarded ads report no time since the last ad.
  static constexpr int kNoSeconds = -2;
  static constexpr std::string_view kBusy = "An ad is on screen; this request shows none: ";
  static constexpr std::string_view kLobbyScene = "Lobby";

  // One ad request.
  struct FAnalyticsInfo {
    std::string Placement;
    std::string AdType;
    bool HasInternet = false;
  };
  // One report to analytics, as sent (Seconds: "video_ads_started" only).
  struct FAdReport {
    std::string Event;
    std::string AdType;
    std::string Placement;
    std::string Result;
    bool bConnection = false;
    int Seconds = kNoSeconds;
  };

  bool CooldownEnded = true;
  bool InterCooldownEnded = true;
  AdsConfig Config;
  int RevivesInChapter = 0;
  int ErrorCode = 0;
  // The request in progress: the ad on screen, else the latest asked for.
  std::shared_ptr<FAnalyticsInfo> AnalyticsInfo;
  int LastInterShownTime = -1;
  engine::Event<void(bool)> OnNewAdLoadedEvent;
  engine::Event<void(const FAdReport&)> OnAdReported;
  std::vector<ShopEntryInfo> ResForAdList;
  // Keys, unit ids and the desktop stand-in's behaviour (editor-set).
  FAdsSettings Settings;

  template <class A>
  void Reflect(A& a) {
    a.Field("Settings", Settings);
  }

  // Start-up: the ad wrapper, the analytics link, the ad-paid shop entries,
  // the config (a default one for null) and the lobby hook. Once only.
  void Init(const AdsConfig* adsconfig);
  bool IsInitialized() const { return bInitialized_; }
  // Start-up once the user is known: the offerwall for the user's id.
  void InitOfferwall();
  // The service Init drives; the installed one when none is set.
  void SetService(std::shared_ptr<IAdService> service) { Service_ = std::move(service); }

  void ShowAd(std::string_view AdType, std::string_view Placement);

  // Adds (true) or removes (false) a panel's handlers on the wrapper's
  // finish and rewarded-dismissed events; either may be null. A handler is
  // subscribed at most once: a second press before the ad is up must not
  // leave two finish handlers, each granting the reward.
  template <class C>
  void Subscribe(C* obj, void (C::*OnFinishAds)(bool), void (C::*OnAdCancelled)(), bool toSubscribe) {
    AdMediationComp& m = Mediation();
    if (OnFinishAds) m.onFinishAdsEvent.Remove(obj, OnFinishAds);
    if (OnAdCancelled) m.onRewardedDismissedEvent.Remove(obj, OnAdCancelled);
    if (!toSubscribe) return;
    if (OnFinishAds) m.onFinishAdsEvent.Add(obj, OnFinishAds);
    if (OnAdCancelled) m.onRewardedDismissedEvent.Add(obj, OnAdCancelled);
  }
  template <class C>
  void Subscribe(C* obj, void (C::*OnInterDismissed)(), bool toSubscribe) {
    AdMediationComp& m = Mediation();
    m.onInterDismissedEvent.Remove(obj, OnInterDismissed);
    if (toSubscribe) m.onInterDismissedEvent.Add(obj, OnInterDismissed);
  }

  bool HasLoadedAd(bool IsRewarded) const;
  bool CanShowAd(std::string_view adType) const;
  bool InterAllowedToShow() const;
  bool CanShowReviveAd() const;
  void OnRestart() { RevivesInChapter = 0; }
  void ShowOfferwall(OfferwallComp::Placement Placement);
  bool HasOfferwall() const;
  const std::vector<ShopEntryInfo>& AdShopEntryInfos() const { return ResForAdList; }

  // The wrappers; the ad wrapper exists from the first ask (so panels may
  // subscribe before Init), the offerwall one from InitOfferwall.
  AdMediationComp& Mediation();
  OfferwallComp* GetOfferwallComp() const { return Offerwall_.Get(); }
  // Whether an ad is on screen.
  bool IsShowing() const { return Showing_ != nullptr; }

 protected:
  void OnDestroy() override;

 private:
  engine::Task PingFor(std::shared_ptr<FAnalyticsInfo> request);
  void OnPingComplete(const std::shared_ptr<FAnalyticsInfo>& request, bool HasInternet);
  bool AdIsReady(const FAnalyticsInfo& request);
  void ShowRewardedAd(const std::shared_ptr<FAnalyticsInfo>& request);
  void ShowInterstitialAd(const std::shared_ptr<FAnalyticsInfo>& request);
  void EndWithoutInterstitial();

  void OnFinishAds(bool IsFinished);
  void OnInterDismissed();
  void OnErrorEvent(int code) { ErrorCode = code; }
  void OnAdLoaded(bool IsRewarded);

  void StartRewardedCooldown();
  void RestartInterCooldown();
  engine::Task RewardedCooldown();
  engine::Task InterCooldown();

  void Report(FAdReport report);
  void SilenceSounds(bool bSilence);
  AnalyticsManager* Analytics() const;
  void EndShowing();

  std::shared_ptr<IAdService> Service_;
  engine::Handle<AdMediationComp> Mediation_;
  engine::Handle<OfferwallComp> Offerwall_;
  std::shared_ptr<FAnalyticsInfo> Showing_;
  // Requests whose ping has not answered yet, with their tasks.
  struct FPending {
    std::shared_ptr<FAnalyticsInfo> Request;
    engine::TaskHandle Ping;
  };
  std::vector<FPending> Pending_;
  engine::TaskHandle RewardedCooldown_;
  engine::TaskHandle InterCooldown_;
  engine::Connection SceneLoaded_;
  std::vector<engine::Connection> MediationHooks_;
  bool bInitialized_ = false;
  bool bSilenced_ = false;
  bool bForcingInter_ = false;
};

}  // namespace game
