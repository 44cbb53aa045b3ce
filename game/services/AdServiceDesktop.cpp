/*
 * Plays ads and an offerwall without any outside service. A load sets a flag and answers inside
 * the call; a show uses the flag up and, by the scripted outcome, fails, ends at once or opens a
 * card that freezes scaled time. Cards and instant closes both finish in Ended, which restores
 * time before it notifies. Panel_ marks the screen as taken for both kinds of ad.
 */
#include "game/services/AdServiceDesktop.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/loop/Time.h"
#include "game/ui/AdPanel.h"

namespace game {

namespace {
// "player" has no constant: an outcome matching none of these three leaves the card to the person.
constexpr std::string_view kOutcomeWatch = "watch";
constexpr std::string_view kOutcomeClose = "close";
constexpr std::string_view kOutcomeFail = "fail";
constexpr std::string_view kPreviewRewarded = "rewarded";
constexpr std::string_view kPreviewInterstitial = "interstitial";

// "auto" follows the window; "always" and "never" say it outright.
bool Served(const std::string& mode, bool bWindowed) {
  if (mode == "always") return true;
  if (mode == "never") return false;
  // Reached by "auto" and equally by any unknown text.
  return bWindowed;
}
}  // namespace

// A card still up is the scene's to destroy; it then tells nobody.
DesktopAdService::~DesktopAdService() = default;

bool DesktopAdService::AdsServed() const { return Served(Settings_.DesktopReady, bWindowed_); }

AdPanel* DesktopAdService::OnScreen() const { return Panel_.Get(); }

void DesktopAdService::Initialize() {
  // Listeners run inside this call and may already show an ad, which is why Panel_ is checked
  // before the preview opens. The preview has no callback, so it never reaches Ended, and it
  // leaves the time scale alone.
  Events_.Initialized.Invoke();
  const bool bRewarded = Settings_.DesktopPreview == kPreviewRewarded;
  if ((bRewarded || Settings_.DesktopPreview == kPreviewInterstitial) && !Panel_.Get())
    Panel_ = engine::Handle<AdPanel>(AdPanel::Open({bRewarded, Settings_.DesktopAdSeconds, nullptr}));
}

void DesktopAdService::LoadInterstitial(const std::string& unit) {
  // Set before the notification, so a listener that asks for readiness from inside it gets the new
  // state.
  bInterstitialLoaded_ = AdsServed();
  if (bInterstitialLoaded_)
    Events_.InterstitialLoaded.Invoke(unit);
  else
    Events_.InterstitialLoadFailed.Invoke(unit, kNoFill);
}

bool DesktopAdService::IsInterstitialReady(const std::string&) const {
  // A card of either kind blocks both units; the loaded flag survives and counts again once the
  // card is gone.
  return bInterstitialLoaded_ && AdsServed() && !Panel_.Get();
}

void DesktopAdService::ShowInterstitial(const std::string& unit) {
  if (!IsInterstitialReady(unit)) return;
  // Cleared before Show: with "close" or "fail" the end is raised inside Show and a listener may
  // load the next ad there. Clearing afterwards would discard that load.
  bInterstitialLoaded_ = false;
  Show(false, unit);
}

void DesktopAdService::LoadRewarded(const std::string& unit) {
  bRewardedLoaded_ = AdsServed();
  if (bRewardedLoaded_)
    Events_.RewardedLoaded.Invoke(unit);
  else
    Events_.RewardedLoadFailed.Invoke(unit, kNoFill);
}

bool DesktopAdService::IsRewardedReady(const std::string&) const {
  return bRewardedLoaded_ && AdsServed() && !Panel_.Get();
}

void DesktopAdService::ShowRewarded(const std::string& unit) {
  if (!IsRewardedReady(unit)) return;
  bRewardedLoaded_ = false;
  Show(true, unit);
}

void DesktopAdService::Show(bool bRewarded, const std::string& unit) {
  const std::string& outcome = Settings_.DesktopOutcome;
  // No card opens and time is not touched, so this path needs no Ended.
  if (outcome == kOutcomeFail) {
    if (bRewarded)
      Events_.RewardedDisplayFailed.Invoke(unit, Settings_.DesktopFailCode);
    else
      Events_.InterstitialDisplayFailed.Invoke(unit, Settings_.DesktopFailCode);
    return;
  }
  if (bRewarded) Events_.RewardedDisplayed.Invoke(unit);
  if (outcome == kOutcomeClose) {
    Ended(bRewarded, unit, false);
    return;
  }
  // "watch" and "player" both put the card up; "watch" only hides the close
  // button, so the countdown always runs out.
  std::weak_ptr<DesktopAdService> self = weak_from_this();
  // The unit is captured by copy because the card ends long after this call. The service must be
  // owned by a shared_ptr, or the weak pointer is empty and the end is never reported.
  AdPanel* panel = AdPanel::Open({bRewarded, Settings_.DesktopAdSeconds, [self, bRewarded, unit](bool bWatched) {
                                    if (auto service = self.lock()) service->Ended(bRewarded, unit, bWatched);
                                  }});
  if (outcome == kOutcomeWatch)
    if (engine::Button* close = panel->CloseButton()) close->GetGameObject().SetActive(false);
  Panel_ = engine::Handle<AdPanel>(panel);
  // A phone suspends the game under a full-screen ad; so does the desktop:
  // a revive offer's countdown must not run out behind the card.
  PausedTimeScale_ = engine::Time::TimeScale();
  // With the game at 0.5, 0.5 is stored and time stops; Ended sets 0.5 again and resets the store
  // to -1.
  engine::Time::SetTimeScale(0.0f);
}

void DesktopAdService::Ended(bool bRewarded, const std::string& unit, bool bWatched) {
  // The card and the time scale are settled before any notification: a listener may show the next
  // ad at once, which needs a free screen and must store the game's real scale, not 0.
  Panel_ = {};
  // A stored 0 is valid, so a game that was already paused stays paused; after an instant close
  // the store is still -1 and time is left alone.
  if (PausedTimeScale_ >= 0.0f) engine::Time::SetTimeScale(PausedTimeScale_);
  PausedTimeScale_ = -1.0f;
  if (!bRewarded) {
    Events_.InterstitialHidden.Invoke(unit);
    return;
  }
  if (bWatched) Events_.RewardReceived.Invoke(unit);
  Events_.RewardedHidden.Invoke(unit);
}

void DesktopOfferwallService::Request(const std::string&, bool) {
  // Without Start the answer is "not available" even in mode "always". Handles count up from 1,
  // one for each available wall.
  if (bStarted_ && Served(Mode_, bWindowed_))
    Events_.AdAvailable.Invoke(NextHandle_++, EOfferFormat::OfferWall);
  else
    Events_.AdNotAvailable.Invoke(EOfferFormat::OfferWall);
}

void DesktopOfferwallService::StartAd(int) {
  // No firm offers anything here: the wall opens and closes empty.
  Events_.AdStarted.Invoke(EOfferFormat::OfferWall);
  Events_.AdFinished.Invoke(EOfferFormat::OfferWall, "Closed", "no offers on the desktop");
}

}  // namespace game
