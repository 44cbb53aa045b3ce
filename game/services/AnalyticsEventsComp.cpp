/*
 * Turns game events into named parameter lists and sends them to the engine's analytics service.
 * The event methods fill a list through the Add helpers, some by way of a shared builder, and end
 * in SendCustomEvent, which adds the account level and reports. Init has to run first: until it
 * has stored a service, events are only logged as errors. Key names and their order are what the
 * receiving side gets, so change them with care.
 */
#include "game/services/AnalyticsEventsComp.h"

#include "engine/core/Log.h"
#include "game/core/Game.h"
#include "game/data/User.h"
#include "game/services/AnalyticsActivation.h"

namespace game {

namespace {
using engine::AnalyticsParams;

// Widens to 64 bits, the integer form the parameter list is given; the overload below keeps text
// as text.
void Add(AnalyticsParams& p, std::string key, int value) { p.push_back({std::move(key), std::int64_t{value}}); }
void Add(AnalyticsParams& p, std::string key, const std::string& value) { p.push_back({std::move(key), value}); }

// Read afresh for each event, so the level is the one at sending time. Without a game or a user it
// is 0.
int AccountLevel() {
  if (!Game::Exist()) return 0;
  const game::User* user = Game::I()->User();
  return user ? user->Level() : 0;
}
}  // namespace

void AnalyticsEventsComp::Init() {
  // The service's own start-up sits on the same object; a service installed
  // before (a test's) is kept.
  if (!engine::AnalyticsInstance())
    if (AnalyticsActivation* activation = GetComponent<AnalyticsActivation>()) activation->Activate();
  // Kept as a shared pointer, so the service stays alive for this component even if the global
  // instance is later replaced or cleared.
  Service_ = engine::AnalyticsInstance();
}

// The list is taken by value, so the level can be appended without touching the caller's copy. It
// comes last, after the event's own parameters.
void AnalyticsEventsComp::SendCustomEvent(std::string_view eventName, AnalyticsParams parameters, bool bFlush) {
  Add(parameters, "account_level", AccountLevel());
  if (!Service_) {
    engine::Log::Error(std::string(kNoInstance) + " (" + std::string(eventName) + ")", this);
    return;
  }
  Service_->ReportEvent(eventName, parameters);
  // Flushing follows the report, so the event just made is part of what is sent.
  if (bFlush) Service_->Flush();
}

// Appends to the list in place, so the spot where a caller calls it fixes where these keys stand.
// CProgress {1, 2, 3} goes out as campaign_id 1, arena_id 2 and stage_id 3.
void AnalyticsEventsComp::AddBattle(AnalyticsParams& p, const FBattle& b, bool bIngameLevel) {
  Add(p, "weapon", b.Weapon);
  Add(p, "hero", b.Hero);
  Add(p, "weapon_level", b.WeaponLevel);
  Add(p, "hero_level", b.HeroLevel);
  Add(p, "campaign_id", b.CProgress[0]);
  Add(p, "arena_id", b.CProgress[1]);
  Add(p, "stage_id", b.CProgress[2]);
  // Left out for a match start; the finish and skill upgrade events ask for it.
  if (bIngameLevel) Add(p, "ingame_level", b.IngameLevel);
}

void AnalyticsEventsComp::SendAdResult(std::string_view eventName, const std::string& adType,
                                       const std::string& result, const std::string& placement, bool bConnection) {
  AnalyticsParams p;
  Add(p, "ad_type", adType);
  Add(p, "placement", placement);
  Add(p, "result", result);
  // Sent as a number, since the Add helpers take only integers and text.
  Add(p, "connection", bConnection ? 1 : 0);
  SendCustomEvent(eventName, std::move(p));
}

void AnalyticsEventsComp::AdAvailable(const std::string& adType, const std::string& result,
                                      const std::string& placement, bool bConnection) {
  SendAdResult("video_ads_available", adType, result, placement, bConnection);
}

void AnalyticsEventsComp::AdStarted(const std::string& adType, const std::string& placement, bool bConnection,
                                    int seconds) {
  AnalyticsParams p;
  Add(p, "ad_type", adType);
  Add(p, "placement", placement);
  Add(p, "connection", bConnection ? 1 : 0);
  // -1 is still sent as a value, while -2 drops the key altogether, so a missing key differs from
  // a reported -1.
  if (seconds >= -1) Add(p, "seconds_since_last", seconds);
  SendCustomEvent("video_ads_started", std::move(p), true);
}

void AnalyticsEventsComp::VideoAdWatched(const std::string& adType, const std::string& result,
                                         const std::string& placement, bool bConnection) {
  SendAdResult("video_ads_watch", adType, result, placement, bConnection);
}

void AnalyticsEventsComp::BrawlStart(const FBattle& b, int SkillByAds, int HealByAds) {
  AnalyticsParams p;
  // Sent as given, unlike in BrawlFinish. A match started at count 7 is booked as 8 by its end,
  // and 8 - 1 gives 7 again, so both events carry the same number.
  Add(p, "battle_count", b.BattleCount);
  AddBattle(p, b, false);
  Add(p, "skill_by_ads", SkillByAds);
  Add(p, "heal_by_ads", HealByAds);
  SendCustomEvent("player_battle_start", std::move(p), true);
}

void AnalyticsEventsComp::BrawlFinish(const FBattle& b, const FBattleEnd& end) {
  AnalyticsParams p;
  // The match is already booked in the stats: minus 1 is the count it started with.
  Add(p, "battle_count", b.BattleCount - 1);
  // Passes true, so the finish also tells the level reached within the match.
  AddBattle(p, b, true);
  Add(p, "result", end.Result);
  Add(p, "time", end.Time);
  Add(p, "continue", end.Continue);
  Add(p, "reward_soft", end.RewardSoft);
  Add(p, "exp", end.Exp);
  Add(p, "kills", end.Kills);
  Add(p, "skill_by_ads", end.SkillByAds);
  Add(p, "heal_by_ads", end.HealByAds);
  Add(p, "autofire", end.bAutofire ? 1 : 0);
  SendCustomEvent("player_battle_finish", std::move(p), true);
}

void AnalyticsEventsComp::SkillUpgrade(const std::string& skillName, const FBattle& b) {
  AnalyticsParams p;
  Add(p, "skill_name", skillName);
  // The count goes out unchanged here, with no 1 taken off as in BrawlFinish.
  Add(p, "battle_count", b.BattleCount);
  AddBattle(p, b, true);
  SendCustomEvent("skill_upgrade", std::move(p));
}

void AnalyticsEventsComp::RateUs(int rateResult) {
  AnalyticsParams p;
  Add(p, "rate_result", rateResult);
  SendCustomEvent("rate_us", std::move(p));
}

// Common body of the three events below, which differ only in the event name; a key changed here
// changes in all of them.
void AnalyticsEventsComp::Currency(std::string_view event, const std::string& category, const std::string& itemID,
                                   int value) {
  AnalyticsParams p;
  Add(p, "category", category);
  Add(p, "item_id", itemID);
  Add(p, "value", value);
  SendCustomEvent(event, std::move(p));
}

void AnalyticsEventsComp::SoftCurrency(const std::string& category, const std::string& itemID, int value) {
  Currency("soft_currency", category, itemID, value);
}
void AnalyticsEventsComp::HardCurrency(const std::string& category, const std::string& itemID, int value) {
  Currency("hard_currency", category, itemID, value);
}
// Uses the currency layout, so a revive is told by category, item and value as well.
void AnalyticsEventsComp::Revive(const std::string& category, const std::string& itemID, int value) {
  Currency("revive", category, itemID, value);
}

void AnalyticsEventsComp::LevelUp(int level) {
  AnalyticsParams p;
  Add(p, "level", level);
  SendCustomEvent("level_up", std::move(p));
}

// The event is named "item_upgrade", and the level is put first, ahead of the type and item.
void AnalyticsEventsComp::UpgradeItem(int level, const std::string& type, const std::string& itemID) {
  AnalyticsParams p;
  Add(p, "level", level);
  Add(p, "type", type);
  Add(p, "item_id", itemID);
  SendCustomEvent("item_upgrade", std::move(p));
}

void AnalyticsEventsComp::DailyLogin(int number, const std::string& name, int value) {
  AnalyticsParams p;
  Add(p, "number", number);
  Add(p, "name", name);
  Add(p, "value", value);
  SendCustomEvent("daily_login", std::move(p));
}

// Has the fields of DailyTask plus a level at the end, under an event name of its own.
void AnalyticsEventsComp::Achievement(const std::string& action, const std::string& name,
                                      const std::string& rewardType, int rewardValue, int level) {
  AnalyticsParams p;
  Add(p, "action", action);
  Add(p, "name", name);
  Add(p, "reward_type", rewardType);
  Add(p, "reward_value", rewardValue);
  Add(p, "level", level);
  SendCustomEvent("achievements", std::move(p));
}

void AnalyticsEventsComp::DailyTask(const std::string& action, const std::string& name,
                                    const std::string& rewardType, int rewardValue) {
  AnalyticsParams p;
  Add(p, "action", action);
  Add(p, "name", name);
  Add(p, "reward_type", rewardType);
  Add(p, "reward_value", rewardValue);
  // The event name sent is "daily_quests", which differs from the method's name; searches in the
  // data need that text.
  SendCustomEvent("daily_quests", std::move(p));
}

void AnalyticsEventsComp::GetHeroGunHat(const std::string& category, const std::string& source,
                                        const std::string& itemID) {
  AnalyticsParams p;
  Add(p, "category", category);
  Add(p, "source", source);
  Add(p, "item_id", itemID);
  // One item per event: the value is fixed at 1, so several items take several calls.
  Add(p, "value", 1);
  SendCustomEvent("item_flow", std::move(p));
}

// No parameters of its own, but SendCustomEvent still adds the account level.
void AnalyticsEventsComp::PlayWithoutInternet() { SendCustomEvent("play_without_internet"); }

void AnalyticsEventsComp::TutorialStep(int step) {
  AnalyticsParams p;
  Add(p, "step", step);
  // Flushed at once, so a step is not left waiting in the buffer if the player quits during the
  // tutorial.
  SendCustomEvent("tutorial", std::move(p), true);
}

void AnalyticsEventsComp::SpinRoulette(int chestID, int amount, const std::string& spinSource,
                                       const std::string& reward) {
  AnalyticsParams p;
  Add(p, "chest_id", chestID);
  Add(p, "amount", amount);
  Add(p, "spin_source", spinSource);
  // An empty reward drops the key instead of sending empty text, so the parameter count varies
  // between spins.
  if (!reward.empty()) Add(p, "reward", reward);
  SendCustomEvent("spin_gacha", std::move(p), true);
}

void AnalyticsEventsComp::Instagram() { SendCustomEvent("instagram"); }
void AnalyticsEventsComp::GetOfferReward() { SendCustomEvent("get_offer_reward"); }

// Only the placement is sent; the account level is added on the way out, and the event is not
// flushed.
void AnalyticsEventsComp::ShowOffer(const std::string& placement) {
  AnalyticsParams p;
  Add(p, "placement", placement);
  SendCustomEvent("show_offer", std::move(p));
}

}  // namespace game
