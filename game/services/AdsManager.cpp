/*
 * Carries an ad request from ShowAd through a ping task to OnPingComplete, which starts the ad or
 * ends the request without one. Showing_ is set just before the wrapper's show call and cleared by
 * EndShowing; a finish or dismissal that arrives while it is empty is ignored. Init hooks the
 * wrapper's events, whose results are reported here and restart the cooldown tasks, and the
 * readiness checks read the flags those tasks set. SetService has to come before Init, which hands
 * the service to the wrapper.
 */
#include "game/services/AdsManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/loop/Time.h"
#include "game/core/Constants.h"
#include "game/core/Game.h"
#include "game/data/Configs.h"
#include "game/data/Persistence.h"
#include "game/data/User.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/ServerManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {
constexpr std::string_view kUnknownType = "Unknown ad type: ";
constexpr std::string_view kAdsSku = "ads";

// Null when no game exists, so callers here test the result before they reach for the user, the
// panels or the sounds.
Game* Root() { return Game::Exist() ? Game::I() : nullptr; }
}  // namespace

AdMediationComp& AdsManager::Mediation() {
  if (AdMediationComp* m = Mediation_.Get()) return *m;
  AdMediationComp* m = GetGameObject().AddComponent<AdMediationComp>();
  Mediation_ = engine::Handle<AdMediationComp>(m);
  return *m;
}

void AdsManager::Init(const AdsConfig* adsconfig) {
  if (bInitialized_) return;
  bInitialized_ = true;
  // The override is read before the wrapper's Init and InitOfferwall, since both are handed
  // Settings.
  Settings = ReadAdsSettingsOverride(Settings, Constants::DirectoryPath::PersistentDataPath());
  AdMediationComp& m = Mediation();
  // Ours come first, so every panel's handler runs after the manager has
  // booked the result.
  MediationHooks_.push_back(m.onFinishAdsEvent.Add(this, &AdsManager::OnFinishAds));
  MediationHooks_.push_back(m.onErrorEvent.Add(this, &AdsManager::OnErrorEvent));
  MediationHooks_.push_back(m.onAdLoadedEvent.Add(this, &AdsManager::OnAdLoaded));
  MediationHooks_.push_back(m.onInterDismissedEvent.Add(this, &AdsManager::OnInterDismissed));

  // Shop entries sold under the ads SKU are copied by value, so later changes to the shop config
  // do not show in this list.
  ResForAdList.clear();
  if (Game* root = Root())
    if (const Configs* configs = root->GameConfigs(); configs && configs->Shop)
      for (const auto& entry : configs->Shop->Data)
        if (entry && entry->SKU == kAdsSku) ResForAdList.push_back(*entry);
  Config = adsconfig ? *adsconfig : AdsConfig{};
  SceneLoaded_ = engine::SceneManager::SceneLoaded().Add(this, [this](const std::string& name, engine::LoadSceneMode) {
    if (name == kLobbyScene) RevivesInChapter = 0;
  });
  // Comes last, so the handlers and Config are in place before the wrapper can raise its first
  // event.
  m.Init(Settings, Service_);
}

void AdsManager::InitOfferwall() {
  OfferwallComp* wall = Offerwall_.Get();
  if (!wall) {
    wall = GetGameObject().AddComponent<OfferwallComp>();
    Offerwall_ = engine::Handle<OfferwallComp>(wall);
  }
  // Runs on a repeated call too: the component is reused, but gets the current settings and user
  // id again.
  wall->SetSettings(Settings);
  const Game* root = Root();
  const User* user = root ? root->User() : nullptr;
  wall->Init(user ? static_cast<std::uint64_t>(user->UID) : 0);
}

// ---------------------------------------------------------------- requests

void AdsManager::ShowAd(std::string_view AdType, std::string_view Placement) {
  const bool bRewarded = AdType == REWARDED;
  if (!bRewarded && AdType != INTERSTITIAL) {
    engine::Log::Error(std::string(kUnknownType) + std::string(AdType), this);
    return;
  }
  // A refused interstitial ends here, before any ping, so it leaves no record and no availability
  // report.
  if (!bRewarded && !InterAllowedToShow()) {
    EndWithoutInterstitial();
    return;
  }
  auto request = std::make_shared<FAnalyticsInfo>(FAnalyticsInfo{std::string(Placement), std::string(AdType), false});
  // While an ad is on screen AnalyticsInfo keeps pointing at it; EndShowing later moves it on to
  // the newest pending request.
  if (!Showing_) AnalyticsInfo = request;
  if (Placement == REVIVE) ++RevivesInChapter;
  if (!IsActiveAndEnabled()) {  // no task can run: the ping cannot answer
    OnPingComplete(request, false);
    return;
  }
  // Listed before the task starts, so that OnPingComplete finds the entry to erase however early
  // it runs.
  Pending_.push_back({request, {}});
  const engine::TaskHandle ping = StartTask(PingFor(request));
  // The entry is found by its request, not by position; if it is already gone, the handle is
  // simply not stored.
  for (FPending& p : Pending_)
    if (p.Request == request) p.Ping = ping;
}

