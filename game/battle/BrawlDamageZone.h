#pragma once
// BrawlDamageZone: the shrinking safe circle of a match. A hero outside it
// carries the "DamageZoneDOT" boost until it comes back in; the player also
// sees the HUD's alert.
//
// Rules:
// - Created still and harmless; Restart takes its life time from the
//   match's effective duration (a DEATHMATCH without a duration lasts the
//   match's endless 6174 s) and starts shrinking; Toggle(false) at the
//   match end stops it.
// - Each frame while shrinking: k = 1 - elapsed / LifeTime; the plane scale
//   and the circle's radius follow k while k > 0 and the x scale stays
//   above MinScale; after that the zone stops at its last size. SafeRadius
//   = k x initial radius x initial y scale, updated only while shrinking
//   (0 before the first shrinking frame); the trigger's world circle is
//   kept equal to it.
// - Trigger exit of a hero's collider switches the boost on, enter off,
//   only while active.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/TriggerListener2D.h"
#include "game/battle/FBrawlData.h"

namespace game {

class Health;
class Hero;

class BrawlDamageZone : public engine::Component, public engine::ITriggerListener2D {
 public:
  static constexpr std::string_view DamageZoneBoostUID = "DamageZoneDOT";
  static constexpr std::string_view kBadLifeTime = "Baaaad Damage Zone lifetime!";
  static constexpr float kFallbackLifeTime = 60.0f;
  static constexpr float kKillDelta = -9999.0f;

  engine::Handle<engine::CircleCollider2D> Collider;
  float LifeTime = 5.0f;
  float MinScale = 0.01f;

  template <class A>
  void Reflect(A& a) {
    a.Field("Collider", Collider);
    a.Field("LifeTime", LifeTime);
    a.Field("MinScale", MinScale);
  }

  float ElapsedTime = 0.0f;
  engine::Vec2 InitialScale{1.0f, 1.0f};
  float InitialColliderRadius = 0.0f;
  bool bActive = false;
  bool bShrink = false;

  float SafeRadius() const { return SafeRadius_; }
  // The life time a match set-up gives the zone: its duration, with a
  // DEATHMATCH without one (negative) lasting the match's endless time.
  static float MatchLifeTime(const FBrawlData& Data);

  // From the running match's set-up record, when there is one.
  void Restart();
  // Restart with the given set-up record (none keeps LifeTime).
  void Restart(const FBrawlData* Data);
  void Toggle(bool bStart) { bActive = bShrink = bStart; }
  void ToggleDOT(Hero* HComp, bool bOn);
  void Kill(Health* HComp);

  // One frame of shrinking by DeltaTime seconds (Update's step).
  void Shrink(float DeltaTime);

  void OnTriggerEnter2D(engine::Collider2D& Other) override;
  void OnTriggerExit2D(engine::Collider2D& Other) override;

 protected:
  void OnCreate() override;
  void Start() override;
  void Update() override;

 private:
  float SafeRadius_ = 0.0f;
  float CurrentRadius_ = 0.0f;  // the circle's radius before the y scale
};

}  // namespace game
