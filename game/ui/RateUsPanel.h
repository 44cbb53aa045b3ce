#pragma once
// RateUsPanel: the popup that asks the player to rate the game. Rate asks
// the root to rate (its review prompt and the "rate_us" report of 5);
// later reports "rate_us" with 0. Either closes the popup. Being shown is
// what the rate-us and interstitial rules count: Init stores the time.
#include <string_view>

#include "engine/events/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/PopupContracts.h"
#include "game/ui/PopupPanel.h"

namespace game {

class RateUsPanel : public PopupPanel, public IPlainPopup {
 public:
  static constexpr std::string_view kTitle = "SID_RATEUS_T";
  static constexpr std::string_view kText = "SID_RATEUS_D";
  static constexpr std::string_view kRate = "SID_RATEUS_RATE";
  static constexpr std::string_view kLater = "SID_RATEUS_LATER";
  static constexpr int kRatedResult = 5;
  static constexpr int kLaterResult = 0;

  engine::UiRef<engine::Button> RateButton;
  engine::UiRef<engine::Button> RateLaterButton;
  engine::UiRef<engine::Text> TitleLabel;
  engine::UiRef<engine::Text> DescLabel;
  engine::UiRef<engine::Text> RateLabel;
  engine::UiRef<engine::Text> RateLaterLabel;

  template <class A>
  void Reflect(A& a) {
    PopupPanel::Reflect(a);
    a.Field("RateButton", RateButton);
    a.Field("RateLaterButton", RateLaterButton);
    a.Field("TitleLabel", TitleLabel);
    a.Field("DescLabel", DescLabel);
    a.Field("RateLabel", RateLabel);
    a.Field("RateLaterLabel", RateLaterLabel);
  }

  void BindParts(engine::PartBinder& binder) override;
  void Init() override;
  void OnRateButtonClick();
  void OnRateLaterButtonClick();

 private:
  engine::ScopedConnection RateClick_;
  engine::ScopedConnection LaterClick_;
};

}  // namespace game
