// The root's upgrade rules and the grant of offers (ad-free, VIP, packs).
//
// Panels call these; nothing here checks who is asking. Every change of the
// inventory goes through its own operations, so the resource events and the
// save hook of the user manager see it.
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/ReviewService.h"
#include "game/core/Constants.h"
#include "game/core/Game.h"
#include "game/data/CampaignProgress.h"
#include "game/data/Configs.h"
#include "game/data/Persistence.h"
#include "game/data/User.h"
#include "game/data/UserInventory.h"
#include "game/data/UserManager.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/ui/LobbyMode.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {
// The inventory of the current user, or none.
UserInventory* InventoryOf(const Game& root) {
  // The root is const, yet the inventory comes back writable, so the upgrade and grant code can
  // share this helper with the read-only checks.
  game::User* user = root.User();
  return user && user->Inventory ? user->Inventory.get() : nullptr;
}
}  // namespace

// ---- upgrades -----------------------------------------------------------------

std::optional<Resource> Game::GetUpgradeCost(const GunInfo* Gun, const HeroInfo* Hero, const HatInfo* Hat,
                                             int NewLevel) const {
  const Configs* configs = GameConfigs();
  // No cost is a different answer from a cost of zero: UpgradeItem refuses when it gets none, but
  // lets an amount of 0 through.
  if (!configs) return std::nullopt;
  if (Hero) return configs->GetUpgradeCost(HGH::HERO, Hero->Rarity, NewLevel);
  if (Gun) return configs->GetUpgradeCost(HGH::GUN, Gun->Rarity, NewLevel);
  if (Hat) return configs->GetUpgradeCost(HGH::HAT, Hat->Rar, NewLevel);
  return std::nullopt;
}

bool Game::IsCanUpgradeItem(const GunInfo* Gun, const HeroInfo* Hero, const HatInfo* Hat, int NewLevel) const {
  const UserInventory* inventory = InventoryOf(*this);
  // A missing inventory is settled first and means no, even for an item that has no cost.
  if (!inventory) return false;
  const std::optional<Resource> cost = GetUpgradeCost(Gun, Hero, Hat, NewLevel);
  return inventory->Has(cost ? &*cost : nullptr);
}

int Game::GetItemCurrentLevel(const GunInfo* Gun, const HeroInfo* Hero, const HatInfo* Hat) const {
  const UserInventory* inventory = InventoryOf(*this);
  // The value -1 keeps "not owned" apart from an owned item at level 0; UpgradeItem relies on this
  // by testing for less than zero.
  if (!inventory) return -1;
  const StrInt* owned = nullptr;
  if (Gun) owned = inventory->GetGun(Gun->UID);
  else if (Hero) owned = inventory->GetHero(Hero->UID);
  else if (Hat) owned = inventory->GetHat(Hat->UID);
  return owned ? owned->I : -1;
}

bool Game::IsCanUpgradeItemForAds(const GunInfo* Gun, const HeroInfo* Hero, const HatInfo* Hat,
                                  int NewLevel) const {
  if (!Gun && !Hero && !Hat) return false;
  const std::optional<Resource> cost = GetUpgradeCost(Gun, Hero, Hat, NewLevel);
  if (!cost) {
    // Hat can be read without a test at the end of this chain, because the first check already
    // left when all three were null.
    const std::string& uid = Gun ? Gun->UID : Hero ? Hero->UID : Hat->UID;
    engine::Log::Error(std::string(kNoUpgradeCost) + uid + " with level = " + std::to_string(NewLevel) + " is null",
                       this);
    return false;
  }
  // The limits are exclusive and depend on the currency: 9 HARD or 999 SOFT qualifies, 10 HARD or
  // 1000 SOFT does not. A cost in another resource type never qualifies.
  const bool bSmall = (cost->Type == ResType::HARD && cost->Amount < Constants::UPGRADE_ADS_MAX_COST_HARD) ||
                      (cost->Type == ResType::SOFT && cost->Amount < Constants::UPGRADE_ADS_MAX_COST_SOFT);
  if (!bSmall) return false;
  const UserInventory* inventory = InventoryOf(*this);
  // A user who can pay is not offered the ad.
  if (inventory && inventory->Has(*cost)) return false;
  const AdsManager* ads = Ads();
  return ads && ads->HasLoadedAd(true);
}

