/*
 * Offers a random ad-paid shop entry and pays it out after a finished ad. Start takes the entries
 * from the ads manager and listens for loaded ads; Enable picks ShownSEI and draws it, and Disable
 * swaps the offer for the loading label. A click subscribes to the ad's result before showing it,
 * and OnFinish ends that subscription and grants ShownSEI, the same entry that was on display.
 */
#include "game/ui/WatchAdsButton.h"

#include "engine/core/Random.h"
#include "game/core/Game.h"
#include "game/data/Reward.h"
#include "game/data/User.h"
#include "game/data/UserInventory.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {
void Show(engine::Component* c, bool bShow) {
  if (c) c->GetGameObject().SetActive(bShow);
}
}  // namespace

// Without an ads manager nothing is connected and the labels stay as they were set up. The
// listener is added before the first check, so ads that load later also reach Enable.
void WatchAdsButton::Start() {
  AdsManager* ads = Game::Exist() ? Game::I()->Ads() : nullptr;
  if (!ads) return;
  Ads = engine::Handle<AdsManager>(ads);
  AdLoaded_ = ads->OnNewAdLoadedEvent.Add(this, &WatchAdsButton::OnNewAdLoaded);
  ResForAdList = ads->AdShopEntryInfos();
  if (ads->HasLoadedAd(true))
    Enable();
  else
    Disable();
  if (engine::Button* button = Button.Get()) Click_ = button->OnClick.Add(this, &WatchAdsButton::OnClick);
}

void WatchAdsButton::Enable() {
  if (ResForAdList.empty()) {
    if (engine::GameObject* container = Container.Get()) container->SetActive(false);
    return;
  }
  const int pick = engine::Random::Global().Range(0, static_cast<int>(ResForAdList.size()));
  // The remainder keeps the index inside the list whatever the upper bound of Range means: with 3
  // entries, a pick of 3 would become 0.
  ShownSEI = ResForAdList[static_cast<size_t>(pick) % ResForAdList.size()];
  if (engine::GameObject* container = Container.Get()) container->SetActive(true);
  if (!ShownSEI.Reward.empty()) {
    const Resource& first = ShownSEI.Reward.front();
    if (AmountLabel) AmountLabel->SetText("+" + std::to_string(first.Amount));
    Show(WatchLabel.Get(), true);
    Show(AmountLabel.Get(), true);
    // A revive takes sprite 2 at scale 0.8, hard currency sprite 0 and everything else sprite 1,
    // both at scale 1. The scale is written on each pick, so an offer that follows a revive
    // returns to full size.
    const size_t sprite = first.Type == ResType::REVIVE ? 2 : first.Type == ResType::HARD ? 0 : 1;
    const float scale = first.Type == ResType::REVIVE ? kReviveScale : 1.0f;
    for (engine::Image* image : {BigImage.Get(), OutlineImage.Get()}) {
      if (!image) continue;
      // With too short a sprite list the image keeps its former picture.
      if (sprite < Sprites.size()) image->Sprite = Sprites[sprite];
      if (auto* rt = image->GetGameObject().GetComponent<engine::RectTransform>()) rt->SetLocalScale({scale, scale});
    }
  }
  Show(LoadingLabel.Get(), false);
}

void WatchAdsButton::Disable() {
  Show(WatchLabel.Get(), false);
  Show(AmountLabel.Get(), false);
  Show(LoadingLabel.Get(), true);
}

void WatchAdsButton::OnClick() {
  AdsManager* ads = Ads.Get();
  if (!ads) return;
  // The last argument adds the callbacks when true and removes them when false, as Unsubscribe
  // does.
  ads->Subscribe(this, &WatchAdsButton::OnFinish, &WatchAdsButton::OnDismissed, true);
  ads->ShowAd(AdsManager::REWARDED, AdsManager::MAIN_SCENE_SALE);
}

void WatchAdsButton::OnNewAdLoaded(bool bLoaded) {
  if (bLoaded) Enable();
}

// Also reached through OnDismissed with false. Unsubscribing and disabling come before the success
// check, so both outcomes reset the button.
void WatchAdsButton::OnFinish(bool Success) {
  Unsubscribe();
  Disable();
  if (!Success || ShownSEI.Reward.empty()) return;
  const Reward reward(ShownSEI.Reward);
  Game* root = Game::Exist() ? Game::I() : nullptr;
  if (!root) return;
  if (UIManager* ui = root->UI()) ui->ShowNewRewardPanel(&reward, {}, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (game::User* user = root->User(); user && user->Inventory) user->Inventory->MakeTransaction(&reward, nullptr, false);
  if (AnalyticsManager* analytics = root->Analytics())
    analytics->InventoryTransaction(reward, AnalyticsManager::CurrencyCat::watch_ads, std::string(kItem));
}

void WatchAdsButton::Unsubscribe() {
  if (AdsManager* ads = Ads.Get()) ads->Subscribe(this, &WatchAdsButton::OnFinish, &WatchAdsButton::OnDismissed, false);
}

void WatchAdsButton::OnDestroy() {
  AdLoaded_.Disconnect();
  Click_.Disconnect();
  Unsubscribe();
}

}  // namespace game