// The task takes the shared pointer by value, so the record lives as long as the wait does.
// bHasInternet stays false unless the ping's callback sets it, and the callback's reference to it
// holds because the variable lives in the suspended task.
engine::Task AdsManager::PingFor(std::shared_ptr<FAnalyticsInfo> request) {
  bool bHasInternet = false;
  Game* root = Root();
  game::ServerManager* server = root ? root->ServerManager() : nullptr;
  if (server && server->IsActiveAndEnabled()) {
    ServerConnection::BoolCallback answered = [&bHasInternet](bool bReachable) { bHasInternet = bReachable; };
    engine::Task ping = server->Ping(std::move(answered));
    co_await std::move(ping);
  } else {
    co_await engine::NextFrame();
  }
  OnPingComplete(request, bHasInternet);
}

void AdsManager::OnPingComplete(const std::shared_ptr<FAnalyticsInfo>& request, bool HasInternet) {
  std::erase_if(Pending_, [&request](const FPending& p) { return p.Request == request; });
  // The ping result is only carried into the reports. It does not decide whether an ad shows;
  // AdIsReady does.
  request->HasInternet = HasInternet;
  const bool bRewarded = request->AdType == REWARDED;
  if (Showing_) {
    // One ad at a time: the ad on screen keeps the result events.
    engine::Log::Info(std::string(kBusy) + request->Placement, this);
    Report({std::string(EV_AVAILABLE), request->AdType, request->Placement, std::string(NOT_AVAILABLE), HasInternet});
    if (!bRewarded) EndWithoutInterstitial();
    return;
  }
  AnalyticsInfo = request;
  if (AdIsReady(*request)) {
    if (bRewarded)
      ShowRewardedAd(request);
    else
      ShowInterstitialAd(request);
    return;
  }
  AnalyticsInfo.reset();
  if (bRewarded) {
    if (Game* root = Root())
      if (UIManager* ui = root->UI()) ui->ShowNoAdsPanel();
    // Showing_ is empty here, so the manager's own OnFinishAds ignores this forced result and no
    // cooldown starts.
    Mediation().ForceFinishAds(false);
  } else {
    EndWithoutInterstitial();
  }
}

bool AdsManager::AdIsReady(const FAnalyticsInfo& request) {
  // A type the rules refuse returns before the report, so availability is reported only where the
  // wrapper was really asked.
  if (!CanShowAd(request.AdType)) return false;
  const bool bReady = Mediation().IsReady(request.AdType);
  Report({std::string(EV_AVAILABLE), request.AdType, request.Placement,
          std::string(bReady ? AVAILABLE : NOT_AVAILABLE), request.HasInternet});
  return bReady;
}

void AdsManager::ShowRewardedAd(const std::shared_ptr<FAnalyticsInfo>& request) {
  Report({std::string(EV_STARTED), request->AdType, request->Placement, {}, request->HasInternet, kNoSeconds});
  // Must be set before the wrapper is called, because OnFinishAds drops a result that comes while
  // Showing_ is empty.
  Showing_ = request;
  SilenceSounds(true);
  // A display failure may answer inside this call.
  Mediation().ShowRewarded();
}

void AdsManager::ShowInterstitialAd(const std::shared_ptr<FAnalyticsInfo>& request) {
  if (!HasLoadedAd(false) || !CanShowAd(INTERSTITIAL)) {
    EndWithoutInterstitial();
    return;
  }
  const int now = static_cast<int>(engine::Time::GameTime());
  // Whole seconds of game time since the last interstitial: last 100 and now 160 give 60. Before
  // the first one LastInterShownTime is -1, and that -1 is reported as it stands.
  const int seconds = LastInterShownTime <= 0 ? LastInterShownTime : now - LastInterShownTime;
  Report({std::string(EV_STARTED), request->AdType, request->Placement, {}, request->HasInternet, seconds});
  LastInterShownTime = now;
  Showing_ = request;
  SilenceSounds(true);
  if (!Mediation().ShowInterstitial()) {
    // Clears Showing_ and brings the sound back first, so the handlers of the forced dismissal
    // find no ad on screen.
    EndShowing();
    EndWithoutInterstitial();
  }
}