bool Game::UpgradeItem(const GunInfo* Gun, const HeroInfo* Hero, const HatInfo* Hat, int NewLevel,
                       bool IsForFree) {
  UserInventory* inventory = InventoryOf(*this);
  if (!inventory) return false;
  // A free upgrade becomes a cost of 0 SOFT, so it runs through the same steps as a paid one: the
  // payment is skipped by the amount test and analytics still receives a cost.
  const std::optional<Resource> cost =
      IsForFree ? std::optional<Resource>(Resource(ResType::SOFT, 0, -1)) : GetUpgradeCost(Gun, Hero, Hat, NewLevel);
  if (!cost) return false;
  if (!inventory->Has(*cost)) {
    engine::Log::Error(std::string(kNotEnoughRes) + cost->ToString(), this);
    if (UIManager* ui = UI()) ui->ShowNotEnoughResPanel(&*cost);
    return false;
  }
  // Only an owned item can be upgraded: a price is never taken for nothing.
  if (GetItemCurrentLevel(Gun, Hero, Hat) < 0) return false;
  // The last step that can refuse. Nothing has been raised before it, and nothing after it returns
  // false, so a payment is always followed by the upgrade.
  if (cost->Amount > 0 && !inventory->RemoveRes(*cost)) return false;

  std::string kind, uid;
  // Gun, hero, hat is the order GetItemCurrentLevel uses too, so the item whose ownership was
  // checked is the one raised. That check also guarantees that Hat is set in the final branch.
  if (Gun) {
    // The level goes up by one from what is owned; NewLevel only selects the price and goes into
    // the report. A caller whose user owns level 3 therefore passes 4.
    inventory->UpgradeGun(Gun->UID, 1);
    kind = "weapon", uid = Gun->UID;
  } else if (Hero) {
    inventory->UpgradeHero(Hero->UID, 1);
    kind = "hero", uid = Hero->UID;
  } else {
    inventory->UpgradeHat(Hat->UID, 1);
    kind = "hat", uid = Hat->UID;
  }
  if (AnalyticsManager* analytics = Analytics()) analytics->ItemUpgrade(kind, NewLevel, uid, *cost);
  if (game::UserManager* users = UserManager()) users->Save(false);
  // Raised last, so listeners see the new level and the paid price in the inventory.
  OnUpgradeItemEvent.Invoke(Gun, Hero, Hat);
  return true;
}

// ---- offers -------------------------------------------------------------------

void Game::SetHasVip(bool bRaiseEvent, const engine::DateTime& EndDate) {
  // A running VIP is not extended: the new end date is dropped, not added to the old one.
  if (IsHasVip()) return;
  // IsHasVip reads this copy in memory, while the stored date below is what InitSecond loads at
  // the next start. Both have to change together.
  VipEndDate = EndDate;
  if (Persistence* persist = GamePersist()) persist->SetVipEndDate(EndDate);
  if (bRaiseEvent) OnVipTakenEvent.Invoke();
}

