// The ads manager over a fake ad service, on a root without a game server
// (every ping answers "no internet" a frame later); game time is the frame
// loop's, stepped here at 60 frames a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Ui.h"
#include "game/services/AdServiceFake.h"
#include "game/services/AdsManager.h"
#include "tests/game/core/AdsRootFixture.h"

namespace game::test {
namespace {

// A panel following the rewarded pattern: unsubscribe at the first call,
// grant only on true.
class AdPanelProbe : public engine::Component {
 public:
  std::vector<std::string> Heard;  // "finish true", "finish false", "cancel"
  int Granted = 0;
  // Subscribes before asking, so that an answer given inside ShowAd is not missed.
  void Ask(std::string_view placement) {
    Root()->Subscribe(this, &AdPanelProbe::OnFinish, &AdPanelProbe::OnCancel, true);
    Root()->ShowAd(AdsManager::REWARDED, placement);
  }
  // Unsubscribes on the first call whatever the result, so one request can grant at most once. A
  // later ad that ends without a new Ask is not heard here.
  void OnFinish(bool bSuccess) {
    Heard.push_back(bSuccess ? "finish true" : "finish false");
    Root()->Subscribe(this, &AdPanelProbe::OnFinish, &AdPanelProbe::OnCancel, false);
    if (bSuccess) ++Granted;
  }
  void OnCancel() { Heard.push_back("cancel"); }
  // The match HUD's interstitial wait.
  int InterDismissed = 0;
  // This subscription is never taken back, so InterDismissed counts each interstitial wait that
  // ends, shown or not.
  void WaitForInterstitial() { Root()->Subscribe(this, &AdPanelProbe::OnInter, true); }
  void OnInter() { ++InterDismissed; }

 private:
  static AdsManager* Root() { return Game::I()->Ads(); }
};

// Puts a probe panel, a music source and a report log around the root's ads manager. Requests go
// through the panel or straight to Ads, the fake service plays the ad network, and frames must be
// stepped for the pings to be answered.
class AdsTest : public AdsRootTest {
 protected:
  void SetUp() override {
    AdsRootTest::SetUp();
    Ads = Root->Ads();
    // Flattens a report into words parted by single spaces, the result only when there is one. An
    // empty ad type still leaves its two spaces, as in "show_offer  shop".
    Ads->OnAdReported.Add([this](const AdsManager::FAdReport& r) {
      Reports.push_back(r.Event + " " + r.AdType + " " + r.Placement + (r.Result.empty() ? "" : " " + r.Result));
    });
    Panel = engine::GameObject::Create("Panel")->AddComponent<AdPanelProbe>();
    Music = engine::GameObject::Create("Music")->AddComponent<engine::AudioSource>();
    Root->SoundManager()->BGSource = engine::Handle<engine::AudioSource>(Music);
  }

  // The pointer is to the by-value parameter, which ends with this call; to change a rule later,
  // tests write to Ads->Config.
  void Init(AdsConfig config = {}) { Ads->Init(&config); }
  static void Seconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }
  // A user who passes every interstitial rule of `InterRules()`.
  void PassInterRules() {
    // Level 5 is above InterShowLvl 3, chapter 3 reaches InterChapter 2, and the rate-us time
    // counts as already shown.
    Root->User()->SetLevel(5);
    Root->User()->CampaignProgress->Chapter = 3;
    Persist->SetRateGameTime();
  }
  static AdsConfig InterRules() {
    AdsConfig c;
    c.IsOn = true;
    c.InterShowLvl = 3;
    c.InterChapter = 2;
    c.MaxRevivesInChapter = 2;
    return c;
  }
  // Requests a rewarded ad and lets its ping answer.
  void AskRewarded(std::string_view placement = AdsManager::UPGRADE) {
    Panel->Ask(placement);
    // One frame is enough for the ping, so on return the ad is up or the request has ended.
    Step();
  }
  int CountReports(const std::string& line) const {
    return static_cast<int>(std::count(Reports.begin(), Reports.end(), line));
  }

