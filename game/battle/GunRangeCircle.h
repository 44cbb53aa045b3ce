#pragma once
// GunRangeCircle: the player's range ring, a pooled object (tag
// "GunRangeCircle") that follows the hero, is sized by the gun's range and
// shows by its border colour whether the gun may fire.
//
// Rules:
// - Scale = the template's scale x range x 10. A range above 7 widens the
//   main camera: orthographic size (range - 7) x 0.5 + 6.
// - It listens to one gun at a time; the subscription ends when the gun
//   goes (the hero's end) or when the ring is handed to another gun.
// - The colour is written only when the readiness changes; a new ring
//   shows the ready colour from its first frame.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/events/Event.h"
#include "engine/render/ShapeRenderer.h"

namespace game {

class Gun;

class GunRangeCircle : public engine::Component {
 public:
  static constexpr float kScalePerRange = 10.0f;
  static constexpr float kCameraRangeFrom = 7.0f;
  static constexpr float kCameraBaseSize = 6.0f;

  // ---- set on the template
  engine::Handle<engine::ShapeRenderer> MRenderer;
  engine::Color EnabledColor = engine::Color::White();
  engine::Color DisabledColor{1.0f, 1.0f, 1.0f, 0.3f};

  template <class A>
  void Reflect(A& a) {
    a.Field("MRenderer", MRenderer);
    a.Field("EnabledColor", EnabledColor);
    a.Field("DisabledColor", DisabledColor);
  }

  // ---- state
  engine::Vec2 InitialScale{1.0f, 1.0f};
  engine::Handle<Gun> GComp;
  float NextFireTime = 0.0f;
  bool bPrevCanFire = false;
  // The object the ring stays on (the range component's).
  engine::Handle<engine::GameObject> FollowMe;

  void BeginPlay(Gun* GCompToSet);
  void SetRange(float NewRange);
  // Listening to a gun's fire events.
  bool IsSubscribed() const { return Subscription_.Connected(); }

 protected:
  void OnCreate() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void OnFire(engine::Vec2 Direction, float NextFireTimeToSet);
  // Ends by itself with the gun's event or with this ring.
  engine::Connection Subscription_;
};

}  // namespace game
