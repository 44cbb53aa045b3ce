/*
 * Hides a placed pickup when it is taken, schedules its return and runs the optional countdown.
 * The item's pick-up event drives OnItemPickup, which gives the timer its delay and shows it. The
 * item comes back on its own delay, so the countdown never decides when.
 */
#include "game/battle/PickupParent.h"

#include <cmath>
#include <string>

#include "engine/anim/TransformTweens.h"
#include "engine/loop/Time.h"

namespace game {

void PickupReactivationTimer::OnEnable() {
  TimerTaskHandler.Stop();
  TimerTaskHandler = StartTask(TimerTask());
}

void PickupReactivationTimer::OnDisable() {
  TimerTaskHandler.Stop();
  TimerTaskHandler = {};
}

engine::Task PickupReactivationTimer::TimerTask() {
  double start = engine::Time::TimeSinceLevelLoad();
  for (;;) {
    int shown = 0;
    if (GetGameObject().ActiveInHierarchy() && RemainedTime > 0.0f) {
      const double now = engine::Time::TimeSinceLevelLoad();
      // Taking off the measured time, not a flat second, keeps late wake-ups from adding up. With
      // exact waits, 3 shows as 3, 2, 1, 0, and the 0 ends the loop.
      RemainedTime -= static_cast<float>(now - start);
      // Nearest whole second, halves to even.
      shown = static_cast<int>(std::nearbyint(RemainedTime));
      if (engine::TextRenderer* label = TimerLabel.Get()) {
        label->Text = std::to_string(shown);
        engine::TweenPunchScale(label->GetTransform(), {kPunch, kPunch}, kPunchSeconds, 1, 0.0f);
      }
      start = now;
    }
    if (shown < 1) break;
    co_await engine::WaitSeconds(kOneSecond);
  }
  // Hiding the timer also clears TimerTaskHandler (OnDisable).
  GetGameObject().SetActive(false);
}

void PickupParent::OnCreate() {
  PickupItem* item = Item.Get();
  if (!item) {
    GetGameObject().SetActive(false);
    return;
  }
  Subscription_ = item->EventOnPickUp.Add(this, &PickupParent::OnItemPickup);
}

void PickupParent::OnDestroy() { Subscription_.Disconnect(); }

void PickupParent::OnItemPickup(PickupItem& Taken) {
  if (!Taken.IsAlive()) return;
  Taken.GetGameObject().SetActive(false);
  if (ReactivateIn > 0.0f)
    Taken.SetActiveAfterSec(ReactivateIn);
  else
    Subscription_.Disconnect();
  if (PickupReactivationTimer* timer = Timer.Get()) {
    // Set before the timer is shown: OnEnable starts the task that counts from RemainedTime.
    timer->Restart(ReactivateIn);
    timer->GetGameObject().SetActive(true);
  }
}

}  // namespace game
