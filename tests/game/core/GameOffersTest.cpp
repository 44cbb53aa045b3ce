// The root's upgrade rules and the grant of offers: what is paid, what is
// given, what is saved and which events follow.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/data/GunConfig.h"
#include "game/data/HatsConfig.h"
#include "game/data/HeroConfig.h"
#include "game/data/ShopConfig.h"
#include "game/data/UpgradeConfig.h"
#include "game/services/AdServiceFake.h"
#include "tests/game/core/RootFixture.h"

namespace game::test {
namespace {

// Sets up a started root with a restored user and one sample item of each kind. Tests choose
// prices through SetCosts and money through Give, then compare the live inventory with what was
// saved.
class RootOffers : public RootTest {
 protected:
  // The order matters: the root must have found its managers before a user can be restored, and
  // the user must exist before the Pistol is added to the inventory.
  void SetUp() override {
    RootTest::SetUp();
    MakeRoot();
    Root->InitFirst();
    RestoreUser(0);
    Root->User()->Inventory->AddGun("Pistol", 1);
    Hero.UID = "Rookie", Hero.Rarity = Rarity::COMMON;
    Gun.UID = "Pistol", Gun.Rarity = Rarity::RARE;
    Hat.UID = "RookieHat01", Hat.Rar = Rarity::EPIC;
  }

  // One flat cost per item kind: C alone, so every level costs the same.
  void SetCosts(Resource hero, Resource gun = {ResType::SOFT, 25, -1}, Resource hat = {ResType::SOFT, 25, -1}) {
    UpgradeConfig upgrade;
    auto row = [](Rarity r, const Resource& cost) {
      RarityCoefs c;
      c.R = r, c.CurrencyType = cost.Type, c.C = static_cast<float>(cost.Amount);
      return c;
    };
    // Each table gets a single row, at the rarity SetUp gave the matching item: COMMON hero, RARE
    // gun, EPIC hat. An item of another rarity would find no row here.
    upgrade.HeroUpgrades.CostCoef = {row(Rarity::COMMON, hero)};
    upgrade.WeaponUpgrades.CostCoef = {row(Rarity::RARE, gun)};
    upgrade.HatUpgrades.CostCoef = {row(Rarity::EPIC, hat)};
    Hub->Upgrade = upgrade;
  }
  void Give(ResType type, int amount) { Root->User()->Inventory->Add(Resource{type, amount, -1}); }
  // The result of GetRes is dereferenced unchecked, so ask only for a type the inventory holds.
  int Owned(ResType type) { return Root->User()->Inventory->GetRes(type)->Amount; }
  AdsManager* Ads() { return Root->Ads(); }
  // Whether the ad service has a rewarded ad ready.
  void RewardedReady(bool bReady) {
    // The fake is installed at the first call and kept, so later calls only flip its flag. Tests
    // that never call this run without a scripted ad service.
    if (!FakeAds) {
      FakeAds = std::make_shared<FakeAdService>();
      Ads()->SetService(FakeAds);
      Ads()->Init(nullptr);
    }
    FakeAds->bRewardedReady = bReady;
  }
  std::shared_ptr<FakeAdService> FakeAds;

