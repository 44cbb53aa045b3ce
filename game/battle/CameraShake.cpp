/*
 * Turns an event's position into a short run of random camera offsets. Action tests the position
 * against the static MyCam and hands over to the static CamShake, whose task rewrites ShakeOffset
 * each frame while bShaking is set. Start fills both handles, so an Action before the first Start
 * does nothing.
 */
#include "game/battle/CameraShake.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/loop/Time.h"
#include "engine/render/Camera.h"
#include "game/core/Game.h"
#include "game/data/Configs.h"
#include "game/framework/ExtensionMethods.h"

namespace game {

engine::Handle<engine::Camera> CameraShake::MyCam;
engine::Handle<CameraShake> CameraShake::CamShake;

void CameraShake::Start() {
  const Configs* hub = Game::Exist() ? Game::I()->GameConfigs() : nullptr;
  if (!hub || !hub->GetBoolFromGeneralConfig(0)) return;
  CamShake = this;
  MyCam = GetComponent<engine::Camera>();
  bShaking = false;
}

void CameraShake::OnDestroy() {
  // Another component may have registered itself since; only the registered one may clear the
  // handle.
  if (CamShake.Get() == this) CamShake = nullptr;
}

void CameraShake::Action(const engine::Vec3& EventPosition) {
  const engine::Camera* cam = MyCam.Get();
  if (!cam || !ExtensionMethods::IsOnScreen(cam, EventPosition)) return;
  if (CameraShake* shake = CamShake.Get()) shake->Shake();
}

void CameraShake::Shake() {
  if (!bShaking && !ShakeTask.IsRunning()) ShakeTask = StartTask(ShakeRoutine());
}

engine::Vec3 CameraShake::InsideUnitSphere() {
  // Rejection keeps the ball uniform; nearly every draw is taken.
  for (;;) {
    const engine::Vec3 p{Rnd_.Range(-1.0f, 1.0f), Rnd_.Range(-1.0f, 1.0f), Rnd_.Range(-1.0f, 1.0f)};
    if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
  }
}

engine::Task CameraShake::ShakeRoutine() {
  if (ShakeTime <= 0.0f || bShaking) co_return;
  bShaking = true;
  float elapsed = 0.0f;
  while (elapsed < ShakeTime) {
    const engine::Vec3 p = InsideUnitSphere();
    ShakeOffset = {p.x * ShakeRange, p.y * ShakeRange, p.z * ShakeRange};
    // Time is counted before the wait: with ShakeTime 0.25 and frames of 0.1 s, three offsets are
    // drawn, and the flag clears when the task resumes in the fourth frame.
    elapsed += engine::Time::DeltaTime();
    co_await engine::NextFrame();
  }
  bShaking = false;
}

}  // namespace game

ENGINE_REGISTER_COMPONENT(game::CameraShake)
