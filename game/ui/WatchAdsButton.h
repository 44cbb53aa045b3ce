#pragma once
// WatchAdsButton: the lobby's offer of resources for watching an ad.
//
// Rules:
// - While a rewarded ad is ready it offers one ad-paid shop entry, picked at
//   random each time an ad becomes ready; the amount and the sprite of its
//   first resource show. Without one it shows its loading label.
// - A click asks for a rewarded ad of "main_scene_sale"; a watched ad adds
//   the entry's resources to the inventory and shows them, a closed one
//   grants nothing. Either way the button waits for the next ad.
// - With no ad-paid entry the whole offer is hidden.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiParts.h"
#include "game/data/ShopConfig.h"

namespace game {

class AdsManager;

class WatchAdsButton : public engine::Component {
 public:
  static constexpr std::string_view kItem = "watch_ads_lobby";
  static constexpr float kReviveScale = 0.8f;

  engine::Handle<engine::GameObject> Container;
  engine::UiRef<engine::Button> Button;
  engine::UiRef<engine::Image> BigImage;
  engine::UiRef<engine::Image> OutlineImage;
  // [0] hard currency, [1] other resources, [2] revives.
  std::vector<std::string> Sprites;
  engine::UiRef<engine::Text> AmountLabel;
  engine::UiRef<engine::Text> LoadingLabel;
  engine::UiRef<engine::Text> WatchLabel;

  engine::Handle<AdsManager> Ads;
  std::vector<ShopEntryInfo> ResForAdList;
  // The entry on offer; empty UID when none.
  ShopEntryInfo ShownSEI;

  template <class A>
  void Reflect(A& a) {
    a.Field("Container", Container);
    a.Field("Button", Button);
    a.Field("BigImage", BigImage);
    a.Field("OutlineImage", OutlineImage);
    a.Field("Sprites", Sprites);
    a.Field("AmountLabel", AmountLabel);
    a.Field("LoadingLabel", LoadingLabel);
    a.Field("WatchLabel", WatchLabel);
  }

  void Enable();
  void Disable();
  void OnClick();
  void OnFinish(bool Success);
  void OnDismissed() { OnFinish(false); }
  void OnNewAdLoaded(bool bLoaded);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void Unsubscribe();

  engine::Connection AdLoaded_;
  engine::Connection Click_;
};

}  // namespace game
