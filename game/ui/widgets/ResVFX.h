#pragma once
// ResVFX: the flight of resource icons from where they were won to their
// counter in the lobby header.
//
// Rules:
// - Init sets the icon to the kind's default sprite and sends copies of it
//   (the amount / 3 for up to 32, else MAX_AMOUNT), then the icon itself:
//   copies + 1 icons fly, each ElementDelay later than the one before.
// - Each icon bursts out to a random spot below it while it grows to
//   Scale, waits out its delay, then flies to the destination while it
//   shrinks back. The first phase of each icon lasts a little longer than
//   the one before (FirstDuration keeps what each icon added).
// - When the last icon lands, the callback runs once with the kind, the
//   landing sound plays and the effect destroys itself; without a callback
//   that is logged and the effect still ends.
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiParts.h"
#include "game/data/Resource.h"

namespace game {

class ResVFX : public engine::UiWidget {
 public:
  static constexpr std::string_view kNoCallback = "Callback is null";
  static constexpr int MAX_AMOUNT = 10;

  engine::UiRef<engine::Image> ResImage;
  float FirstDuration = 2.0f;
  float SecondDuration = 2.0f;
  float ScaleDur = 0.1f;
  float ScaleDur2 = 0.1f;
  float Scale = 2.0f;
  float ElementDelay = 0.1f;
  int CurrAmount = 0;
  game::Resource Resource;
  std::function<void(ResType)> OnCompleteAction;

  template <class A>
  void Reflect(A& a) {
    a.Field("ResImage", ResImage);
    a.Field("FirstDuration", FirstDuration);
    a.Field("SecondDuration", SecondDuration);
    a.Field("ScaleDur", ScaleDur);
    a.Field("ScaleDur2", ScaleDur2);
    a.Field("Scale", Scale);
    a.Field("ElementDelay", ElementDelay);
  }

  void BindParts(engine::PartBinder& binder) override { binder.Part("ResImage", ResImage, true); }

  // Copies made for an amount (the icon itself flies besides them).
  static int CopiesFor(int amount);

  void Init(const game::Resource& Res, engine::RectTransform* Destination,
            std::function<void(ResType)> OnCompleteCallback);
  void StartMovingToDestination(engine::RectTransform& Element, engine::RectTransform* Destination,
                                float CurrDelay);

  // The first-phase length each icon got, in launch order.
  const std::vector<float>& FirstPhaseDurations() const { return FirstPhases_; }
  int Launched() const { return static_cast<int>(FirstPhases_.size()); }

 private:
  void OnTweenerComplete(engine::RectTransform& Element);
  std::vector<float> FirstPhases_;
  bool bEnded_ = false;
};

}  // namespace game