void Game::OnProductBought(const std::string& ProductUID, const std::string& ProductSKU, Reward* Rew) {
  UserInventory* inventory = InventoryOf(*this);
  const Configs* configs = GameConfigs();

  // A shop pack that holds ADS_FREE switches interstitials off; its notice
  // opens after the reward popup. (A granted sale leaves the sale list once
  // the sale catalogue exists.)
  if (configs && configs->GetShopEntry(ProductSKU) && Rew && !IsHasPremium) {
    // This loop only switches the ad-free state on. The ADS_FREE resource itself enters the
    // inventory with the rest of Rew further down, and the break keeps several such entries from
    // opening several notices.
    for (const Resource& res : Rew->Ress) {
      if (res.Type != ResType::ADS_FREE) continue;
      if (UIManager* ui = UI()) ui->ShowAdFreeBoughtPanel(0.5f);
      SetHasPremium(true);
      break;
    }
  }

  if (!IsHasVip() && ProductSKU == Constants::SUBWEEK) {
    SetHasVip(true, engine::DateTime::Now().AddDays(7));
    // The weekly offer brings ad-free along. BuyVip passes no reward, so the ADS_FREE resource is
    // built here, and only when the state was still off, which avoids a second one.
    if (!IsHasPremium) {
      SetHasPremium(true);
      if (inventory) {
        const Reward adsFree(Resource(ResType::ADS_FREE, 1, -1));
        inventory->MakeTransaction(&adsFree, nullptr, true);
      }
    }
    if (UIManager* ui = UI()) ui->ShowVipBoughtPanel();
  }

  if (Rew) {
    // Shown before the grant; a rewarded hero's default hat comes with the
    // hero in the transaction.
    if (UIManager* ui = UI()) ui->ShowNewRewardPanel(Rew, "", nullptr, nullptr, nullptr, {}, {});
    if (AnalyticsManager* analytics = Analytics()) analytics->ProcessPurchaseReward(*Rew, ProductSKU);
    if (inventory) inventory->MakeTransaction(Rew, nullptr, true);
  }
  // Raised after the grants, and also when there was no reward, as for BuyVip.
  OnProductBoughtEvent.Invoke(ProductUID, ProductSKU, true);
}

void Game::BuyVip() {
  // Needed although the VIP branch tests the same: without it a repeated call would grant nothing
  // but still announce a purchase.
  if (IsHasVip()) return;
  OnProductBought("", std::string(Constants::SUBWEEK), nullptr);
}

// ---- prompts ------------------------------------------------------------------

bool Game::CheckRateUsPanelConditions() const {
  const Persistence* persist = GamePersist();
  const game::User* user = User();
  if (!persist || !user || !persist->IsVersionNeedToBeRated()) return false;
  const Configs* configs = GameConfigs();
  // Null when the hub or its general config is absent; each limit below then falls back to its own
  // default.
  const GeneralConfig* general = configs && configs->General ? &*configs->General : nullptr;
  const int minLevel = general ? general->LevelRateUsShowFirstTime : 3;
  const int minChapter = general ? general->ChapterRateUsShowFirstTime : 1;
  const int hoursBetween = general ? general->RateUsHoursBetween : 24;
  const int minFights = general ? general->RateUsShowNumFights : 3;

  if (user->Level() < minLevel) return false;
  const CampaignProgress progress = user->CampaignProgress ? *user->CampaignProgress : CampaignProgress{};
  // The chapter only matters in the first campaign. With a minimum of 1, campaign 0 chapter 0 is
  // too early, while campaign 0 chapter 1 and campaign 1 chapter 0 both pass.
  if (progress.Campaign <= 0 && progress.Chapter < minChapter) return false;
  // The hours are compared as seconds, so the default of 24 means 86400 seconds since the last
  // popup.
  if (engine::DateTime::Now().SecondsSince(persist->GetRateGameTime()) < hoursBetween * 3600.0) return false;
  return persist->NumFights() >= minFights;
}

namespace {
// One answer of the review service, however soon it comes.
struct FReviewAnswer {
  bool bDone = false;
  int Error = engine::kReviewOk;
  engine::FReviewInfo Info;
};
}  // namespace

void Game::RateGame() {
  OnRateGameEvent.Invoke();
  // Marked before the review flow starts, so a flow that fails later does not make this build due
  // for rating again.
  if (Persistence* persist = GamePersist()) persist->SetRateGame();
  StartTask(AskUserForReview());
  if (AnalyticsManager* analytics = Analytics()) analytics->RateUs(5);
}

