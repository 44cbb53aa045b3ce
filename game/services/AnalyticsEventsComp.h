#pragma once
// AnalyticsEventsComp: builds each analytics event's parameters in their
// fixed order, adds the player's level ("account_level", 0 without a user)
// to every event and hands it to the analytics service.
//
// Rules:
// - The service is taken once, at Init (activated first by the
//   AnalyticsActivation beside it when none is installed). Without one every
//   event logs kNoInstance and is lost.
// - Events that the service should send at once (an ad started, a match
//   started or finished, a tutorial step, a roulette spin) are flushed right
//   after they are reported.
// - Values are integers unless a parameter is text; flags go as 1 or 0.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/platform/Analytics.h"

namespace game {

class AnalyticsEventsComp : public engine::Component {
 public:
  static constexpr std::string_view kNoInstance = "Analytics instance is missing: the event is lost";

  // What a match event tells of the player's hero and the campaign.
  struct FBattle {
    int BattleCount = 0;
    std::string Weapon;  // gun kind + "_" + gun UID
    std::string Hero;    // rarity + "_" + hero UID
    int WeaponLevel = 0;
    int HeroLevel = 0;
    std::array<int, 3> CProgress{};  // campaign, chapter, location
    int IngameLevel = 0;
  };
  struct FBattleEnd {
    std::string Result;
    int Time = 0;
    int Continue = 0;
    int RewardSoft = 0;
    int Exp = 0;
    int Kills = 0;
    int SkillByAds = 0;
    int HealByAds = 0;
    bool bAutofire = false;
  };

  void Init();
  bool HasService() const { return Service_ != nullptr; }

  // Adds "account_level" and reports; `bFlush` sends the buffer at once.
  void SendCustomEvent(std::string_view eventName, engine::AnalyticsParams parameters = {}, bool bFlush = false);

  void AdAvailable(const std::string& adType, const std::string& result, const std::string& placement,
                   bool bConnection);
  // `seconds` below -1 leaves "seconds_since_last" out.
  void AdStarted(const std::string& adType, const std::string& placement, bool bConnection, int seconds);
  void VideoAdWatched(const std::string& adType, const std::string& result, const std::string& placement,
                      bool bConnection);
  void BrawlStart(const FBattle& b, int SkillByAds, int HealByAds);
  void BrawlFinish(const FBattle& b, const FBattleEnd& end);
  void SkillUpgrade(const std::string& skillName, const FBattle& b);
  void RateUs(int rateResult);
  // "soft_currency", "hard_currency" and "revive".
  void SoftCurrency(const std::string& category, const std::string& itemID, int value);
  void HardCurrency(const std::string& category, const std::string& itemID, int value);
  void Revive(const std::string& category, const std::string& itemID, int value);
  void LevelUp(int level);
  void UpgradeItem(int level, const std::string& type, const std::string& itemID);
  void DailyLogin(int number, const std::string& name, int value);
  void Achievement(const std::string& action, const std::string& name, const std::string& rewardType,
                   int rewardValue, int level);
  void DailyTask(const std::string& action, const std::string& name, const std::string& rewardType,
                 int rewardValue);
  void GetHeroGunHat(const std::string& category, const std::string& source, const std::string& itemID);
  void PlayWithoutInternet();
  void TutorialStep(int step);
  // "reward" only when `reward` is not empty.
  void SpinRoulette(int chestID, int amount, const std::string& spinSource, const std::string& reward);
  void Instagram();
  void GetOfferReward();
  void ShowOffer(const std::string& placement);

 private:
  void Currency(std::string_view event, const std::string& category, const std::string& itemID, int value);
  static void AddBattle(engine::AnalyticsParams& p, const FBattle& b, bool bIngameLevel);
  // An ad's availability and its outcome carry the same fields.
  void SendAdResult(std::string_view eventName, const std::string& adType, const std::string& result,
                    const std::string& placement, bool bConnection);

  std::shared_ptr<engine::AnalyticsService> Service_;
};

}  // namespace game
