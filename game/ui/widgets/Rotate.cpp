/*
 * Adds a turn each frame in proportion to the frame's time, so the pace does not depend on the
 * frame rate.
 */
#include "game/ui/widgets/Rotate.h"

#include "engine/core/GameObject.h"
#include "engine/loop/Time.h"
#include "engine/ui/RectTransform.h"

namespace game {

void Rotate::Start() {
  if (RotateSpeed.x == 0.0f && RotateSpeed.y == 0.0f && RotateSpeed.z == 0.0f) SetEnabled(false);
}

void Rotate::Update() {
  // 90 degrees a second over a 0.02 s frame gives 1.8 degrees.
  const float degrees = RotateSpeed.z * engine::Time::DeltaTime();
  if (auto* rt = GetComponent<engine::RectTransform>())
    rt->SetLocalRotation(rt->LocalRotation() + degrees);
  else
    GetGameObject().GetTransform().Rotate(degrees);
}

}  // namespace game
