/*
 * Turns calls from the game into events on the AnalyticsEventsComp that Init looks up, and does
 * nothing when that component is absent. A match is reported in two halves: StartBrawl stores the
 * start time and campaign position, and EndBrawl combines them with the hero's state and the ad
 * counters, then resets the time and counters. Gains and costs go through the InventoryTransaction
 * overloads into Currency, where the sign tells income from spending. Hero, gun and hat gains go
 * through GetHeroGunHat, which also books a cost if one is given. Init has to run before any
 * report, because the events handle is empty until then.
 */
#include "game/services/AnalyticsManager.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/loop/Time.h"
#include "game/battle/Gun.h"
#include "game/battle/Hero.h"
#include "game/core/Game.h"
#include "game/data/Configs.h"
#include "game/data/Enums.h"
#include "game/data/GunConfig.h"
#include "game/data/HeroConfig.h"
#include "game/data/User.h"
#include "game/services/AnalyticsActivation.h"
#include "game/services/AttributionComp.h"

namespace game {

namespace {
// Scene files name the manager's companions; the manager is always linked
// with the root, so registering here keeps them in the program.
[[maybe_unused]] const bool kRegistered = [] {
  // The lambda runs during static initialisation, and the bool exists just to give it a variable
  // to initialise.
  auto& r = engine::ComponentRegistry::Get();
  r.Register<AnalyticsEventsComp>();
  r.Register<AttributionComp>();
  r.Register<AnalyticsActivation>();
  return true;
}();

// Indexed by the numeric value of CurrencyCat, so the order must follow the enumerators: buy_hat
// is 8 and stands ninth. A new category needs its name at the matching place.
constexpr std::string_view kCategoryNames[] = {"reward",    "purchase",    "buy_gun", "buy_hero", "upgrade",
                                               "watch_ads", "safe_island", "revive",  "buy_hat",  "gift"};
// Indexed by the numeric value of SpinSource, in the same way as the category names.
constexpr std::string_view kSpinNames[] = {"pay", "ad_button", "pop_up", "free"};

// Null while no Game exists, so callers test the result before using it.
game::User* RootUser() { return Game::Exist() ? Game::I()->User() : nullptr; }

// Counts as 0 when there is no user or the user has no statistics yet.
int TotalBattles() {
  const game::User* user = RootUser();
  return user && user->Stats ? user->Stats->TotalBattles() : 0;
}
}  // namespace

// The cast to an unsigned type turns a negative value into a huge one, so a single comparison
// catches both ends of the range. A value outside the table is reported as "reward".
std::string_view AnalyticsManager::ToString(CurrencyCat c) {
  const auto i = static_cast<std::size_t>(c);
  return i < std::size(kCategoryNames) ? kCategoryNames[i] : std::string_view("reward");
}

// Uses the same unsigned range test as the category overload; an unknown source is reported as
// "pay".
std::string_view AnalyticsManager::ToString(SpinSource s) {
  const auto i = static_cast<std::size_t>(s);
  return i < std::size(kSpinNames) ? kSpinNames[i] : std::string_view("pay");
}

// bInitialized is set before the lookup, so it says that Init has run, not that an events
// component was found.
void AnalyticsManager::Init() {
  bInitialized = true;
  EventsComp = engine::Handle<AnalyticsEventsComp>(GetComponent<AnalyticsEventsComp>());
  if (AnalyticsEventsComp* events = Events())
    events->Init();
  else
    engine::Log::Error(kNotInitialised, this);
  // Attribution is optional: without the component nothing is logged and event reporting is
  // unaffected.
  Attribution = engine::Handle<AttributionComp>(GetComponent<AttributionComp>());
  if (AttributionComp* attribution = Attribution.Get()) attribution->Init();
}

// ---- match ----------------------------------------------------------------------

std::string AnalyticsManager::ResultText(int ResultID) {
  // kGivenUpResult is itself positive, so it must be tested before the general "lose" case. For
  // example, 0 gives "win", 3 gives "lose" and -1 gives "draw".
  if (ResultID == 0) return "win";
  if (ResultID == kGivenUpResult) return "lose_left";
  return ResultID > 0 ? "lose" : "draw";
}

// Takes a snapshot of the match state that the start, finish and skill events share, so all three
// describe the hero in the same form.
AnalyticsEventsComp::FBattle AnalyticsManager::BattleOf(Hero& PlayerHero) const {
  AnalyticsEventsComp::FBattle b;
  b.BattleCount = TotalBattles();
  const Gun* gun = PlayerHero.GunComp.Get();
  // The gun in the hero's hands wins; the one in the hero's data is used when there is no gun or
  // it has no data.
  const GunInfo* gunInfo = gun && gun->GunData ? gun->GunData.get() : PlayerHero.BHeroData.Gun.get();
  // The text is the type, an underscore and the UID. With no gun info it shrinks to a bare "_", so
  // the field is not empty.
  b.Weapon = gunInfo ? EnumToString(gunInfo->Type) + "_" + gunInfo->UID : std::string("_");
  const HeroInfo* heroInfo = PlayerHero.HInfo().get();
  b.Hero = heroInfo ? EnumToString(heroInfo->Rarity) + "_" + heroInfo->UID : std::string("_");
  b.WeaponLevel = PlayerHero.GunLevel();
  b.HeroLevel = PlayerHero.HeroLevel();
  // This is the position stored by StartBrawl, so the finish event names the place where the match
  // began even if the user's progress has moved on since.
  b.CProgress = CProgress;
  b.IngameLevel = PlayerHero.Level();
  return b;
}

void AnalyticsManager::StartBrawl(Hero* PlayerHero) {
  // Stamped before the checks below, so a match whose start event is skipped can still be timed
  // and reported at its end.
  timeLevelStarted = engine::Time::GameTime();
  AnalyticsEventsComp* events = Events();
  const game::User* user = RootUser();
  if (!events || !user || !user->CampaignProgress || !PlayerHero) return;
  CProgress = {user->CampaignProgress->Campaign, user->CampaignProgress->Chapter, user->CampaignProgress->Location};
  events->BrawlStart(BattleOf(*PlayerHero), SkillsForAds, HealthForAds);
}

void AnalyticsManager::EndBrawl(int ResultID, int AttemptNum, Hero* PlayerHero, bool bAutofire) {
  AnalyticsEventsComp* events = Events();
  if (!events) return;
  const double now = engine::Time::GameTime();
  // Rejects an end with no recorded start, a clock that now reads earlier than the start, and a
  // missing hero. These returns leave the start time and the ad counters as they were.
  if (timeLevelStarted <= 0.0 || now - timeLevelStarted < 0.0 || !PlayerHero) return;

  AnalyticsEventsComp::FBattleEnd end;
  end.Result = ResultText(ResultID);
  // The reward is looked up again from the result and the hero's level just to fill the event;
  // nothing is granted here. Without configs or a matching reward the two amounts keep their
  // defaults.
  if (const Configs* configs = Game::Exist() ? Game::I()->GameConfigs() : nullptr)
    if (const auto rewards = configs->GetRewardForBrawl(ResultID, PlayerHero->Level()))
      for (const Resource& r : rewards->Data) {
        if (r.Type == ResType::SOFT) end.RewardSoft = r.Amount;
        if (r.Type == ResType::XP) end.Exp = r.Amount;
      }
  // Whole seconds, rounded down: a start at 10.0 and an end at 75.9 give 65.
  end.Time = static_cast<int>(std::floor(now - timeLevelStarted));
  // Attempts count from 1, so the first try reports 0 continues and the third reports 2.
  end.Continue = AttemptNum - 1;
  end.Kills = PlayerHero->Kills();
  end.SkillByAds = SkillsForAds;
  end.HealByAds = HealthForAds;
  end.bAutofire = bAutofire;
  events->BrawlFinish(BattleOf(*PlayerHero), end);

  // Reset after the event has been filled, since the duration and both counters are read above.
  // The value -1 fails the start test, which is what stops a second report.
  timeLevelStarted = -1.0;
  SkillsForAds = 0;
  HealthForAds = 0;
}

// The campaign position in this event is the one stored by the last StartBrawl.
void AnalyticsManager::SkillUpgraded(const std::string& uid, Hero* PlayerHero) {
  AnalyticsEventsComp* events = Events();
  if (!events || !PlayerHero) return;
  events->SkillUpgrade(uid, BattleOf(*PlayerHero));
}

// ---- resources and items ------------------------------------------------------

void AnalyticsManager::Currency(ResType Type, int Value, CurrencyCat Category, const std::string& ItemID) {
  AnalyticsEventsComp* events = Events();
  if (!events) return;
  const std::string category(ToString(Category));
  // The value is passed on with its sign, so callers decide whether it is a gain or a cost.
  switch (Type) {
    case ResType::SOFT: events->SoftCurrency(category, ItemID, Value); break;
    case ResType::HARD: events->HardCurrency(category, ItemID, Value); break;
    case ResType::REVIVE: events->Revive(category, ItemID, Value); break;
    default: break;
  }
}

// Covers just the resources of the reward; its heroes, guns and hats are reported by
// ProcessRewardedHeroGunHat.
void AnalyticsManager::InventoryTransaction(const Reward& reward, CurrencyCat Category, const std::string& ItemID) {
  for (const Resource& r : reward.Ress) Currency(r.Type, r.Amount, Category, ItemID);
}

void AnalyticsManager::InventoryTransaction(const Resource& Cost, CurrencyCat Category, const std::string& ItemID) {
  // The minus sign is applied here, so callers pass the cost as a positive amount: a price of 50
  // SOFT is reported as -50.
  Currency(Cost.Type, -Cost.Amount, Category, ItemID);
}

void AnalyticsManager::GetHeroGunHat(const std::string& Category, const std::string& Source, const std::string& uid,
                                     const Resource* Cost, bool bGun, bool bHero, bool bHat) {
  AnalyticsEventsComp* events = Events();
  // With no kind flag set there is no item to name, so neither the item event nor the cost is
  // reported.
  if (!events || (!bGun && !bHero && !bHat)) return;
  // If several flags are set, gun wins over hero and hero over hat; the cost category below
  // follows the same order. A gun with uid "a1" becomes "weapon/a1".
  const std::string item = (bGun ? "weapon/" : bHero ? "hero/" : "hat/") + uid;
  events->GetHeroGunHat(Category, Source, item);
  // The cost carries the same item text as the event above, so the spending can be matched to the
  // item. Rewards pass null and book no cost.
  if (Cost)
    InventoryTransaction(*Cost, bGun ? CurrencyCat::buy_gun : bHero ? CurrencyCat::buy_hero : CurrencyCat::buy_hat,
                         item);
}

// Sends one event per item, with a null cost because rewarded items are not paid for.
void AnalyticsManager::ProcessRewardedHeroGunHat(const Reward& reward, CurrencyCat Category,
                                                 const std::string& Source) {
  const std::string category(ToString(Category));
  for (const std::string& id : reward.Heroes) GetHeroGunHat(category, Source, id, nullptr, false, true, false);
  for (const std::string& id : reward.Guns) GetHeroGunHat(category, Source, id, nullptr, true, false, false);
  for (const std::string& id : reward.Hats) GetHeroGunHat(category, Source, id, nullptr, false, false, true);
}

void AnalyticsManager::ProcessPurchaseReward(const Reward& reward, const std::string& sku) {
  // With SKU "pack1", the resources carry item "pack1" while heroes, guns and hats carry source
  // "sale/pack1".
  InventoryTransaction(reward, CurrencyCat::purchase, sku);
  ProcessRewardedHeroGunHat(reward, CurrencyCat::purchase, "sale/" + sku);
}

void AnalyticsManager::OfferwallReward(const Reward& reward) {
  InventoryTransaction(reward, CurrencyCat::gift, "");
  if (AnalyticsEventsComp* events = Events()) events->GetOfferReward();
}

// ---- progress -------------------------------------------------------------------

void AnalyticsManager::LvlUp(int newLevel, const Reward& reward) {
  AnalyticsEventsComp* events = Events();
  if (!events) return;
  // The level event goes first, followed by the resources and items it granted, all marked
  // "level_up".
  events->LevelUp(newLevel);
  InventoryTransaction(reward, CurrencyCat::reward, "level_up");
  ProcessRewardedHeroGunHat(reward, CurrencyCat::reward, "level_up");
}

void AnalyticsManager::Achievement(bool collected, const std::string& uid, const Resource& Res, int Level) {
  AnalyticsEventsComp* events = Events();
  if (!events) return;
  // Sent in both states, "received" when earned and "rewarded" when collected. The resource itself
  // is booked just at collection, so it is not counted twice.
  events->Achievement(collected ? "rewarded" : "received", uid, EnumToString(Res.Type), Res.Amount, Level);
  // Wrapping the resource in a Reward picks the overload that books a gain; passing Res directly
  // would pick the cost overload and negate it.
  if (collected) InventoryTransaction(Reward(Res), CurrencyCat::reward, "achievement");
}

void AnalyticsManager::DailyTask(bool collected, const std::string& uid, const Reward& reward) {
  AnalyticsEventsComp* events = Events();
  // The empty test also protects front() below, which needs at least one resource.
  if (!events || reward.Ress.empty()) return;
  const Resource& first = reward.Ress.front();
  // The task event describes the first resource alone, while the transaction below covers the
  // whole list.
  events->DailyTask(collected ? "rewarded" : "received", uid, EnumToString(first.Type), first.Amount);
  if (collected) InventoryTransaction(reward, CurrencyCat::reward, "daily_quest");
}

void AnalyticsManager::DailyLogin(const Reward& Rew, int Day) {
  AnalyticsEventsComp* events = Events();
  if (!events) return;
  std::string name;
  int value = 0;
  // The event has room for one name and value, so resources take precedence, then the first hero,
  // gun or hat.
  if (!Rew.Ress.empty()) {
    for (const Resource& r : Rew.Ress) {
      // The last SOFT or HARD entry wins: SOFT 100 followed by HARD 5 is reported as
      // "hard_currency" with 5.
      if (r.Type == ResType::SOFT) name = "soft_currency", value = r.Amount;
      if (r.Type == ResType::HARD) name = "hard_currency", value = r.Amount;
    }
  } else if (!Rew.Heroes.empty()) {
    name = "hero_" + Rew.Heroes.front(), value = 1;
    GetHeroGunHat("reward", "daily_bonus", Rew.Heroes.front(), nullptr, false, true, false);
  } else if (!Rew.Guns.empty()) {
    name = "gun_" + Rew.Guns.front(), value = 1;
    GetHeroGunHat("reward", "daily_bonus", Rew.Guns.front(), nullptr, true, false, false);
  } else if (!Rew.Hats.empty()) {
    name = "hat_" + Rew.Hats.front(), value = 1;
    GetHeroGunHat("reward", "daily_bonus", Rew.Hats.front(), nullptr, false, false, true);
  }
  // The name stays empty when the resources hold neither SOFT nor HARD; the login event is then
  // skipped.
  if (!name.empty()) events->DailyLogin(Day, name, value);
  InventoryTransaction(Rew, CurrencyCat::reward, "daily_bonus");
}

void AnalyticsManager::TutorialStep(int Step) {
  if (AnalyticsEventsComp* events = Events()) events->TutorialStep(Step);
}

// ---- the rest -------------------------------------------------------------------

void AnalyticsManager::RateUs(int rateResult) {
  if (AnalyticsEventsComp* events = Events()) events->RateUs(rateResult);
}

void AnalyticsManager::UpgradeItem(const std::string& type, int level, const std::string& itemID,
                                   const Resource& Cost) {
  AnalyticsEventsComp* events = Events();
  if (!events) return;
  events->UpgradeItem(level, type, itemID);
  // Picks the cost overload, so the amount is booked as negative.
  InventoryTransaction(Cost, CurrencyCat::upgrade, itemID);
}

void AnalyticsManager::PlayWithoutInternet() {
  if (AnalyticsEventsComp* events = Events()) events->PlayWithoutInternet();
}

// The parameter Reward is a text and hides the type of the same name inside this function.
void AnalyticsManager::SpinRoulette(int activeChestIndex, int amount, SpinSource Source, const std::string& Reward) {
  if (AnalyticsEventsComp* events = Events())
    events->SpinRoulette(activeChestIndex, amount, std::string(ToString(Source)), Reward);
}

void AnalyticsManager::Instagram() {
  if (AnalyticsEventsComp* events = Events()) events->Instagram();
}

void AnalyticsManager::VideoAdWatched(const std::string& adType, const std::string& result,
                                      const std::string& placement, bool bConnection) {
  if (AnalyticsEventsComp* events = Events()) events->VideoAdWatched(adType, result, placement, bConnection);
}

void AnalyticsManager::AdAvailable(const std::string& adType, const std::string& result, const std::string& placement,
                                   bool bConnection) {
  if (AnalyticsEventsComp* events = Events()) events->AdAvailable(adType, result, placement, bConnection);
}

void AnalyticsManager::AdStarted(const std::string& adType, const std::string& placement, bool bConnection,
                                 int seconds) {
  if (AnalyticsEventsComp* events = Events()) events->AdStarted(adType, placement, bConnection, seconds);
}

void AnalyticsManager::ShowOffer(const std::string& placement) {
  if (AnalyticsEventsComp* events = Events()) events->ShowOffer(placement);
}

}  // namespace game
