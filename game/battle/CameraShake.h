#pragma once
// CameraShake: shakes the match camera when an explosion happens on screen.
//
// Rules:
// - The component registers itself as the program's one shake (CamShake,
//   with MyCam the camera on its object) at its first frame, and only when
//   the root and its config hub exist and the general config's first switch
//   (Booleans[0]) is on; otherwise nothing ever shakes. Destroying it clears
//   CamShake; MyCam stays.
// - Action(position): a shake when the position is strictly inside MyCam's
//   screen. Shake(): a new shake unless one runs (a shake in progress is
//   never restarted or lengthened).
// - A shake lasts ShakeTime seconds of scaled time: each frame ShakeOffset
//   becomes a random point of the ball of radius ShakeRange; then bShaking
//   goes false and the camera stops adding the offset (the last value stays
//   stored). ShakeTime <= 0 never shakes.
// - The offsets come from the component's own random source: a shake never
//   draws from the match's, so it cannot change a seeded match.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/loop/Task.h"

namespace engine {
class Camera;
}

namespace game {

class CameraShake : public engine::Component {
 public:
  float ShakeTime = 0.25f;
  float ShakeRange = 0.15f;
  bool bShaking = false;
  engine::Vec3 ShakeOffset;

  template <class A>
  void Reflect(A& a) {
    a.Field("ShakeTime", ShakeTime);
    a.Field("ShakeRange", ShakeRange);
  }

  // Shared by the whole program.
  static engine::Handle<engine::Camera> MyCam;
  static engine::Handle<CameraShake> CamShake;

  // A shake when EventPosition is on screen for MyCam.
  static void Action(const engine::Vec3& EventPosition);
  void Shake();

  engine::TaskHandle ShakeTask;

 protected:
  void Start() override;
  // A stopped shake must not leave the camera believing it still shakes.
  void OnDisable() override { bShaking = false; }
  void OnDestroy() override;

 private:
  engine::Task ShakeRoutine();
  engine::Vec3 InsideUnitSphere();
  engine::Random Rnd_{0x5AC3};
};

}  // namespace game