  HeroInfo Hero;
  GunInfo Gun;
  HatInfo Hat;
};

TEST_F(RootOffers, AnAdMayPayOnlyForASmallCostTheUserCannotPay) {
  struct FCase {
    Resource Cost;
    bool bOffered;
  };
  // The HARD and SOFT pairs close in on the limits from both sides: 5 is offered and 10 is not,
  // 975 is offered and 1000 is not. REVIVE and XP prices are refused even at 5.
  const FCase cases[] = {
      {{ResType::HARD, 5, -1}, true},   {{ResType::HARD, 10, -1}, false}, {{ResType::SOFT, 975, -1}, true},
      {{ResType::SOFT, 1000, -1}, false}, {{ResType::REVIVE, 5, -1}, false}, {{ResType::XP, 5, -1}, false},
  };
  // With an ad ready for the whole loop, the cost alone decides the outcome.
  RewardedReady(true);
  for (const FCase& c : cases) {
    SetCosts(c.Cost);
    EXPECT_EQ(Root->IsCanUpgradeItemForAds(nullptr, &Hero, nullptr, 2), c.bOffered) << c.Cost.ToString();
  }

  SetCosts({ResType::HARD, 5, -1});
  RewardedReady(false);
  EXPECT_FALSE(Root->IsCanUpgradeItemForAds(nullptr, &Hero, nullptr, 2)) << "no ad ready";
  RewardedReady(true);
  // Exactly the price is enough to count as able to pay, which removes the ad offer.
  Give(ResType::HARD, 5);
  EXPECT_FALSE(Root->IsCanUpgradeItemForAds(nullptr, &Hero, nullptr, 2)) << "the user can pay";
  EXPECT_FALSE(Root->IsCanUpgradeItemForAds(nullptr, nullptr, nullptr, 2)) << "no item";
}

TEST_F(RootOffers, CostsAndLevelsFollowTheGivenItem) {
  // Three different prices, so that a lookup in the wrong item's table shows up in the result.
  SetCosts({ResType::SOFT, 100, -1}, {ResType::HARD, 20, -1}, {ResType::SOFT, 50, -1});
  EXPECT_EQ(Root->GetUpgradeCost(&Gun, nullptr, nullptr, 2), Resource(ResType::HARD, 20, -1));
  EXPECT_EQ(Root->GetUpgradeCost(nullptr, &Hero, nullptr, 2), Resource(ResType::SOFT, 100, -1));
  EXPECT_EQ(Root->GetUpgradeCost(nullptr, nullptr, &Hat, 2), Resource(ResType::SOFT, 50, -1));
  // Without an item the returned cost converts to false.
  EXPECT_FALSE(Root->GetUpgradeCost(nullptr, nullptr, nullptr, 2));

  // 60 lies between the hat's price of 50 and the hero's 100, so the same purse allows one upgrade
  // and refuses the other.
  Give(ResType::SOFT, 60);
  EXPECT_FALSE(Root->IsCanUpgradeItem(nullptr, &Hero, nullptr, 2));
  EXPECT_TRUE(Root->IsCanUpgradeItem(nullptr, nullptr, &Hat, 2));

  // The second argument is a number of levels to add and not a target: the Pistol starts at 1, so
  // 1 + 2 = 3.
  Root->User()->Inventory->UpgradeGun("Pistol", 2);
  EXPECT_EQ(Root->GetItemCurrentLevel(&Gun, nullptr, nullptr), 3);
  EXPECT_EQ(Root->GetItemCurrentLevel(nullptr, &Hero, nullptr), 1);
  HatInfo unowned;
  unowned.UID = "Crown";
  // -1 stands for both an item the user does not own and no item at all, so callers must not take
  // it for a real level.
  EXPECT_EQ(Root->GetItemCurrentLevel(nullptr, nullptr, &unowned), -1);
  EXPECT_EQ(Root->GetItemCurrentLevel(nullptr, nullptr, nullptr), -1);
}

TEST_F(RootOffers, UpgradePaysRaisesTheLevelSavesReportsAndAnnounces) {
  SetCosts({ResType::SOFT, 100, -1});
  Give(ResType::SOFT, 150);
  // Keeps the pointers themselves, to show that listeners receive the caller's own HeroInfo.
  std::vector<const HeroInfo*> announced;
  Root->OnUpgradeItemEvent.Add(
      [&](const GunInfo*, const HeroInfo* hero, const HatInfo*) { announced.push_back(hero); });

  // The 2 is the level to reach, and also the level reported to analytics. The price of 100 leaves
  // 150 - 100 = 50.
  ASSERT_TRUE(Root->UpgradeItem(nullptr, &Hero, nullptr, 2, false));
  EXPECT_EQ(Owned(ResType::SOFT), 50);
  EXPECT_EQ(Root->User()->Inventory->GetHero("Rookie")->I, 2);
  EXPECT_EQ(Persist->SavedUser()->Inventory->GetHero("Rookie")->I, 2) << "saved locally";
  EXPECT_EQ(StoredSoft(), 50);
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0], &Hero);
  ASSERT_EQ(Events->Named("item_upgrade").size(), 1u);
  const engine::FakeAnalytics::FEvent& upgrade = *Events->Named("item_upgrade")[0];
  EXPECT_EQ(*engine::ParamOf(upgrade, "type"), engine::AnalyticsValue("hero"));
  EXPECT_EQ(*engine::ParamOf(upgrade, "level"), engine::AnalyticsValue(std::int64_t{2}));

  // Short of the price: logged, nothing taken, nothing raised.
  engine::LogCapture log;
  EXPECT_FALSE(Root->UpgradeItem(nullptr, &Hero, nullptr, 3, false));
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Upgrade -> Not enought ress! Resource [SOFT 100/-1]"));
  EXPECT_EQ(Owned(ResType::SOFT), 50);
  EXPECT_EQ(Root->User()->Inventory->GetHero("Rookie")->I, 2);
  EXPECT_EQ(announced.size(), 1u);

