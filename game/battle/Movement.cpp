#include "game/battle/Movement.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/loop/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/battle/BattleMath.h"
#include "game/battle/Hero.h"

namespace game {
namespace {

float Now() { return static_cast<float>(engine::Time::TimeSinceLevelLoad()); }

engine::Vec2 UnitOrZero(engine::Vec2 v) {
  const float sqr = v.SqrLength();
  if (sqr < Movement::kZeroSqr) return {};
  return v / std::sqrt(sqr);
}

// The normalised linear interpolation of two turns about the depth axis,
// the shorter way round, as a rotation's half-angle pair.
float NLerpAngle(float From, float To, float T) {
  const float a = From * 0.5f * engine::Deg2Rad;
  const float b = To * 0.5f * engine::Deg2Rad;
  float c1 = std::cos(b), s1 = std::sin(b);
  const float c0 = std::cos(a), s0 = std::sin(a);
  if (c0 * c1 + s0 * s1 < 0.0f) {
    c1 = -c1;
    s1 = -s1;
  }
  const float c = c0 + (c1 - c0) * T;
  const float s = s0 + (s1 - s0) * T;
  return 2.0f * std::atan2(s, c) * engine::Rad2Deg;
}

}  // namespace

void Movement::BeginPlay(float SpeedToSet, bool bAIAgentToSet) {
  bAIAgent = bAIAgentToSet;
  Speed = SpeedToSet;
  MoveMask = 1u << Constants::Layers::Obstacle;
  Owner = GetComponent<Hero>();
}

float Movement::CurrentAngle() const { return Angle360(GetTransform().Rotation()); }

engine::Vec2 Movement::Facing() const { return GetTransform().Up(); }

engine::Vec2 Movement::GetMoveXYDirection() const {
  if (!bMoveXYKnown_ || MoveXYAngle_ != LookMoveDifferenceAngle) {
    bMoveXYKnown_ = true;
    MoveXYAngle_ = LookMoveDifferenceAngle;
    MoveXYDirection_ = engine::Rotate({0.0f, 1.0f}, LookMoveDifferenceAngle);
  }
  return MoveXYDirection_;
}

engine::NavMeshAgent* Movement::Agent() const {
  const Hero* owner = Owner.Get();
  return owner ? owner->AIAgent.Get() : nullptr;
}

void Movement::Update() {
  const float dt = engine::Time::DeltaTime();
  // Read once: nothing turns the hero between the aim and the turn.
  const float current = CurrentAngle();
  engine::GameObject* target = TrackMe.Get();
  if (target && TrackEndTime > Now()) {
    const engine::Vec2 toTarget = target->GetTransform().Position().XY() - GetTransform().Position().XY();
    AimRotationValue = current + SignedAngle(Facing(), toTarget);
  } else {
    TrackMe = nullptr;
  }
  SmoothTurn(dt, current);
  if (!bAIAgent) UpdateArrows(dt);
  UpdatePush(dt);
}

void Movement::Look(engine::Vec2 Direction) { AimRotationValue = CurrentAngle() + SignedAngle(Facing(), Direction); }

void Movement::SmoothTurn(float DeltaTime, float Current) {
  // Towards the aim by the shorter way from wherever the hero stands now:
  // the aim was taken relative to an earlier angle, and once the rotation
  // wraps past 360 a plain interpolation of the two numbers would spin the
  // hero a whole turn the long way round.
  const float t = engine::Clamp01(DeltaTime * RotationSpeed);
  GetTransform().SetRotation(Current + engine::DeltaAngle(Current, AimRotationValue) * t);
}

void Movement::UpdateArrows(float DeltaTime) {
  if (engine::GameObject* arrow = MoveArrow.Get()) {
    const bool bShow = LastMoveDir.SqrLength() >= kZeroSqr;
    if (arrow->ActiveSelf() != bShow) arrow->SetActive(bShow);
    engine::Transform& t = arrow->GetTransform();
    t.SetRotation(NLerpAngle(t.Rotation(), AimRotationValue + LookMoveDifferenceAngle,
                             engine::Clamp01(DeltaTime * kArrowTurnRate)));
  }
  if (engine::GameObject* arrow = FireArrow.Get()) {
    const bool bShow = HasTrackTarget();
    if (arrow->ActiveSelf() != bShow) arrow->SetActive(bShow);
  }
}

void Movement::UpdatePush(float DeltaTime) {
  if (ImpulseRemainedTime <= 0.0f || ImpulseDirection.SqrLength() < kZeroSqr) return;
  const float step = ImpulseSpeed * DeltaTime;
  ImpulseRemainedTime -= DeltaTime;
  if (!bAIAgent) {
    OffsetStep(ImpulseDirection, step);
    return;
  }
  engine::NavMeshAgent* agent = Agent();
  if (!agent) return;
  const engine::Vec2 target = GetTransform().Position().XY() + ImpulseDirection * step;
  if (agent->Raycast(target).Mask != 0) agent->Warp(target);
}

bool Movement::Move(engine::Vec2 Direction) {
  LastMoveDir = UnitOrZero(Direction);
  if (Direction.SqrLength() < kZeroSqr) return false;
  if (!bAIAgent) OffsetStep(LastMoveDir, Speed * SpeedMF * engine::Time::DeltaTime());
  if (!HasTrackTarget()) Look(LastMoveDir);
  return true;
}

void Movement::OffsetStep(engine::Vec2 Direction, float Distance) {
  if (Approximately(Distance, 0.0f)) return;
  const engine::Vec2 origin = GetTransform().Position().XY();
  const engine::RaycastHit2D hit = engine::Physics2D::Raycast(origin, Direction, 2.0f * Distance, MoveMask);
  if (!hit) {
    GetTransform().Translate(engine::Vec3(Direction * Distance, 0.0f));
    LookMoveDifferenceAngle = SignedAngle(Facing(), LastMoveDir);
    return;
  }
  Slide(hit, Direction, Distance);
}

void Movement::Slide(const engine::RaycastHit2D& Hit, engine::Vec2 Direction, float Distance) {
  // Obstacles are boxes; the struck face is read from the hit's normal in
  // the box's own frame. The hit point itself is no guide far from the
  // origin: in single precision a point on a turned box's face at
  // coordinates near 100 lands visibly off the face's local +-0.5.
  const auto* box = dynamic_cast<const engine::BoxCollider2D*>(Hit.Collider);
  if (!box || Hit.Distance <= 0.0f) return;  // no face, or standing inside: no move
  const engine::Transform& obstacle = box->GetTransform();
  const engine::Vec2 n = obstacle.InverseTransformDirection(Hit.Normal);
  // Faces 0 and 1 (left, right) run along the box's up vector, faces 2 and 3
  // (bottom, top) along its right vector.
  const bool bSideFace = std::fabs(n.x) >= std::fabs(n.y);
  const engine::Vec2 axis = UnitOrZero(bSideFace ? obstacle.Up() : obstacle.Right());
  // Along the face, in the sense within 90 degrees of the move.
  const engine::Vec2 slide = engine::Dot(axis, Direction) >= 0.0f ? axis : -axis;

  const engine::Vec2 origin = GetTransform().Position().XY();
  if (engine::Physics2D::Raycast(origin, slide, Distance, MoveMask)) return;
  GetTransform().Translate(engine::Vec3(slide * (Distance * kSlideFactor), 0.0f));
  LookMoveDifferenceAngle = SignedAngle(Facing(), LastMoveDir);
}

engine::GameObject* Movement::TrackedNow() const {
  engine::GameObject* current = TrackMe.Get();
  return current && TrackEndTime > Now() ? current : nullptr;
}

void Movement::TrackIt(engine::GameObject* TrackMeToSet, float TrackTime) {
  engine::GameObject* current = TrackedNow();
  if (current && current != TrackMeToSet) return;
  const float now = Now();
  if (!TrackMeToSet) return;
  TrackMe = TrackMeToSet;
  TrackEndTime = now + (TrackTime <= 0.0f ? 1.0f : TrackTime);
  const engine::Vec2 toTarget = TrackMeToSet->GetTransform().Position().XY() - GetTransform().Position().XY();
  GetTransform().SetRotation(CurrentAngle() + SignedAngle(Facing(), toTarget));
}

void Movement::Impulse(engine::Vec2 Direction, float SpeedToSet, float ImpulseTime) {
  ImpulseDirection = UnitOrZero(Direction);
  ImpulseSpeed = SpeedToSet;
  ImpulseRemainedTime = ImpulseTime;
}

}  // namespace game
