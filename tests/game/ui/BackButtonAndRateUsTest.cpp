// The back button's order (top panel, give-up in a match, exit question)
// and the rate-us popup's two answers.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/AnalyticsFake.h"
#include "engine/store/KeyValueStore.h"
#include "game/battle/BrawlMode.h"
#include "game/battle/UIBrawlController.h"
#include "game/core/Game.h"
#include "game/data/Persistence.h"
#include "game/services/AnalyticsManager.h"
#include "game/ui/AdPanel.h"
#include "game/ui/RateUsPanel.h"
#include "tests/game/ui/PanelFixture.h"

namespace game::uitest {
namespace {

// A match HUD that only counts the give-up offers.
class CountingHUD : public UIBrawlController {
 public:
  int GiveUpOffers = 0;
  // Counts in place of opening a panel, so the panel stack stays as the back button itself left
  // it.
  void TryOpenGiveUpYesNoPanel() override { ++GiveUpOffers; }
};

TEST_F(PanelTest, BackInAMatchWithNothingOpenOffersTheGiveUp) {
  // Having a HUD in the scene is what makes this a match for the back button; nothing else is set
  // up.
  auto* hud = engine::GameObject::Create("HUD")->AddComponent<CountingHUD>();
  engine::EventSystem::Current().Back();
  EXPECT_EQ(hud->GiveUpOffers, 1);
  EXPECT_TRUE(Stack().empty()) << "no exit question in a match";

  // An open panel comes first, even in a match; one that refuses swallows the press.
  ScriptedPanel* popup = MakePanel("Popup");
  UI->ShowPanel(*popup);
  // The show is finished first, so that bAllowBack is what refuses the press.
  popup->FinishShow();
  popup->bAllowBack = false;
  engine::EventSystem::Current().Back();
  // Still the one offer from the first press: the refused press is not passed on to the match or
  // to the exit question.
  EXPECT_EQ(hud->GiveUpOffers, 1);
  EXPECT_FALSE(popup->IsClosing());
  EXPECT_EQ(Exits, 0);
}

TEST_F(PanelTest, BackOverAnAdClosesTheAdOnly) {
  auto* hud = engine::GameObject::Create("HUD")->AddComponent<CountingHUD>();
  int ended = 0;
  // Starts as true, so the false below proves that the callback reported it.
  bool watched = true;
  ASSERT_NE(AdPanel::Open({.bRewarded = true, .Seconds = 5.0f, .OnEnded = [&](bool w) {
                             ++ended;
                             watched = w;
                           }}),
            nullptr);
  engine::EventSystem::Current().Back();
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(watched) << "closed early: no reward";
  EXPECT_EQ(hud->GiveUpOffers, 0) << "the match behind the ad is left alone";
  engine::EventSystem::Current().Back();
  EXPECT_EQ(hud->GiveUpOffers, 1) << "once the ad is gone the key reaches the match";
}

TEST_F(PanelTest, BackIsHandledOnceEvenWithTheUIManagerListening) {
  // With no panel open and no HUD, the press leads to the exit question. A second listener acting
  // on the same press would put another one on the stack.
  engine::EventSystem::Current().Back();
  EXPECT_EQ(Stack().size(), 1u) << "one exit question, not two";
}

// The popup over a root with a store and analytics.
class RateUs : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "rate-us-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    Dir = pattern;
    engine::FKeyValueStoreDef def;
    def.DataDir = Dir;
    Store = std::make_unique<engine::KeyValueStore>(def);
    // Set before the analytics components are added and initialised, so their events land in the
    // fake.
    engine::SetAnalytics(Events);
    engine::GameObject* go = engine::GameObject::Create("Game");
    Root = go->AddComponent<Game>();
    Persist = go->AddComponent<Persistence>(*Store);
    go->AddComponent<AnalyticsManager>();
    go->AddComponent<AnalyticsEventsComp>();
    Root->InitGameComponents();
    Root->OnRateGameEvent.Add([this] { ++Rated; });
  }
  void TearDown() override {
    // The base goes down first, while the store that Persistence was built over is still there;
    // the store is then closed before its folder is deleted.
    PanelTest::TearDown();
    engine::SetAnalytics(nullptr);
    Store.reset();
    std::filesystem::remove_all(Dir);
  }
  // Null when the popup did not become the top panel. Otherwise the scale-in is waited out, so
  // presses meet a panel that is fully shown.
  RateUsPanel* Open(bool bInBattle) {
    UI->ShowRateUsPanel(bInBattle);
    RateUsPanel* panel = Top<RateUsPanel>();
    if (panel) Wait(PopupPanel::SCALE_IN_TIME);
    return panel;
  }
  std::vector<std::int64_t> RateResults() const {
    std::vector<std::int64_t> out;
    // Needs a rate_result on each event, held as a 64-bit integer; std::get throws on another
    // type.
    for (const auto* e : Events->Named("rate_us")) out.push_back(std::get<std::int64_t>(*engine::ParamOf(*e, "rate_result")));
    return out;
  }

  std::string Dir;
  std::unique_ptr<engine::KeyValueStore> Store;
  std::shared_ptr<engine::FakeAnalytics> Events = std::make_shared<engine::FakeAnalytics>();
  Game* Root = nullptr;
  Persistence* Persist = nullptr;
  int Rated = 0;
};

TEST_F(RateUs, ShowingItStoresTheTimeAndRatingRatesOnce) {
  // A default DateTime stands for a popup that has not been shown yet.
  EXPECT_EQ(Persist->GetRateGameTime(), engine::DateTime());
  RateUsPanel* panel = Open(false);
  ASSERT_NE(panel, nullptr);
  EXPECT_NE(Persist->GetRateGameTime(), engine::DateTime()) << "being shown counts";
  EXPECT_TRUE(Persist->IsShowSalesPopup());
  EXPECT_EQ(panel->TitleLabel->Value(), RateUsPanel::kTitle);
  EXPECT_EQ(panel->RateLabel->Value(), RateUsPanel::kRate);

  Press(panel->RateButton.Get());
  Press(panel->RateButton.Get());  // during the close
  // The second press falls into the closing animation and must change nothing: one rating, and a
  // single result of 5 in the events.
  EXPECT_EQ(Rated, 1);
  EXPECT_FALSE(Persist->IsVersionNeedToBeRated());
  EXPECT_EQ(RateResults(), std::vector<std::int64_t>{5});
  EXPECT_TRUE(panel->IsClosing());
}

TEST_F(RateUs, LaterReportsZeroAndClosesWithoutRating) {
  RateUsPanel* panel = Open(true);
  ASSERT_NE(panel, nullptr);
  EXPECT_FLOAT_EQ(panel->GetGameObject().GetTransform().LocalPosition().z, UIManager::kBattleZ);
  Press(panel->RateLaterButton.Get());
  EXPECT_EQ(Rated, 0);
  // Putting it off leaves the version unrated, so the question can come up again.
  EXPECT_TRUE(Persist->IsVersionNeedToBeRated());
  EXPECT_EQ(RateResults(), std::vector<std::int64_t>{0});
  // The panel stays on the stack while its background fades, so the stack is checked after that
  // time.
  Wait(PopupPanel::BCGR_FADE_OUT_TIME);
  EXPECT_TRUE(Stack().empty());
}

}  // namespace
}  // namespace game::uitest
