#pragma once
// The ad-mediation service: full-screen rewarded and interstitial ads of
// two ad units, as the game's ad wrapper (AdMediationComp) sees it.
//
// Rules:
// - `Initialize` answers once through `Initialized` (maybe later, maybe at
//   once). Only then may units be loaded.
// - A unit is loaded in the background; `...Loaded` or `...LoadFailed`
//   tells how it went. A loaded unit is ready until it is shown.
// - Showing a ready unit puts it on screen; every ad that was displayed ends
//   with exactly one `...Hidden`. A rewarded ad watched to its end raises
//   `RewardReceived` before its `RewardedHidden`. An ad that cannot be put
//   on screen raises `...DisplayFailed` and no `...Hidden`.
// - Showing a unit that is not ready does nothing.
// - Main thread only; notifications arrive from the frame loop (or inside
//   the call that caused them).
//
// One service is installed at a time (`SetAdService`); until one is, a
// service that never has an ad serves, so a run without one never waits on
// an ad. `DesktopAdService` (game/services/AdServiceDesktop.h) shows a short
// full-screen card that a person can watch or close; `FakeAdService`
// (game/services/AdServiceFake.h) lets tests play every notification.
#include <memory>
#include <string>
#include <string_view>

#include "engine/events/Event.h"
#include "engine/formats/Reflect.h"

namespace game {

struct FAdsSettings;

// What the service raises; unit ids in every notification but Initialized.
struct FAdServiceEvents {
  engine::Event<void()> Initialized;
  engine::Event<void(const std::string& unit)> InterstitialLoaded;
  engine::Event<void(const std::string& unit, int code)> InterstitialLoadFailed;
  engine::Event<void(const std::string& unit, int code)> InterstitialDisplayFailed;
  engine::Event<void(const std::string& unit)> InterstitialHidden;
  engine::Event<void(const std::string& unit)> RewardedLoaded;
  engine::Event<void(const std::string& unit, int code)> RewardedLoadFailed;
  engine::Event<void(const std::string& unit, int code)> RewardedDisplayFailed;
  engine::Event<void(const std::string& unit)> RewardedDisplayed;
  engine::Event<void(const std::string& unit)> RewardedClicked;
  engine::Event<void(const std::string& unit)> RewardedHidden;
  engine::Event<void(const std::string& unit)> RewardReceived;
};

class IAdService {
 public:
  virtual ~IAdService() = default;

  FAdServiceEvents& Events() { return Events_; }

  // The game's service settings, before the SDK key; most services need
  // nothing but the key.
  virtual void ApplySettings(const FAdsSettings&) {}
  virtual void SetSdkKey(const std::string& key) = 0;
  virtual void Initialize() = 0;
  virtual void LoadInterstitial(const std::string& unit) = 0;
  virtual bool IsInterstitialReady(const std::string& unit) const = 0;
  virtual void ShowInterstitial(const std::string& unit) = 0;
  virtual void LoadRewarded(const std::string& unit) = 0;
  virtual bool IsRewardedReady(const std::string& unit) const = 0;
  virtual void ShowRewarded(const std::string& unit) = 0;

 protected:
  FAdServiceEvents Events_;
};

// The installed service (never null).
IAdService& AdService();
std::shared_ptr<IAdService> AdServicePtr();
// nullptr puts back the service that never has an ad.
void SetAdService(std::shared_ptr<IAdService> service);

// The service settings: the keys and unit ids the outside services know the
// game by, and how the desktop stand-in behaves. Set on the ad manager in
// the loading scene; a person may override any of them with a JSON object in
// "AdsSettings.json" of the data folder.
struct FAdsSettings {
  static constexpr std::string_view TypeName = "FAdsSettings";

  // Ad mediation: the SDK key (86 letters, digits, '_' and '-') and the two
  // ad units (16 hexadecimal digits each).
  std::string SdkKey;
  std::string RewardedID;
  std::string InterstitialID;
  // Offerwall: application id (decimal digits), security token (32
  // lower-case hexadecimal digits), placement id.
  std::string OfferwallAppID;
  std::string OfferwallSecurityToken;
  std::string OfferwallPlacementID;

  // The desktop stand-in. Ready: "auto" (ads are ready in a window, never
  // headless), "always" or "never". Outcome: "player" (the person watches
  // or closes the card), "watch" (the card plays to its end by itself),
  // "close" (it is closed at once) or "fail" (it cannot be displayed and
  // reports FailCode).
  std::string DesktopReady = "auto";
  std::string DesktopOutcome = "player";
  int DesktopFailCode = -23;
  // Length of the card's countdown, in real seconds.
  float DesktopAdSeconds = 5.0f;
  // Offerwall: "auto" (a wall in a window, none headless), "always", "never".
  std::string DesktopOfferwall = "auto";
  // "rewarded" or "interstitial": a card of that kind opens as soon as the
  // service starts, for a person to look at; it reports nothing.
  std::string DesktopPreview;

  template <class A>
  void Reflect(A& a) {
    a.Field("SdkKey", SdkKey);
    a.Field("RewardedID", RewardedID);
    a.Field("InterstitialID", InterstitialID);
    a.Field("OfferwallAppID", OfferwallAppID);
    a.Field("OfferwallSecurityToken", OfferwallSecurityToken);
    a.Field("OfferwallPlacementID", OfferwallPlacementID);
    a.Field("DesktopReady", DesktopReady);
    a.Field("DesktopOutcome", DesktopOutcome);
    a.Field("DesktopFailCode", DesktopFailCode);
    a.Field("DesktopAdSeconds", DesktopAdSeconds);
    a.Field("DesktopOfferwall", DesktopOfferwall);
    a.Field("DesktopPreview", DesktopPreview);
  }
};

// The settings file a person may put in the data folder.
inline constexpr std::string_view kAdsSettingsFile = "AdsSettings.json";
// `base` with the members of `folder`/AdsSettings.json laid over it; the
// file missing or unreadable (logged) leaves `base` as it is.
FAdsSettings ReadAdsSettingsOverride(FAdsSettings base, const std::string& folder);

}  // namespace game