  AdsManager* Ads = nullptr;
  AdPanelProbe* Panel = nullptr;
  engine::AudioSource* Music = nullptr;
  std::vector<std::string> Reports;
};

TEST_F(AdsTest, InterstitialRulesInOrder) {
  struct FCase {
    const char* Name;
    int Level, Campaign, Chapter;
    bool bRated, bAdFree, bBeforeRated, bIsOn;
    bool bAllowed;
  };
  // The first row passes; the others depart from it to isolate one rule. Level 3 fails because the
  // rule wants more than 3, and campaign 1 passes at chapter 0 although campaign 0 needs chapter
  // 2.
  const FCase cases[] = {
      {"all rules pass", 4, 0, 2, true, false, false, true, true},
      {"level equal to InterShowLvl", 3, 0, 2, true, false, false, true, false},
      {"chapter 0 of campaign 1 passes the chapter rule", 4, 1, 0, true, false, false, true, true},
      {"chapter 1 of campaign 0 does not", 4, 0, 1, true, false, false, true, false},
      {"rate-us never shown", 4, 0, 2, false, false, false, true, false},
      {"rate-us never shown, allowed before rating", 4, 0, 2, false, false, true, true, true},
      {"ad-free", 4, 0, 2, true, true, false, true, false},
      {"interstitials off", 4, 0, 2, true, false, false, false, false},
  };
  Init(InterRules());
  for (const FCase& c : cases) {
    Root->User()->SetLevel(c.Level);
    *Root->User()->CampaignProgress = CampaignProgress{c.Campaign, c.Chapter, 0};
    // The rating is stored, so the last row's must be deleted before this row decides.
    Store->DeleteKey(std::string(Constants::UserPrefKeys::RateGameTime));
    if (c.bRated) Persist->SetRateGameTime();
    Root->IsHasPremium = c.bAdFree;
    Ads->Config.CanShowIntersBeforeRated = c.bBeforeRated;
    Ads->Config.IsOn = c.bIsOn;
    EXPECT_EQ(Ads->InterAllowedToShow(), c.bAllowed) << c.Name;
  }
}

TEST_F(AdsTest, WatchedRewardedAdGrantsOnceAndBringsTheSoundBack) {
  Init();
  AskRewarded(AdsManager::GACHA);
  ASSERT_EQ(Fake->OnScreen, "") << "the unit id is the settings' (empty here)";
  EXPECT_EQ(Fake->Count("show rewarded "), 1);
  EXPECT_EQ(Music->Volume(), 0.0f) << "silent while the ad is up";
  Fake->Watch();
  EXPECT_EQ(Panel->Heard, (std::vector<std::string>{"finish true"})) << "once: it unsubscribed at the first";
  EXPECT_EQ(Panel->Granted, 1);
  EXPECT_EQ(Reports, (std::vector<std::string>{"video_ads_available rewarded gacha available",
                                               "video_ads_started rewarded gacha",
                                               "video_ads_watch rewarded gacha watched"}));
  EXPECT_EQ(Music->Volume(), 1.0f);
  EXPECT_EQ(Root->User()->Stats->WatchedAds(), 1) << "the user manager counts it";
}

TEST_F(AdsTest, ClosedEarlyOrNoneReadyGrantsNothing) {
  Init();
  AskRewarded();
  Fake->CloseRewarded();
  EXPECT_EQ(Panel->Heard, (std::vector<std::string>{"finish false"}));
  EXPECT_EQ(CountReports("video_ads_watch rewarded upgrade canceled"), 1);

  // Cleared so that the second half shows only what a request without a ready ad leaves behind: a
  // finish with false and an availability report.
  Panel->Heard.clear();
  Reports.clear();
  Fake->bRewardedReady = false;
  AskRewarded();
  EXPECT_EQ(Panel->Heard, (std::vector<std::string>{"finish false"}));
  EXPECT_EQ(Reports, (std::vector<std::string>{"video_ads_available rewarded upgrade not_available"}))
      << "no watch report without an ad";
  EXPECT_EQ(Panel->Granted, 0);
}

TEST_F(AdsTest, RewardedThatFailsToDisplayEndsUnwatched) {
  Init();
  Fake->bFailNextDisplay = true;
  // The code reaches the report as "error7" and is then set back to 0, so it cannot colour a later
  // ad's report.
  Fake->FailCode = 7;
  AskRewarded(AdsManager::SAFE_ISLAND);
  EXPECT_EQ(Panel->Heard, (std::vector<std::string>{"finish false"}));
  EXPECT_EQ(Panel->Granted, 0);
  EXPECT_EQ(Root->User()->Stats->WatchedAds(), 0);
  EXPECT_EQ(CountReports("video_ads_watch rewarded safe_island error7"), 1);
  EXPECT_EQ(Music->Volume(), 1.0f);
  EXPECT_EQ(Ads->ErrorCode, 0) << "kept only until reported";
}

TEST_F(AdsTest, RewardedCooldownHoldsAReadyAdBack) {
  AdsConfig config;
  config.SecondsBetweenRewarded = 30;
  Init(config);
  int newAds = 0;
  Ads->OnNewAdLoadedEvent.Add([&newAds](bool b) { newAds += b; });
  AskRewarded();
  Fake->Watch();
  ASSERT_TRUE(Fake->bRewardedReady) << "the unit loaded again";
  EXPECT_EQ(newAds, 0) << "a load during the cooldown is not offered";
  // 29.5 seconds stays under the 30 of the cooldown and the second after it goes past, at 30.5.
  // The ad was loaded all along; its one notification comes when the cooldown ends.
  Seconds(29.5f);
  EXPECT_FALSE(Ads->HasLoadedAd(true));
  EXPECT_FALSE(Ads->CanShowReviveAd());
  Seconds(1.0f);
  EXPECT_TRUE(Ads->HasLoadedAd(true));
  EXPECT_EQ(newAds, 1);
}

TEST_F(AdsTest, AnyAdKeepsInterstitialsBackForTheirCooldown) {
  AdsConfig config = InterRules();
  config.SecondsBetweenInterstitials = 60;
  Init(config);
  PassInterRules();
  Panel->WaitForInterstitial();
  Ads->ShowAd(AdsManager::INTERSTITIAL, AdsManager::BRAWL_OVER);
  Step();
  ASSERT_EQ(Fake->Count("show interstitial "), 1);
  Fake->CloseInterstitial();  // second 0
  EXPECT_EQ(Panel->InterDismissed, 1);
  EXPECT_EQ(CountReports("video_ads_watch interstitial battle_over canceled"), 1);
  // The rewarded ad at second 40 starts the 60 seconds anew. Counted from the interstitial alone,
  // the wait would be over at 60; it still holds at 99 and is over at 100.5.
  Seconds(40.0f);
  AskRewarded();
  Fake->Watch();  // second 40
  Seconds(59.0f);
  EXPECT_FALSE(Ads->CanShowAd(AdsManager::INTERSTITIAL));
  Seconds(1.5f);
  EXPECT_TRUE(Ads->CanShowAd(AdsManager::INTERSTITIAL));
  EXPECT_TRUE(Ads->HasLoadedAd(false));
}

// A refusal by the rules ends the wait inside ShowAd. When the rules allow the ad, the end has to
// wait for the ping, which is why the count is still 1 until the frame is stepped.
TEST_F(AdsTest, InterstitialNotShownStillEndsItsWait) {
  Init(InterRules());
  Panel->WaitForInterstitial();
  // Refused by the rules (level 0), before any ping.
  Ads->ShowAd(AdsManager::INTERSTITIAL, AdsManager::BRAWL_OVER);
  EXPECT_EQ(Panel->InterDismissed, 1);
  // Allowed, but none ready when the ping answers.
  PassInterRules();
  Fake->bInterstitialReady = false;
  Ads->ShowAd(AdsManager::INTERSTITIAL, AdsManager::BRAWL_OVER);
  EXPECT_EQ(Panel->InterDismissed, 1);
  Step();
  EXPECT_EQ(Panel->InterDismissed, 2);
  EXPECT_EQ(Fake->Count("show interstitial "), 0);
  EXPECT_TRUE(Ads->InterCooldownEnded) << "nothing was shown: no cooldown";
  EXPECT_EQ(CountReports("video_ads_watch interstitial battle_over canceled"), 0);
}

// HasLoadedAd takes true for rewarded and false for interstitial ads; being ad-free makes the
// second false although the fake has one ready.
TEST_F(AdsTest, AdFreePlayerGetsRewardedButNoInterstitials) {
  Init(InterRules());
  PassInterRules();
  Root->IsHasPremium = true;
  EXPECT_FALSE(Ads->CanShowAd(AdsManager::INTERSTITIAL));
  EXPECT_TRUE(Ads->CanShowAd(AdsManager::REWARDED));
  EXPECT_FALSE(Ads->HasLoadedAd(false));
  AskRewarded();
  Fake->Watch();
  EXPECT_EQ(Panel->Granted, 1);
}

// The request without an ad makes 1 and the watched one 2, which reaches the limit. OnRestart and
// entering the Lobby scene both make room again.
TEST_F(AdsTest, RevivesCountPerChapterAtRequestTime) {
  Init(InterRules());  // MaxRevivesInChapter 2
  Fake->bRewardedReady = false;
  AskRewarded(AdsManager::REVIVE);  // ends without an ad, still counts
  Fake->bRewardedReady = true;
  EXPECT_TRUE(Ads->CanShowReviveAd());
  AskRewarded(AdsManager::REVIVE);
  Fake->Watch();
  EXPECT_EQ(Ads->RevivesInChapter, 2);
  EXPECT_FALSE(Ads->CanShowReviveAd());
  Ads->OnRestart();
  EXPECT_TRUE(Ads->CanShowReviveAd());
  Ads->RevivesInChapter = 2;
  engine::SceneManager::LoadSceneFromMemory("Lobby", R"({"Objects": []})");
  EXPECT_EQ(Ads->RevivesInChapter, 0);
}

TEST_F(AdsTest, ReadinessByTypeText) {
  Init();
  AdMediationComp& m = Ads->Mediation();
  EXPECT_TRUE(m.IsReady("rewarded"));
  EXPECT_TRUE(m.IsReady("interstitial"));
  // The type text must match exactly: case and a trailing blank count.
  for (const char* other : {"", "banner", "Rewarded", "rewarded "}) EXPECT_FALSE(m.IsReady(other)) << other;
}

TEST_F(AdsTest, AFinishedAdLeavesANewerRequestsPingAlone) {
  Init();
  AskRewarded(AdsManager::UPGRADE);
  // Asked while the first is up; its ping answers next frame, after the
  // first ad has finished.
  Ads->ShowAd(AdsManager::REWARDED, AdsManager::GACHA);
  // Watched before the step, so the second ping is still open when the first ad ends; clearing it
  // there would lose the newer request.
  Fake->Watch();
  EXPECT_EQ(Panel->Granted, 1);
  Step();
  EXPECT_EQ(Fake->Count("show rewarded "), 2) << "the newer request got its answer and its ad";
  Fake->CloseRewarded();
  EXPECT_EQ(CountReports("video_ads_watch rewarded upgrade watched"), 1);
  EXPECT_EQ(CountReports("video_ads_watch rewarded gacha canceled"), 1);
}

TEST_F(AdsTest, ARequestAnsweredWhileAnAdIsUpShowsNothingUnderItsOwnName) {
  Init();
  AskRewarded(AdsManager::UPGRADE);
  Ads->ShowAd(AdsManager::REWARDED, AdsManager::DOUBLE_REWARD);
  // Here the ping answers while the first ad is still up, the other order from the test above: the
  // request is turned down as not_available and must not replace the placement the running ad will
  // be reported under.
  Step();
  EXPECT_EQ(CountReports("video_ads_available rewarded double_reward not_available"), 1);
  Fake->Watch();
  EXPECT_EQ(CountReports("video_ads_watch rewarded upgrade watched"), 1) << "not under the later placement";
  EXPECT_EQ(Fake->Count("show rewarded "), 1);
}

TEST_F(AdsTest, OfferwallShownBeforeAWallArrivedOpensWhenItDoes) {
  auto wall = std::make_shared<FakeOfferwallService>();
  SetOfferwallService(wall);
  Ads->Settings.OfferwallAppID = "123";
  Ads->Settings.OfferwallSecurityToken = "token";
  Ads->Settings.OfferwallPlacementID = "main";
  Init();
  Root->User()->UID = 42;
  Ads->InitOfferwall();
  EXPECT_EQ(wall->Calls, (std::vector<std::string>{"start 123 42 token", "request main"}));
  engine::LogCapture log;
  // No wall has arrived, so nothing opens yet; the request is kept until Available(9) delivers
  // one.
  Ads->ShowOfferwall(OfferwallComp::Placement::shop);
  EXPECT_TRUE(log.Has(engine::LogLevel::Info, OfferwallComp::kReiniting));
  EXPECT_FALSE(Ads->HasOfferwall());
  wall->Available(9);
  EXPECT_EQ(wall->Calls.back(), "show 9");
  EXPECT_EQ(CountReports("show_offer  shop"), 1);
}

TEST_F(AdsTest, OfferwallNeedsAServerAccount) {
  auto wall = std::make_shared<FakeOfferwallService>();
  SetOfferwallService(wall);
  Init();
  Root->User()->UID = -1;
  // A UID of -1 stops both calls before they reach the service, and no show_offer is reported.
  Ads->InitOfferwall();
  Ads->ShowOfferwall(OfferwallComp::Placement::lobby);
  EXPECT_TRUE(wall->Calls.empty()) << "not started, not shown";
  EXPECT_EQ(CountReports("show_offer  lobby"), 0);
}

TEST_F(AdsTest, InitIsSafeWithoutConfigOrService) {
  Ads->SetService(nullptr);
  Ads->Init(nullptr);
  EXPECT_FALSE(Ads->Config.IsOn);
  EXPECT_FALSE(Ads->HasLoadedAd(true));
  // Even without a usable service the request is answered, so a waiting panel is not left hanging.
  AskRewarded();
  EXPECT_EQ(Panel->Heard, (std::vector<std::string>{"finish false"})) << "the installed service never has an ad";
}

}  // namespace
}  // namespace game::test