  // Paid by a watched ad: free, but still saved and announced.
  ASSERT_TRUE(Root->UpgradeItem(nullptr, &Hero, nullptr, 3, true));
  EXPECT_EQ(Owned(ResType::SOFT), 50);
  EXPECT_EQ(Persist->SavedUser()->Inventory->GetHero("Rookie")->I, 3);
  EXPECT_EQ(announced.size(), 2u);
}

// A price is never taken for an item the user does not own.
TEST_F(RootOffers, UpgradeOfAnUnownedItemTakesNothing) {
  SetCosts({ResType::SOFT, 25, -1}, {ResType::SOFT, 25, -1}, {ResType::SOFT, 25, -1});
  Give(ResType::SOFT, 100);
  HatInfo unowned;
  // The rarity matches the hat row and 100 covers the price of 25, so only the missing ownership
  // can cause the refusal.
  unowned.UID = "Crown", unowned.Rar = Rarity::EPIC;
  EXPECT_FALSE(Root->UpgradeItem(nullptr, nullptr, &unowned, 2, false));
  EXPECT_EQ(Owned(ResType::SOFT), 100);
  EXPECT_FALSE(Root->User()->Inventory->HasHat("Crown"));
}

TEST_F(RootOffers, WeeklyVipGrantsVipAndAdFreeOnce) {
  std::vector<std::string> events;
  Root->OnVipTakenEvent.Add([&] { events.push_back("vip"); });
  Root->OnPremiumTakenEvent.Add([&] { events.push_back("premium"); });
  Root->OnProductBoughtEvent.Add([&](const std::string& uid, const std::string& sku, bool ok) {
    events.push_back("bought " + uid + "|" + sku + (ok ? "|ok" : "|no"));
  });
  // Taken before the purchase, so the end date must lie 7 * 86400 = 604800 seconds after it, with
  // a minute of slack for the run itself.
  const engine::DateTime before = engine::DateTime::Now();

  Root->BuyVip();
  EXPECT_TRUE(Root->IsHasVip());
  EXPECT_NEAR(Root->VipEndDate.SecondsSince(before), 7 * 86400.0, 60.0);
  EXPECT_NEAR(Persist->VipEndDate().SecondsSince(Root->VipEndDate), 0.0, 1.0) << "stored (to the second)";
  EXPECT_TRUE(Root->IsHasPremium);
  EXPECT_EQ(Owned(ResType::ADS_FREE), 1);
  EXPECT_EQ(Persist->SavedUser()->Inventory->GetRes(ResType::ADS_FREE)->Amount, 1);
  // The subscription has no shop UID, which leaves the part before the bar empty. The bought event
  // comes last, after VIP and ad-free have been announced.
  EXPECT_EQ(events, (std::vector<std::string>{"vip", "premium", "bought |io.tamrick.subweek|ok"}));

  // These two calls add one event between them, 3 + 1 = 4, and neither vip nor premium is
  // announced again. The subscription's SKU also works with a null reward.
  Root->BuyVip();
  Root->OnProductBought("", "io.tamrick.subweek", nullptr);
  EXPECT_EQ(Owned(ResType::ADS_FREE), 1) << "no second ad-free while VIP lasts";
  EXPECT_EQ(events.size(), 4u) << "only the second grant's bought event";
}

