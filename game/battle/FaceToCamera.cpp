/*
 * Copies the main camera's rotation onto the object in LateUpdate; the camera is looked up only in
 * OnEnable, so a new main camera counts from the next enabling.
 */
#include "game/battle/FaceToCamera.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "game/battle/VFXFollow.h"

namespace game {

void FaceToCamera::OnEnable() { FaceToMe = engine::Camera::Main(); }

void FaceToCamera::LateUpdate() {
  if (const engine::Camera* cam = FaceToMe.Get()) GetTransform().SetRotation(cam->GetTransform().Rotation());
}

}  // namespace game

ENGINE_REGISTER_COMPONENT(game::FaceToCamera)
ENGINE_REGISTER_COMPONENT(game::VFXFollow)
