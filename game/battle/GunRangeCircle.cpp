/*
 * Keeps a ring on the followed object, scaled to the gun's range and coloured by readiness.
 * BeginPlay subscribes to the gun's fire event, which only stores the next fire time; Update
 * compares that with the scene clock each frame.
 */
#include "game/battle/GunRangeCircle.h"

#include "engine/core/GameObject.h"
#include "engine/loop/Time.h"
#include "engine/render/Camera.h"
#include "game/battle/CameraFollow.h"
#include "game/battle/Gun.h"

namespace game {

void GunRangeCircle::OnCreate() { InitialScale = GetTransform().LocalScale(); }

void GunRangeCircle::BeginPlay(Gun* GCompToSet) {
  // One subscription per ring: a revive hands the same gun again.
  if (GComp.Get() == GCompToSet && IsSubscribed()) return;
  // Dropped before the new gun is taken, so the former gun's shots no longer move NextFireTime.
  Subscription_.Disconnect();
  GComp = GCompToSet;
  if (GCompToSet) Subscription_ = GCompToSet->EventOnFire.Add(this, &GunRangeCircle::OnFire);
}

void GunRangeCircle::SetRange(float NewRange) {
  // Scales from the size saved in OnCreate, so repeated calls do not compound. A range of 9 gives
  // a factor of 90 and a camera size of (9 - 7) * 0.5 + 6 = 7.
  GetTransform().SetLocalScale(InitialScale * (NewRange * kScalePerRange));
  if (NewRange <= kCameraRangeFrom) return;
  engine::Camera* cam = engine::Camera::Main();
  // The match camera (the one that follows the hero) eases wider for long guns.
  if (CameraFollow* follow = cam ? cam->GetComponent<CameraFollow>() : nullptr)
    follow->SetOrthoSize((NewRange - kCameraRangeFrom) * 0.5f + kCameraBaseSize);
}

void GunRangeCircle::OnFire(engine::Vec2 /*Direction*/, float NextFireTimeToSet) { NextFireTime = NextFireTimeToSet; }

void GunRangeCircle::Update() {
  const bool bReady = NextFireTime - static_cast<float>(engine::Time::TimeSinceLevelLoad()) <= 0.0f;
  if (bReady == bPrevCanFire) return;
  if (engine::ShapeRenderer* r = MRenderer.Get()) r->Color = bReady ? EnabledColor : DisabledColor;
  bPrevCanFire = bReady;
}

void GunRangeCircle::LateUpdate() {
  if (const engine::GameObject* target = FollowMe.Get()) {
    const engine::Vec3 at = target->GetTransform().Position();
    // Copies x and y only; the ring keeps its own z.
    GetTransform().SetPosition(engine::Vec3(at.XY(), GetTransform().Position().z));
  }
}

}  // namespace game
