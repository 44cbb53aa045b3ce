#pragma once
// AnalyticsManager: the root's analytics manager. Not yet built: no
// analytics service is wired. The reporting calls the core makes exist with
// their final signatures and only remember what they were asked to send
// (`Sent`), which keeps them checkable until the real events land.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/data/Resource.h"
#include "game/data/Reward.h"

namespace game {

class AnalyticsManager : public engine::Component {
 public:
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

  struct FSent {
    std::string Event;   // "inventory_transaction", "item_upgrade", "purchase_reward", "play_without_internet"
    CurrencyCat Category = CurrencyCat::reward;
    std::string ItemID;
    Reward Granted;
    std::string Detail;  // "item_upgrade": the item kind ("weapon", "hero", "hat")
    int Level = 0;       // "item_upgrade": the new level
  };

  bool bInitialized = false;
  std::vector<FSent> Sent;

  void Init() { bInitialized = true; }
  void InventoryTransaction(const Reward& reward, CurrencyCat category, const std::string& itemID) {
    Sent.push_back({"inventory_transaction", category, itemID, reward, {}, 0});
  }
  // An upgrade of one item (kind "weapon", "hero" or "hat") to Level, paid
  // with Cost.
  void ItemUpgrade(const std::string& kind, int level, const std::string& itemID, const Resource& cost) {
    Sent.push_back({"item_upgrade", CurrencyCat::upgrade, itemID, Reward(cost), kind, level});
  }
  // The grant of an offer: items under "sale/" + SKU, resources under
  // purchase with the SKU as item.
  void ProcessPurchaseReward(const Reward& reward, const std::string& sku) {
    Sent.push_back({"purchase_reward", CurrencyCat::purchase, sku, reward, "sale/" + sku, 0});
  }
  void PlayWithoutInternet() { Sent.push_back({"play_without_internet", CurrencyCat::reward, {}, {}, {}, 0}); }
  // The ad events (ad type, placement, result text, whether the internet
  // answered; seconds since the last interstitial, -2 for none to report).
  void AdAvailable(const std::string& adType, const std::string& result, const std::string& placement,
                   bool connection) {
    Sent.push_back({"video_ads_available", CurrencyCat::reward, placement, {}, adType + " " + result, connection});
  }
  void AdStarted(const std::string& adType, const std::string& placement, bool connection, int seconds) {
    Sent.push_back({"video_ads_started", CurrencyCat::reward, placement, {}, adType, seconds});
    (void)connection;
  }
  void VideoAdWatched(const std::string& adType, const std::string& result, const std::string& placement,
                      bool connection) {
    Sent.push_back({"video_ads_watch", CurrencyCat::reward, placement, {}, adType + " " + result, connection});
  }
  // The offerwall opened at a placement (its enumerator name).
  void ShowOffer(const std::string& placement) {
    Sent.push_back({"show_offer", CurrencyCat::reward, placement, {}, {}, 0});
  }
};

}  // namespace game
