// The rating request over the review service, the desktop review service's
// address rule and opener, and the lobby's sale popup, on a root built in
// code.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/ReviewService.h"
#include "engine/platform/ReviewServiceFake.h"
#include "game/ui/LobbyMode.h"
#include "tests/game/core/RootFixture.h"

namespace game::test {
namespace {

// Puts a fake review service in place of the real one. The fixture and the engine hold the same
// object, so a test can change its error codes between two calls of RateGame and read its counters
// afterwards.
class RateAndSale : public RootTest {
 protected:
  void SetUp() override {
    RootTest::SetUp();
    Review = std::make_shared<engine::FakeReviewService>();
    engine::SetReviewService(Review);
  }
  void TearDown() override {
    // The service is held by the engine, not by the fixture, so it is taken out here to keep this
    // test's fake from reaching a later test.
    engine::SetReviewService(nullptr);
    RootTest::TearDown();
  }
  std::shared_ptr<engine::FakeReviewService> Review;
};

TEST_F(RateAndSale, RateGameMarksTheBuildRatedAndRunsBothReviewSteps) {
  MakeRoot();
  Root->InitFirst();
  int raised = 0;
  Root->OnRateGameEvent.Add([&raised] { ++raised; });
  // Checked first, because the later EXPECT_FALSE would prove nothing if the build already counted
  // as rated.
  ASSERT_TRUE(Persist->IsVersionNeedToBeRated());
  Root->RateGame();
  // A few frames let the flow pass through both the request and the launch before the counters are
  // read.
  Step(3);
  EXPECT_EQ(raised, 1);
  EXPECT_FALSE(Persist->IsVersionNeedToBeRated()) << "never asked again for this build";
  EXPECT_EQ(Review->Requests, 1);
  EXPECT_EQ(Review->Launches, 1);
  EXPECT_FALSE(Review->LaunchedPage.empty());
  EXPECT_EQ(Events->Named("rate_us").size(), 1u) << "reported as rated";
}

TEST_F(RateAndSale, ReviewErrorsAreLoggedAndEndTheFlow) {
  MakeRoot();
  Root->InitFirst();
  {
    Review->RequestError = engine::kReviewUnavailable;
    engine::LogCapture log;
    Root->RateGame();
    Step(3);
    // The numeric error code is appended to the message, so a refused request must read as the
    // prefix followed by 1.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, std::string(Game::kReviewRequestFailed) + "1"), 1);
    EXPECT_EQ(Review->Launches, 0) << "no launch without a granted request";
  }
  {
    // The request has to succeed again, otherwise the flow would end before the launch and
    // LaunchError would never come into play. Using the same root also shows that a failed request
    // does not block a later one.
    Review->RequestError = engine::kReviewOk;
    Review->LaunchError = engine::kReviewLaunchFailed;
    engine::LogCapture log;
    Root->RateGame();
    Step(3);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, std::string(Game::kReviewLaunchFailed) + "3"), 1);
  }
}

// Each address goes through the address rule, the request and the launch, and all three must agree
// on it.
TEST(DesktopReview, OpensOnlyHttpsPagesWithAFixedArgumentList) {
  struct Case {
    const char* Url;
    bool bOk;
  };
  // The good cases show that a path, a query and a fragment are accepted. The bad ones cover other
  // schemes, a missing host, a host that starts with a dash, and a space, quote or newline inside
  // the address.
  for (const Case& c : {Case{"https://tamrick.io/arena", true}, Case{"https://a.example/x?y=1#z", true},
                        Case{"http://tamrick.io/arena", false}, Case{"javascript:alert(1)", false},
                        Case{"https://", false}, Case{"https:///etc/passwd", false}, Case{"https://-x", false},
                        Case{"https://a b", false}, Case{"https://a\"b", false}, Case{"https://a\nb", false},
                        Case{"file:///etc/passwd", false}, Case{"", false}}) {
    SCOPED_TRACE(c.Url);
    EXPECT_EQ(engine::IsReviewPageAddress(c.Url), c.bOk);
    std::vector<std::string> argv;
    // The opener only records its arguments, so no program is started. If it is never called, argv
    // stays empty.
    engine::DesktopReviewService desktop(c.Url, [&argv](const std::string& program, const std::string& url) {
      argv = {program, url};
      return true;
    });
    // -1 marks a callback that has not run. No frame is stepped before the checks, so the service
    // has to answer within the call.
    int requested = -1, launched = -1;
    engine::FReviewInfo info;
    desktop.RequestReviewFlow([&](int error, engine::FReviewInfo i) {
      requested = error;
      info = std::move(i);
    });
    EXPECT_EQ(requested, c.bOk ? engine::kReviewOk : engine::kReviewBadAddress);
    if (!c.bOk) info.Page = c.Url;  // a launch handed a bad address refuses it too
    desktop.LaunchReviewFlow(info, [&launched](int error) { launched = error; });
    EXPECT_EQ(launched, c.bOk ? engine::kReviewOk : engine::kReviewBadAddress);
    // The address must arrive as one whole argument after the program name; for a refused address
    // the opener must not run at all.
    const std::vector<std::string> expected =
        c.bOk ? std::vector<std::string>{"xdg-open", c.Url} : std::vector<std::string>{};
    EXPECT_EQ(argv, expected);
  }
}

