#pragma once
// AdPanel: the desktop ad, a full-screen card above every other canvas with
// a countdown and a close button.
//
// Rules:
// - The countdown runs in real (unscaled) time, so a paused game does not
//   hold the ad on screen. When it reaches zero the ad has been watched:
//   the panel ends with true and goes.
// - The close button ends it at once with false (closed early: not
//   watched). It stays in front of everything and takes every pointer.
// - The panel ends exactly once; destroyed before that (an engine reset),
//   it ends with false, so nobody waits on it.
// - It survives scene loads: an ad is not cut short by the game behind it.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

class AdPanel : public engine::Component {
 public:
  // Draws above every canvas of the game.
  static constexpr int kSortOrder = 32000;
  static constexpr std::string_view kObjectName = "AdPanel";
  // Texts (localisation keys).
  static constexpr std::string_view SID_TITLE = "SID_AD_CARD_T";
  static constexpr std::string_view SID_BODY = "SID_AD_CARD_D";
  static constexpr std::string_view SID_REWARD_IN = "SID_AD_REWARD_IN";
  static constexpr std::string_view SID_ENDS_IN = "SID_AD_ENDS_IN";
  static constexpr std::string_view SID_CLOSE = "SID_AD_CLOSE";

  struct FCard {
    bool bRewarded = true;
    float Seconds = 5.0f;
    // With whether the ad was watched to its end.
    std::function<void(bool bWatched)> OnEnded;
  };

  // A new panel on its own canvas, already counting down.
  static AdPanel* Open(FCard card);

  // The parts, for tests and the gallery.
  engine::Text* Countdown() const { return Countdown_.Get(); }
  engine::Button* CloseButton() const { return Close_.Get(); }
  float Remaining() const { return Remaining_; }
  // What the close button does.
  void CloseEarly() { End(false); }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void Build();
  void ShowRemaining();
  void End(bool bWatched);

  FCard Card_;
  float Remaining_ = 0.0f;
  int Shown_ = -1;
  bool bEnded_ = false;
  engine::Handle<engine::Text> Countdown_;
  // The fixed texts with their keys, looked up again each second: a card
  // can open before the language is loaded.
  std::vector<std::pair<engine::Handle<engine::Text>, std::string_view>> Labels_;
  engine::Handle<engine::Button> Close_;
  engine::ScopedConnection CloseClick_;
};

}  // namespace game
