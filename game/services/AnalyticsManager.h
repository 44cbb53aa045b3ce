#pragma once
// AnalyticsManager: the root's analytics manager. Turns game facts (a match
// started or ended, a boost chosen, resources gained or spent, a level, a
// task or achievement, a daily bonus, a roulette spin, an upgrade, a rating)
// into analytics events, and starts the attribution service once.
//
// Rules:
// - Init finds AnalyticsEventsComp and AttributionComp on the manager's own
//   object. Without the events component it logs kNotInitialised and every
//   later report is skipped silently; every event goes through it.
// - A match start remembers the game time and the campaign position; the
//   match end reports against them and then forgets them, so a second end
//   without a new start reports nothing.
// - Currency events: SOFT, HARD and REVIVE only, one event per resource of
//   a reward (positive) or for a cost (negated); other kinds are skipped.
// - No account data beyond the player's level goes out: no name, account
//   id, password or token is ever a parameter.
// - Main thread only.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/data/Resource.h"
#include "game/data/Reward.h"
#include "game/services/AnalyticsEventsComp.h"

namespace game {

class AttributionComp;
class Hero;

class AnalyticsManager : public engine::Component {
 public:
  static constexpr std::string_view kNotInitialised = "Analytics service is not initialised: no events component";
  static constexpr int kGivenUpResult = 6174;

  // Category of a resource flow; the event carries the enumerator name.
  enum class CurrencyCat : std::int32_t {
    reward = 0,
    purchase = 1,
    buy_gun = 2,
    buy_hero = 3,
    upgrade = 4,
    watch_ads = 5,
    safe_island = 6,
    revive = 7,
    buy_hat = 8,
    gift = 9,
  };
  // How a roulette spin was paid for; reported by name.
  enum class SpinSource : std::int32_t { pay = 0, ad_button = 1, pop_up = 2, free = 3 };

  static std::string_view ToString(CurrencyCat c);
  static std::string_view ToString(SpinSource s);

  bool bInitialized = false;
  engine::Handle<AnalyticsEventsComp> EventsComp;
  engine::Handle<AttributionComp> Attribution;

  // Game time of the current match's start; -1 once its end was reported.
  double timeLevelStarted = -1.0;
  std::array<int, 3> CProgress{};
  // Safe-island choices and heals taken since the last reported match end.
  int SkillsForAds = 0;
  int HealthForAds = 0;

  void Init();

  // --- match
  void StartBrawl(Hero* PlayerHero);
  void EndBrawl(int ResultID, int AttemptNum, Hero* PlayerHero, bool bAutofire);
  void SkillUpgraded(const std::string& uid, Hero* PlayerHero);
  // "win", "lose", "lose_left" (given up) or "draw".
  static std::string ResultText(int ResultID);

  // --- resources and items
  void InventoryTransaction(const Reward& reward, CurrencyCat Category, const std::string& ItemID);
  void InventoryTransaction(const Resource& Cost, CurrencyCat Category, const std::string& ItemID);
  // Category is a text here: the lobby passes "buy".
  void GetHeroGunHat(const std::string& Category, const std::string& Source, const std::string& uid,
                     const Resource* Cost, bool bGun, bool bHero, bool bHat);
  void ProcessRewardedHeroGunHat(const Reward& reward, CurrencyCat Category, const std::string& Source);
  // The grant of an offer: resources under purchase with the SKU as item,
  // items under source "sale/" + SKU.
  void ProcessPurchaseReward(const Reward& reward, const std::string& sku);
  void OfferwallReward(const Reward& reward);

  // --- progress
  void LvlUp(int newLevel, const Reward& reward);
  void Achievement(bool collected, const std::string& uid, const Resource& Res, int Level);
  void DailyTask(bool collected, const std::string& uid, const Reward& reward);
  void DailyLogin(const Reward& Rew, int Day);
  void TutorialStep(int Step);

  // --- the rest
  void RateUs(int rateResult);
  // Type "weapon", "hero" or "hat"; the cost is reported as spent on upgrade.
  void UpgradeItem(const std::string& type, int level, const std::string& itemID, const Resource& Cost);
  // The same, by the name the root's upgrade calls.
  void ItemUpgrade(const std::string& type, int level, const std::string& itemID, const Resource& Cost) {
    UpgradeItem(type, level, itemID, Cost);
  }
  void PlayWithoutInternet();
  void SpinRoulette(int activeChestIndex, int amount, SpinSource Source, const std::string& Reward);
  void Instagram();

  // --- the ad events, forwarded to the events component
  void VideoAdWatched(const std::string& adType, const std::string& result, const std::string& placement,
                      bool bConnection);
  void AdAvailable(const std::string& adType, const std::string& result, const std::string& placement,
                   bool bConnection);
  void AdStarted(const std::string& adType, const std::string& placement, bool bConnection, int seconds);
  void ShowOffer(const std::string& placement);

 private:
  AnalyticsEventsComp* Events() const { return EventsComp.Get(); }
  // One currency event of the resource's kind; nothing for other kinds.
  void Currency(ResType Type, int Value, CurrencyCat Category, const std::string& ItemID);
  // The hero's texts and levels, the user's battles and CProgress.
  AnalyticsEventsComp::FBattle BattleOf(Hero& PlayerHero) const;
};

}  // namespace game