engine::Task Game::AskUserForReview() {
  // Shared between this task and the callbacks, so an answer that arrives after the task has ended
  // still writes to live memory. One that arrives immediately is kept in bDone until the wait
  // looks at it.
  auto answer = std::make_shared<FReviewAnswer>();
  engine::Review().RequestReviewFlow([answer](int error, engine::FReviewInfo info) {
    answer->bDone = true;
    answer->Error = error;
    answer->Info = std::move(info);
  });
  engine::WaitUntil requested([answer] { return answer->bDone; });
  co_await requested;
  if (answer->Error != engine::kReviewOk) {
    engine::Log::Error(std::string(kReviewRequestFailed) + std::to_string(answer->Error), this);
    co_return;
  }
  // Without this reset the second wait would end at once on the first step's answer.
  answer->bDone = false;
  engine::Review().LaunchReviewFlow(answer->Info, [answer](int error) {
    answer->bDone = true;
    answer->Error = error;
  });
  engine::WaitUntil launched([answer] { return answer->bDone; });
  co_await launched;
  if (answer->Error != engine::kReviewOk)
    engine::Log::Error(std::string(kReviewLaunchFailed) + std::to_string(answer->Error), this);
}

void Game::CheckShowSalePopup() {
  const Persistence* persist = GamePersist();
  if (!persist || !persist->IsShowSalesPopup()) return;
  const Configs* configs = GameConfigs();
  if (!configs || !configs->General) return;
  const double hours = engine::DateTime::Now().SecondsSince(persist->SalePanelTimeShown()) / 3600.0;
  // The cool-down must be exceeded, not just reached: with 24 hours configured, exactly 24.0 is
  // still too early.
  if (!(hours > configs->General->SalePopupHoursCooldown)) return;
  ISaleCatalogue* catalogue = SaleCatalogue.get();
  if (!catalogue || !Lobby()) return;
  if (catalogue->HasArrived()) {
    ShowSalePopupNow();
    return;
  }
  // Wait for this lobby entry's catalogue; leaving the lobby drops the wait.
  DropSaleWait();
  // Remembers which lobby asked, so that OnSalesArrived can tell it from a lobby entered later.
  SaleWaitLobby_ = Lobby_;
  SaleWait_ = catalogue->OnSalesArrived.Add(this, &Game::OnSalesArrived);
}

void Game::OnSalesArrived() {
  // Worked out before DropSaleWait, which clears the handle compared here.
  const bool bSameLobby = SaleWaitLobby_ && SaleWaitLobby_.Get() == Lobby() && !Brawl();
  DropSaleWait();
  if (bSameLobby) ShowSalePopupNow();
}

// Also called when nothing is waiting, on every scene load for one, so it has to stay harmless in
// that case.
void Game::DropSaleWait() {
  SaleWait_.Disconnect();
  SaleWaitLobby_.Reset();
}

void Game::ShowSalePopupNow() {
  Persistence* persist = GamePersist();
  ISaleCatalogue* catalogue = SaleCatalogue.get();
  // The popup belongs to the lobby: never over a match.
  if (!persist || !catalogue || !Lobby() || Brawl()) return;
  const SaleData* sale = catalogue->GetSaleWithHighestPriority();
  // Leaving before the time is stored means that an empty catalogue does not start the cool-down.
  if (!sale) return;
  persist->SetSalePanelTimeShown(engine::DateTime::Now());
  if (UIManager* ui = UI()) ui->ShowSaleInfoPanel(sale, {});
}

void Game::SetLocationBestReached(int NewLocation) {
  Persistence* persist = GamePersist();
  if (!persist) return;
  // With 5 stored, 3 is ignored and 7 replaces it, while 0 is written regardless and starts the
  // count again.
  if (NewLocation == 0 || NewLocation > persist->LocationBestReached()) persist->SetLocationBestReached(NewLocation);
}

}  // namespace game
