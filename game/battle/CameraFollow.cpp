#include "game/battle/CameraFollow.h"

#include "engine/core/GameObject.h"

namespace game {

void CameraFollow::Follow(engine::GameObject* GO) {
  Target = engine::Handle<engine::GameObject>(GO);
  LateUpdate();
}

void CameraFollow::LateUpdate() {
  const engine::GameObject* target = Target.Get();
  if (!target) return;
  const engine::Vec3 p = target->GetTransform().Position();
  const float z = GetTransform().Position().z;
  engine::Vec3 shake;
  if (const CameraShake* s = ShakeComp.Get(); s && s->bShaking) shake = s->ShakeOffset;
  GetTransform().SetPosition({p.x + Offset.x + shake.x, p.y + Offset.y + shake.y, z});
}

}  // namespace game