void AdsManager::EndWithoutInterstitial() {
  // Not an interstitial that closed: the manager's own handler keeps out.
  bForcingInter_ = true;
  Mediation().ForceInterDismissed();
  bForcingInter_ = false;
}

// ---------------------------------------------------------------- results

void AdsManager::OnFinishAds(bool IsFinished) {
  // No ad on screen: the second result of a watched ad, or a forced one.
  if (!Showing_) return;
  // Own copy of the pointer: EndShowing empties Showing_, and the ad's type is still needed after
  // it.
  const std::shared_ptr<FAnalyticsInfo> request = Showing_;
  // An error code outranks the finished flag: code 3 reports "error3" even when IsFinished is
  // true.
  std::string result = ErrorCode != 0  ? std::string(ERROR_PREFIX) + std::to_string(ErrorCode)
                       : IsFinished    ? std::string(WATCHED)
                                       : std::string(DISMISSED);
  // Cleared once used, or the next ad's result would be reported as this error.
  ErrorCode = 0;
  Report({std::string(EV_WATCH), request->AdType, request->Placement, std::move(result), request->HasInternet});
  EndShowing();
  if (request->AdType == REWARDED) {
    // Only the cooldowns start again: a ping of a newer request goes on.
    RewardedCooldown_.Stop();
    InterCooldown_.Stop();
    // A stopped task never reaches the line that sets its flag, so both are set by hand. Without
    // this, a cooldown that is not started again would leave its flag false and block ads.
    CooldownEnded = true;
    InterCooldownEnded = true;
    StartRewardedCooldown();
  }
  RestartInterCooldown();
}

void AdsManager::OnInterDismissed() {
  // Passes over the dismissals EndWithoutInterstitial forces, and one that follows a finish
  // already booked by OnFinishAds.
  if (bForcingInter_ || !Showing_ || Showing_->AdType != INTERSTITIAL) return;
  const std::shared_ptr<FAnalyticsInfo> request = Showing_;
  RestartInterCooldown();
  Report({std::string(EV_WATCH), request->AdType, request->Placement, std::string(DISMISSED), request->HasInternet});
  EndShowing();
}

void AdsManager::OnAdLoaded(bool IsRewarded) {
  // An ad that loads during the cooldown is not announced here; RewardedCooldown does it at its
  // end. With a 30 second cooldown and a load after 10, the event comes at 30.
  if (IsRewarded && CooldownEnded) OnNewAdLoadedEvent.Invoke(true);
}

void AdsManager::EndShowing() {
  // Has to run before Showing_ is reset, as it compares the two. With nothing pending,
  // AnalyticsInfo becomes null.
  if (AnalyticsInfo == Showing_) AnalyticsInfo = Pending_.empty() ? nullptr : Pending_.back().Request;
  Showing_.reset();
  SilenceSounds(false);
}

// ---------------------------------------------------------------- rules

bool AdsManager::HasLoadedAd(bool IsRewarded) const {
  // Reads the handle directly: a mere question must not create the wrapper, as Mediation() would.
  const AdMediationComp* m = Mediation_.Get();
  if (!m) return false;
  if (IsRewarded) return CooldownEnded && m->IsReady(REWARDED);
  return CanShowAd(INTERSTITIAL) && m->IsReady(INTERSTITIAL);
}

bool AdsManager::CanShowAd(std::string_view adType) const {
  // Only interstitials have rules here; the rewarded cooldown is tested in HasLoadedAd.
  if (adType != INTERSTITIAL) return true;
  const Game* root = Root();
  if (root && root->IsHasPremium) return false;
  return InterCooldownEnded && Config.IsOn;
}

bool AdsManager::InterAllowedToShow() const {
  if (!Config.IsOn) return false;
  const Game* root = Root();
  const User* user = root ? root->User() : nullptr;
  // The level must be above the limit: with InterShowLvl 3, level 3 is refused and level 4 passes.
  if (!user || user->Level() <= Config.InterShowLvl) return false;
  const CampaignProgress* progress = user->CampaignProgress.get();
  // The chapter limit counts only in campaign 0. With InterChapter 2, chapter 1 of campaign 0 is
  // refused, while chapter 0 of campaign 1 passes.
  if (!progress || (progress->Chapter < Config.InterChapter && progress->Campaign < 1)) return false;
  if (root->IsHasPremium) return false;
  if (Config.CanShowIntersBeforeRated) return true;
  // The rate-us prompt stamps its time each time it shows.
  const Persistence* persist = root->GamePersist();
  return persist && persist->GetRateGameTime() != engine::DateTime::MinValue();
}

