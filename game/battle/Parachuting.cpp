/*
 * Finds the parachute once at creation and hangs it under the model, then a frame-stepped task
 * lowers the model and shrinks the parachute near the ground. Landing is shared by the task's end,
 * disabling and destruction, so it can run more than once for one fall.
 */
#include "game/battle/Parachuting.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/loop/Time.h"

namespace game {

void Parachuting::OnCreate() {
  // The parachute waits beside the model under the same parent.
  engine::Transform* parent = GetTransform().Parent();
  if (!parent) return;
  for (engine::Transform* child : parent->Children()) {
    engine::GameObject& go = child->GetGameObject();
    if (go.Name() != kParachute || &go == &GetGameObject()) continue;
    ParachuteGO = engine::Handle<engine::GameObject>(&go);
    child->SetParent(&GetTransform(), false);
    go.SetActive(true);
    ParachuteInitScale = child->LocalScale();
    // The child has just left the list being walked, so the loop must end here.
    break;
  }
}

void Parachuting::Start() {
  if (bAlwaysFly) {
    if (Anim) Anim->SetBool(kFlying, true);
    return;
  }
  StartTask(FlyDown(kFallTime, kHeight));
}

engine::Task Parachuting::FlyDown(float FallTime, float Height) {
  if (FallTime > 0.0f) {
    if (Anim) Anim->SetBool(kFlying, true);
    float t = 0.0f;
    while (t < FallTime) {
      t += engine::Time::DeltaTime();
      const float r = 1.0f - t / FallTime;
      engine::Vec3 p = GetTransform().LocalPosition();
      p.y = Height * r;
      GetTransform().SetLocalPosition(p);
      if (r < kShrinkShare)
        if (engine::GameObject* chute = ParachuteGO.Get()) {
          // Runs from 1 down to 0: at r = 0.025 the scale is half the initial one. The last step
          // can overshoot the fall time and make r negative, hence the clamp.
          const float s = (r > 0.0f ? r : 0.0f) / kShrinkShare;
          chute->GetTransform().SetLocalScale({ParachuteInitScale.x * s, ParachuteInitScale.y * s});
        }
      co_await engine::NextFrame();
    }
    // Brings an overshoot below the ground back to exactly 0.
    GroundMe();
  }
  co_await engine::NextFrame();
  engine::Destroy(this);
}

void Parachuting::GroundMe() {
  engine::Vec3 p = GetTransform().LocalPosition();
  p.y = 0.0f;
  GetTransform().SetLocalPosition(p);
  if (Anim) Anim->SetBool(kFlying, false);
}

void Parachuting::DropParachute() {
  if (engine::GameObject* chute = ParachuteGO.Get()) engine::Destroy(chute);
  ParachuteGO = {};
}

void Parachuting::OnDisable() {
  GroundMe();
  DropParachute();
}

void Parachuting::OnDestroy() {
  GroundMe();
  DropParachute();
}

}  // namespace game
