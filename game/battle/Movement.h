#pragma once
// Movement: moves and turns one hero on the arena's plane, on the hero's
// own scene object (layer 9, Hero).
//
// Rules:
// - The player's hero is moved here: a ray cast of twice the step ahead
//   stops it short of obstacles, and a blocked hero slides along the struck
//   face at 0.75 of the step. A bot is moved by its navigation agent; its
//   Move only turns it.
// - The hero's facing is its transform's up vector; its rotation an angle
//   about the depth axis, read back as 0 to 360 degrees. It turns smoothly
//   towards where it moves or, while a target is tracked, towards the target.
// - A push (Impulse) runs for its time at its speed; a new one replaces it.
//   The player's push moves by the obstacle rules; a bot's warps its agent
//   while the navigation mesh continues towards the target point.
// - Times are seconds since the scene was loaded; steps use the frame time.
// - BeginPlay re-arms the component at each revive; the speed factor, the
//   tracking and a running push are left as they were.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics2D.h"
#include "game/battle/CollisionLayer.h"
#include "game/core/Constants.h"

namespace engine {
class GameObject;
class NavMeshAgent;
}  // namespace engine

namespace game {

class Hero;

class Movement : public CollisionLayer {
 public:
  // A slide along a wall is slower than a step in the open.
  static constexpr float kSlideFactor = 0.75f;
  // Squared length under which a direction counts as none.
  static constexpr float kZeroSqr = 1e-10f;
  // Rate factor of the move arrow's turn.
  static constexpr float kArrowTurnRate = 3.0f;

  float RotationSpeed = 1.0f;
  engine::Handle<engine::GameObject> MoveArrow;
  engine::Handle<engine::GameObject> FireArrow;
  // Base speed in world units per second (the hero record's Speed).
  float Speed = 0.0f;
  // Written by the boost set; 0 freezes the hero (it still turns).
  float SpeedMF = 1.0f;
  engine::Handle<engine::GameObject> TrackMe;
  float TrackEndTime = 0.0f;
  engine::Vec2 LastMoveDir;
  uint32_t MoveMask = 0;
  bool bAIAgent = true;
  // Signed angle from the facing to LastMoveDir after the last move, degrees.
  float LookMoveDifferenceAngle = 0.0f;
  // Rotation the hero turns towards, degrees.
  float AimRotationValue = 0.0f;
  engine::Vec2 ImpulseDirection;
  float ImpulseSpeed = 0.0f;
  float ImpulseRemainedTime = 0.0f;
  engine::Handle<Hero> Owner;

  template <class A>
  void Reflect(A& a) {
    a.Field("RotationSpeed", RotationSpeed);
    a.Field("MoveArrow", MoveArrow);
    a.Field("FireArrow", FireArrow);
  }

  int Layer() const override { return Constants::Layers::Hero; }

  void BeginPlay(float SpeedToSet, bool bAIAgentToSet);
  void EndPlay() {}
  // One frame of the controller's input; true when a direction was given.
  bool Move(engine::Vec2 Direction);
  // Faces TrackMeToSet for TrackTime seconds (1 when TrackTime <= 0).
  void TrackIt(engine::GameObject* TrackMeToSet, float TrackTime);
  // Starts a push along Direction; replaces a running one.
  void Impulse(engine::Vec2 Direction, float SpeedToSet, float ImpulseTime);
  // The move direction relative to the facing: (0, 1) turned by LookMoveDifferenceAngle.
  engine::Vec2 GetMoveXYDirection() const;
  bool HasTrackTarget() const { return static_cast<bool>(TrackMe); }
  // The target while its time lasts, or null: as long as it is there,
  // TrackIt takes no other.
  engine::GameObject* TrackedNow() const;

  // The rotation as 0 to 360 degrees.
  float CurrentAngle() const;
  // The facing in the plane (the transform's up vector).
  engine::Vec2 Facing() const;

 protected:
  void Update() override;

 private:
  void Look(engine::Vec2 Direction);
  // Current is CurrentAngle(), read by the caller.
  void SmoothTurn(float DeltaTime, float Current);
  void UpdateArrows(float DeltaTime);
  void UpdatePush(float DeltaTime);
  // Moves the player's hero by Distance along the unit Direction, stopping
  // at obstacles and sliding along them.
  void OffsetStep(engine::Vec2 Direction, float Distance);
  void Slide(const engine::RaycastHit2D& Hit, engine::Vec2 Direction, float Distance);
  engine::NavMeshAgent* Agent() const;

  // GetMoveXYDirection's last answer: the model asks every frame, and the
  // angle changes only when the player's hero steps (a bot's never does).
  // Equal angles (0 and -0 too) turn (0, 1) to the same bits.
  mutable bool bMoveXYKnown_ = false;
  mutable float MoveXYAngle_ = 0.0f;
  mutable engine::Vec2 MoveXYDirection_;
};

}  // namespace game
