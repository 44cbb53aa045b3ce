#pragma once
// PickupParent: a pickup placed by the level designer that comes back after
// a delay, with an optional countdown label (PickupReactivationTimer).
//
// Rules:
// - A parent without its item switches itself off at creation.
// - Taken: the item is hidden; with ReactivateIn > 0 it returns after that
//   many seconds, otherwise the parent lets go of it and it stays hidden.
//   The timer, when set, is given ReactivateIn and shown.
// - The countdown label shows the whole seconds left (nearest, halves to
//   even), punched once a second, and hides itself when the count goes
//   below 1 or the time runs out. Hiding or disabling the timer stops the
//   count; showing it again starts a new one.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "engine/loop/Task.h"
#include "engine/render/TextRenderer.h"
#include "game/battle/PickupItem.h"

namespace game {

class PickupReactivationTimer : public engine::Component {
 public:
  static constexpr float kOneSecond = 1.0f;
  static constexpr float kPunch = 0.3f;
  static constexpr float kPunchSeconds = 0.7f;

  engine::Handle<engine::TextRenderer> TimerLabel;
  engine::TaskHandle TimerTaskHandler;
  float RemainedTime = 0.0f;

  template <class A>
  void Reflect(A& a) {
    a.Field("TimerLabel", TimerLabel);
  }

  void Restart(float Time) { RemainedTime = Time; }
  engine::Task TimerTask();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

class PickupParent : public engine::Component {
 public:
  engine::Handle<PickupItem> Item;
  engine::Handle<PickupReactivationTimer> Timer;
  float ReactivateIn = -1.0f;

  template <class A>
  void Reflect(A& a) {
    a.Field("Item", Item);
    a.Field("Timer", Timer);
    a.Field("ReactivateIn", ReactivateIn);
  }

  void OnItemPickup(PickupItem& Taken);

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  engine::Connection Subscription_;
};

}  // namespace game