// A sale catalogue whose arrival the test decides.
class FakeCatalogue final : public Game::ISaleCatalogue {
 public:
  bool bArrived = false;
  int Asked = 0;
  bool HasArrived() const override { return bArrived; }
  const SaleData* GetSaleWithHighestPriority() const override {
    // The interface method is const, so the counter is raised through a cast. That is legal
    // because the fixture creates the object as non-const.
    ++const_cast<FakeCatalogue*>(this)->Asked;
    // Only passed on to the popup factory, which finds no template here.
    static const char kSale = 0;
    return reinterpret_cast<const SaleData*>(&kSale);
  }
  void Arrive() {
    // The flag is set before the event, so a listener that asks HasArrived from its handler
    // already gets true.
    bArrived = true;
    OnSalesArrived.Invoke();
  }
};

class SalePopup : public RootTest {
 protected:
  void SetUp() override {
    RootTest::SetUp();
    MakeRoot();
    Root->InitFirst();
    // From here on all conditions for the popup hold except the catalogue's arrival; each test
    // then changes the one it is about.
    GeneralConfig general;
    general.SalePopupHoursCooldown = 1;
    Hub->General = general;
    Persist->SetIsShowSalesPopup(true);
    Catalogue = std::make_shared<FakeCatalogue>();
    Root->SaleCatalogue = Catalogue;
    engine::GameObject::Create("Lobby")->AddComponent<LobbyMode>();
  }
  // Judged by the stored time, since no popup object can be built without a template. MinValue
  // means that none was ever shown.
  bool PopupShown() const { return Persist->SalePanelTimeShown() > engine::DateTime::MinValue(); }
  std::shared_ptr<FakeCatalogue> Catalogue;
};

TEST_F(SalePopup, OpensInTheLobbyOnceTheCatalogueArrives) {
  Root->OnLobbySceneLoaded();
  EXPECT_FALSE(PopupShown()) << "waits for the catalogue";
  Catalogue->Arrive();
  EXPECT_TRUE(PopupShown());
  EXPECT_EQ(Catalogue->Asked, 1);
  // Within the cool-down the next lobby entry shows none.
  Root->OnLobbySceneLoaded();
  // The catalogue has already arrived, so only the one-hour cool-down can keep the count at 1.
  EXPECT_EQ(Catalogue->Asked, 1);
}

TEST_F(SalePopup, NeverOpensInAMatchWhenTheCatalogueArrivesLate) {
  Root->OnLobbySceneLoaded();
  // The player leaves for a match before the catalogue has come.
  Root->OnBrawlSceneLoaded(nullptr);
  // The arrival event still fires, but the wait begun in the lobby must be gone by now.
  Catalogue->Arrive();
  EXPECT_FALSE(PopupShown());
  EXPECT_EQ(Catalogue->Asked, 0);
  // Any other scene load drops the wait too.
  Catalogue->bArrived = false;
  // Entering the lobby again starts a new wait, so the scene load below has something to drop.
  Root->OnLobbySceneLoaded();
  Root->OnSceneLoaded("Map_Desert", engine::LoadSceneMode::Single);
  Catalogue->Arrive();
  EXPECT_FALSE(PopupShown());
}

TEST_F(SalePopup, SwitchedOffOrWithinTheCoolDownNothingIsAsked) {
  // With the catalogue already there, nothing is left to wait for, and a count of 0 can only come
  // from the switch or the cool-down.
  Catalogue->bArrived = true;
  Persist->SetIsShowSalesPopup(false);
  Root->OnLobbySceneLoaded();
  EXPECT_EQ(Catalogue->Asked, 0);
  Persist->SetIsShowSalesPopup(true);
  // A popup shown just now leaves almost the whole hour of cool-down to run.
  Persist->SetSalePanelTimeShown(engine::DateTime::Now());
  Root->OnLobbySceneLoaded();
  EXPECT_EQ(Catalogue->Asked, 0);
}

}  // namespace
}  // namespace game::test