TEST_F(RootOffers, ShopPackWithAdFreeSwitchesItOnOnceAndAlwaysGrants) {
  ShopConfig shop;
  auto pack = std::make_shared<ShopEntryInfo>();
  pack->UID = "NoAds", pack->SKU = "io.tamrick.noads";
  pack->Reward = {{ResType::SOFT, 100, -1}, {ResType::ADS_FREE, 1, -1}};
  shop.Data.push_back(pack);
  // The pack must be in the shop config, because that is where a purchase is recognised as a pack
  // with ad-free.
  Hub->Shop = shop;
  int premiumEvents = 0;
  Root->OnPremiumTakenEvent.Add([&] { ++premiumEvents; });

  Reward reward(pack->Reward);
  Root->OnProductBought(pack->UID, pack->SKU, &reward);
  EXPECT_TRUE(Root->IsHasPremium);
  EXPECT_EQ(premiumEvents, 1);
  EXPECT_EQ(StoredSoft(), 100);

  Root->OnProductBought(pack->UID, pack->SKU, &reward);
  EXPECT_EQ(premiumEvents, 1) << "already ad-free";
  // The currency is paid on a repeat purchase too, 100 + 100 = 200, although ad-free was already
  // on.
  EXPECT_EQ(StoredSoft(), 200);

  // An offer outside the shop (a sale) still grants; ad-free only from packs.
  Root->IsHasPremium = false;
  // The reward still carries ADS_FREE, but Sale1 is not in the shop data, so the flag stays off
  // while the currency rises from 200 to 300.
  Root->OnProductBought("Sale1", "io.tamrick.sale1", &reward);
  EXPECT_FALSE(Root->IsHasPremium);
  EXPECT_EQ(StoredSoft(), 300);
  ASSERT_FALSE(Events->Named("soft_currency").empty());
  // The last event belongs to the sale, as the two pack purchases came earlier. Its item_id is the
  // SKU and not the UID.
  const engine::FakeAnalytics::FEvent& paid = *Events->Named("soft_currency").back();
  EXPECT_EQ(*engine::ParamOf(paid, "category"), engine::AnalyticsValue("purchase"));
  EXPECT_EQ(*engine::ParamOf(paid, "item_id"), engine::AnalyticsValue("io.tamrick.sale1"));
}

TEST_F(RootOffers, RateUsIsDueOnlyWhenEveryCountHasPassed) {
  struct FCase {
    const char* Name;
    int Level, Campaign, Chapter, Fights;
    bool bRated, bRecentlyAsked, bDue;
  };
  // The refused rows each differ from the first in one condition. The second campaign is due at
  // chapter 0, so having passed the first chapter of the first campaign is what counts.
  const FCase cases[] = {
      {"due", 3, 0, 1, 3, false, false, true},
      {"level 2", 2, 0, 1, 3, false, false, false},
      {"first chapter", 3, 0, 0, 3, false, false, false},
      {"second campaign", 3, 1, 0, 3, false, false, true},
      {"two fights", 3, 0, 1, 2, false, false, false},
      {"already rated", 3, 0, 1, 3, true, false, false},
      {"asked an hour ago", 3, 0, 1, 3, false, true, false},
  };
  for (const FCase& c : cases) {
    User* user = Root->User();
    user->SetLevel(c.Level);
    user->CampaignProgress = std::make_shared<CampaignProgress>();
    user->CampaignProgress->Campaign = c.Campaign, user->CampaignProgress->Chapter = c.Chapter;
    Persist->SetNumFights(c.Fights);
    // Both marks live in the store and outlast a pass of the loop. Without deleting them, the
    // rated row would also block the rows after it.
    Store->DeleteKey(Constants::UserPrefKeys::RatedConfigVersion);
    Store->DeleteKey(Constants::UserPrefKeys::RateGameTime);
    if (c.bRated) Persist->SetRateGame();
    if (c.bRecentlyAsked) Persist->SaveTimeToPersist(Constants::UserPrefKeys::RateGameTime,
                                                     engine::DateTime::Now().AddHours(-1));
    EXPECT_EQ(Root->CheckRateUsPanelConditions(), c.bDue) << c.Name;
  }

  // The general config's counts replace the defaults.
  GeneralConfig general;
  general.RateUsShowConfigVersion = Constants::CONFIG_VERSION;
  general.LevelRateUsShowFirstTime = 5;
  general.ChapterRateUsShowFirstTime = 0;
  // The last row left a request from an hour ago in the store. A wait of 0 hours stops it from
  // blocking, so only the level decides below: 4 is short of 5, and 5 is enough.
  general.RateUsHoursBetween = 0;
  general.RateUsShowNumFights = 0;
  Hub->General = general;
  Root->User()->SetLevel(4);
  EXPECT_FALSE(Root->CheckRateUsPanelConditions());
  Root->User()->SetLevel(5);
  EXPECT_TRUE(Root->CheckRateUsPanelConditions());
}

TEST_F(RootOffers, BestLocationRisesOrStartsAgainAtZero) {
  const struct {
    // The steps share one stored value, so their order matters: 1 after 2 keeps 2, 0 clears the
    // record, and the next 1 then counts as a rise.
    int Location, Stored;
  } steps[] = {{2, 2}, {1, 2}, {3, 3}, {0, 0}, {1, 1}};
  for (const auto& s : steps) {
    Root->SetLocationBestReached(s.Location);
    EXPECT_EQ(Persist->LocationBestReached(), s.Stored) << s.Location;
  }
}

}  // namespace
}  // namespace game::test