bool AdsManager::CanShowReviveAd() const {
  // With MaxRevivesInChapter 1, a count of 0 allows the ad and the first request raises it to 1,
  // which refuses the next.
  return RevivesInChapter < Config.MaxRevivesInChapter && HasLoadedAd(true);
}

void AdsManager::ShowOfferwall(OfferwallComp::Placement Placement) {
  const Game* root = Root();
  const User* user = root ? root->User() : nullptr;
  if (!user || user->UID < 0) {
    if (root)
      if (UIManager* ui = root->UI()) ui->ShowNoInternetPanel();
    return;
  }
  // Sent before the wall is looked up, so the offer is reported even when no offerwall component
  // exists.
  Report({std::string(EV_SHOW_OFFER), {}, std::string(OfferwallComp::PlacementName(Placement)), {}, false});
  if (OfferwallComp* wall = Offerwall_.Get()) wall->ShowOfferWall();
}

bool AdsManager::HasOfferwall() const {
  const OfferwallComp* wall = Offerwall_.Get();
  return wall && wall->OfferWallIsAvailable();
}

// ---------------------------------------------------------------- cooldowns

void AdsManager::StartRewardedCooldown() {
  if (IsActiveAndEnabled()) {
    RewardedCooldown_ = StartTask(RewardedCooldown());
  } else {
    // No task can run on an inactive object, so a flag left false would have nothing to set it
    // again.
    CooldownEnded = true;
  }
}

engine::Task AdsManager::RewardedCooldown() {
  // With zero or less there is no wait, and the task runs straight on to the announcement.
  if (Config.SecondsBetweenRewarded > 0) {
    CooldownEnded = false;
    co_await engine::WaitSeconds(static_cast<float>(Config.SecondsBetweenRewarded));
  }
  CooldownEnded = true;
  if (HasLoadedAd(true)) OnNewAdLoadedEvent.Invoke(true);
}

void AdsManager::RestartInterCooldown() {
  if (Config.SecondsBetweenInterstitials <= 0 || !IsActiveAndEnabled()) return;
  // An older wait left running would lift the block early: with 60 seconds, one begun at 0 would
  // end a restart made at 40 at 60 instead of 100.
  InterCooldown_.Stop();
  InterCooldown_ = StartTask(InterCooldown());
}

engine::Task AdsManager::InterCooldown() {
  InterCooldownEnded = false;
  co_await engine::WaitSeconds(static_cast<float>(Config.SecondsBetweenInterstitials));
  InterCooldownEnded = true;
}

// ---------------------------------------------------------------- reports, sounds

AnalyticsManager* AdsManager::Analytics() const {
  const Game* root = Root();
  return root ? root->Analytics() : nullptr;
}

void AdsManager::Report(FAdReport report) {
  if (AnalyticsManager* analytics = Analytics()) {
    if (report.Event == EV_AVAILABLE)
      analytics->AdAvailable(report.AdType, report.Result, report.Placement, report.bConnection);
    else if (report.Event == EV_STARTED)
      analytics->AdStarted(report.AdType, report.Placement, report.bConnection, report.Seconds);
    else if (report.Event == EV_WATCH)
      analytics->VideoAdWatched(report.AdType, report.Result, report.Placement, report.bConnection);
    else if (report.Event == EV_SHOW_OFFER)
      analytics->ShowOffer(report.Placement);
  }
  // Listeners get the report even when there is no analytics manager.
  OnAdReported.Invoke(report);
}

void AdsManager::SilenceSounds(bool bSilence) {
  // Passes on changes only, so repeated calls with the same value do not reach the sound manager
  // twice.
  if (bSilenced_ == bSilence) return;
  bSilenced_ = bSilence;
  if (Game* root = Root())
    if (game::SoundManager* sound = root->SoundManager()) sound->TemporaryDisableSounds(bSilence);
}

void AdsManager::OnDestroy() {
  // Cuts the manager's own handlers only; panels take theirs off through Subscribe.
  for (engine::Connection& c : MediationHooks_) c.Disconnect();
  MediationHooks_.clear();
  // The lobby handler captures this, so it must not outlive the component.
  SceneLoaded_.Disconnect();
}

}  // namespace game
