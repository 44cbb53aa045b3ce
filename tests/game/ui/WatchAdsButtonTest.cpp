// The lobby's watch-ad offer and offerwall button over fake services.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "engine/ui/Ui.h"
#include "game/data/ShopConfig.h"
#include "game/services/AdServiceFake.h"
#include "game/ui/OfferwallButton.h"
#include "game/ui/WatchAdsButton.h"
#include "tests/game/core/AdsRootFixture.h"

namespace game::test {
namespace {

// Drives the lobby's ad button and the offerwall button by stepping frames against fake services.
// SetUp puts one entry with SKU "ads" and one with another SKU in the shop, then initialises the
// ad service with a 5 second gap between rewarded ads. MakeButton builds the button's children by
// hand and fills its fields before the first Step, because Start runs in that step and needs them.
// Tests then press, step so the ad can come up, and end it through the fake as closed or watched.
class WatchAds : public AdsRootTest {
 protected:
  void SetUp() override {
    AdsRootTest::SetUp();
    ShopConfig shop;
    for (auto [uid, sku, type, amount] : {std::tuple{"ad_soft", "ads", ResType::SOFT, 50},
                                          std::tuple{"pack", "pack_1", ResType::HARD, 100}}) {
      auto entry = std::make_shared<ShopEntryInfo>();
      entry->UID = uid;
      entry->SKU = sku;
      entry->Reward = {Resource{type, amount, -1}};
      shop.Data.push_back(entry);
    }
    Hub->Shop = shop;
    AdsConfig config;
    config.SecondsBetweenRewarded = 5;
    Root->Ads()->Init(&config);
  }

  WatchAdsButton* MakeButton() {
    engine::GameObject* go = engine::GameObject::Create("WatchAds");
    auto part = [go](const char* name) {
      engine::GameObject* child = engine::GameObject::Create(name);
      child->GetTransform().SetParent(&go->GetTransform());
      child->AddComponent<engine::RectTransform>();
      return child;
    };
    WatchAdsButton* b = go->AddComponent<WatchAdsButton>();
    b->Container = engine::Handle<engine::GameObject>(part("Container"));
    b->Button = part("Button")->AddComponent<engine::Button>();
    b->BigImage = part("Big")->AddComponent<engine::Image>();
    b->OutlineImage = part("Outline")->AddComponent<engine::Image>();
    b->AmountLabel = part("Amount")->AddComponent<engine::Text>();
    b->LoadingLabel = part("Loading")->AddComponent<engine::Text>();
    b->WatchLabel = part("Watch")->AddComponent<engine::Text>();
    b->Sprites = {"HARD", "SOFT", "REVIVE"};
    Step();  // Start
    return b;
  }
  static bool Shown(const engine::UiRef<engine::Text>& t) { return t->GetGameObject().ActiveSelf(); }
};

TEST_F(WatchAds, OffersAnAdPaidEntryAndGrantsItOnlyWhenWatched) {
  WatchAdsButton* b = MakeButton();
  ASSERT_EQ(b->ResForAdList.size(), 1u) << "only entries paid by an ad";
  EXPECT_EQ(b->ShownSEI.UID, "ad_soft");
  EXPECT_EQ(b->AmountLabel->Value(), "+50");
  EXPECT_TRUE(Shown(b->AmountLabel));
  EXPECT_FALSE(Shown(b->LoadingLabel));
  EXPECT_EQ(b->BigImage->Sprite, "SOFT");
  EXPECT_EQ(b->OutlineImage->Sprite, "SOFT");

  b->Button->Press();
  Step();
  Fake->CloseRewarded();
  EXPECT_EQ(LiveSoft(), 0) << "closed early: nothing";
  EXPECT_TRUE(Shown(b->LoadingLabel)) << "waits out the cooldown";
  EXPECT_FALSE(Shown(b->AmountLabel));

  // The cooldown is 5 s at 60 steps a second, so 300 steps, and one more to get past its end. It
  // runs even though the first ad was closed early.
  for (int i = 0; i < 5 * 60 + 1; ++i) Step();
  EXPECT_TRUE(Shown(b->AmountLabel));
  b->Button->Press();
  Step();
  Fake->Watch();
  // The reward must reach both the running balance and the stored one.
  EXPECT_EQ(LiveSoft(), 50);
  EXPECT_EQ(StoredSoft(), 50);
  EXPECT_TRUE(Shown(b->LoadingLabel));
}

TEST_F(WatchAds, ASecondPressBeforeTheAdIsUpGrantsOnce) {
  WatchAdsButton* b = MakeButton();
  // Both presses land while the first request still waits on its ping.
  b->Button->Press();
  b->Button->Press();
  Step();
  Fake->Watch();
  Step();
  // A second grant would make this 100.
  EXPECT_EQ(LiveSoft(), 50);
  EXPECT_EQ(StoredSoft(), 50);
}

TEST_F(WatchAds, NoAdPaidEntryHidesTheOffer) {
  // Emptied before the button is made, since its Start decides whether there is anything to offer.
  Root->Ads()->ResForAdList.clear();
  WatchAdsButton* b = MakeButton();
  EXPECT_FALSE(b->Container->ActiveSelf());
}

TEST_F(WatchAds, OfferwallButtonFollowsAvailability) {
  auto wall = std::make_shared<FakeOfferwallService>();
  // The fake has to be in place before InitOfferwall.
  SetOfferwallService(wall);
  Root->User()->UID = 7;
  Root->Ads()->InitOfferwall();
  engine::GameObject* go = engine::GameObject::Create("Offerwall");
  OfferwallButton* b = go->AddComponent<OfferwallButton>();
  b->Button = go->AddComponent<engine::Button>();
  Step();
  EXPECT_FALSE(go->ActiveSelf());
  wall->Available(3);
  // Availability shows and hides the button at once, with no Step in between.
  EXPECT_TRUE(go->ActiveSelf());
  b->Button->Press();
  // The 3 announced by the service comes back in the show call.
  EXPECT_EQ(wall->Calls.back(), "show 3");
  wall->NotAvailable();
  EXPECT_FALSE(go->ActiveSelf());
}

}  // namespace
}  // namespace game::test
