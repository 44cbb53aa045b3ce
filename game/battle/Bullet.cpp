/*
 * Flies a pooled bullet in a straight line, sweeping each frame's step for obstacles, and ends it
 * on a stopping hit or when its range is used up. Fire sets up the flight after the pool has
 * handed the object out, and Update then advances it. Obstacle hits come from the bullet's own
 * sweep, while hero contacts arrive through OnHeroTrigger and may only mark it for the next
 * Update. Endings go through BulletDestroy, and bActive keeps a finished bullet from moving or
 * reacting again.
 */
#include "game/battle/Bullet.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/loop/Time.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "game/battle/BrawlMode.h"
#include "game/core/Constants.h"
#include "game/core/Game.h"
#include "game/services/SoundManager.h"

namespace game {
namespace {

// How far a bounced bullet is set off the surface, so the next sweep does
// not start inside what it just left.
constexpr float kSurfaceGap = 0.01f;

// Bit is a position, not a mask: for Flags 6, bits 1 and 2 are set and bit 0 is not.
bool Has(int Flags, int Bit) { return (Flags & (1 << Bit)) != 0; }

// Null outside a match. The pointer leads into the BrawlMode, so fetch it for each use rather than
// keep it.
engine::Random* MatchRandom() {
  if (!Game::Exist()) return nullptr;
  BrawlMode* brawl = Game::I()->Brawl();
  return brawl ? &brawl->Rnd : nullptr;
}

}  // namespace

// Bounce wins when both bounce and pass are set; NONE means that the obstacle stops the bullet.
Bullet::ETriggerBehaviour Bullet::ObstacleBehaviourOf(int Flags) {
  if (Has(Flags, kObstacleBounce)) return ETriggerBehaviour::OBSTACLE_BOUNCE;
  if (Has(Flags, kObstaclePass)) return ETriggerBehaviour::OBSTACLE_PENETRATION;
  return ETriggerBehaviour::NONE;
}

Bullet::ETriggerBehaviour Bullet::HeroBehaviourOf(int Flags) {
  if (Has(Flags, kHeroBounce)) return ETriggerBehaviour::HERO_BOUNCE;
  if (Has(Flags, kHeroPass)) return ETriggerBehaviour::HERO_PENETRATION;
  return ETriggerBehaviour::NONE;
}

void Bullet::Fire(GunType GTypeToSet, std::shared_ptr<BulletInfo> Data, engine::Vec2 Direction, int FlagsToSet,
                  int TeamIDToSet, const Damage::SpawnBoosts& BoostsSpawnOnImpact, const std::string& GunUID) {
  BData = std::move(Data);
  Flags = FlagsToSet;
  // Without data, speed, damage and LifeTime are all 0, so the first Update ends the bullet.
  CurrentSpeed = BData ? BData->Speed : 0.0f;
  ObstacleTriggerBehaviour = ObstacleBehaviourOf(Flags);
  HeroTriggerBehaviour = HeroBehaviourOf(Flags);
  GType = GTypeToSet;
  // Needs BData in place for range and damage, and clears FlightDirection, so the direction may
  // only be set afterwards.
  PrepareToLaunch(TeamIDToSet, BoostsSpawnOnImpact);
  FlightDirection = Direction.Normalized();
  Orient();
  bActive = true;
  ElapsedTime = 0.0f;
  if (BData) {
    if (BData->Radius <= 0.0f) {
      engine::Log::Error(std::string(kBadRadius) + BData->UID, this);
    } else {
      const float scale = BData->Radius * (GType == GunType::GRENADE ? GRENADE_RADIUS_SCALE : 1.0f);
      // This scale also sets the width of the obstacle sweep, since CastRadius reads it back from
      // the transform.
      GetTransform().SetLocalScale({scale, scale});
    }
  }
  if (SoundManager* sound = Game::Exist() ? Game::I()->SoundManager() : nullptr)
    sound->PlayBrawlBulletSound(GType, GunUID, GetTransform().Position());
}

void Bullet::PrepareToLaunch(int TeamIDToSet, const Damage::SpawnBoosts& BoostsSpawnOnImpact) {
  FlightDirection = {};
  TeamID = TeamIDToSet;
  // A speed of 0 would never cover the range: such a bullet ends at once.
  LifeTime = BData && BData->Speed > 0.0f ? BData->Distance / BData->Speed : 0.0f;
  if (Damage* d = DComp.Get()) d->BeginPlay(BData ? BData->Damage : 0.0f, TeamID, TeamID, BoostsSpawnOnImpact);
  bActive = true;
}

void Bullet::Update() {
  if (!bActive) return;
  if (bStoppedByHero_) {
    BulletDestroy();
    return;
  }
  UpdatePosition();
  if (!bActive) return;  // stopped by an obstacle on the way
  ElapsedTime += engine::Time::DeltaTime();
  // Range is kept as time and checked after the move, so the last step may run past it. Distance
  // 20 at speed 10 gives 2 seconds; with frames of 0.3 seconds the bullet ends after seven steps,
  // at 21 units.
  if (LifeTime <= ElapsedTime) BulletDestroy();
}

float Bullet::CastRadius() {
  const auto* circle = dynamic_cast<const engine::CircleCollider2D*>(GetCollider());
  if (!circle) return 0.0f;
  const engine::Vec2 s = GetTransform().LossyScale();
  // The larger axis counts, and its absolute value, so a mirrored scale still gives a positive
  // radius.
  return circle->Radius() * std::max(std::fabs(s.x), std::fabs(s.y));
}

void Bullet::UpdatePosition() {
  engine::Transform& t = GetTransform();
  const engine::Vec3 from = t.Position();
  const engine::Vec2 step = FlightDirection * (CurrentSpeed * engine::Time::DeltaTime());
  const float length = step.Length();
  // The length test also guards the division below. A bullet that passes obstacles skips the sweep
  // entirely.
  if (length > 0.0f && ObstacleTriggerBehaviour != ETriggerBehaviour::OBSTACLE_PENETRATION) {
    // Sweeping the whole step catches thin walls: at speed 40 and a frame of 0.05 seconds the
    // bullet moves 2 units and could otherwise jump over a wall 0.5 thick.
    const engine::RaycastHit2D hit = engine::Physics2D::CircleCast(
        from.XY(), CastRadius(), step / length, length, 1u << Constants::Layers::Obstacle);
    if (hit) {
      t.SetPosition(engine::Vec3(hit.Centroid + hit.Normal * kSurfaceGap, from.z));
      OnObstacleTrigger(hit.Normal, hit.Point);
      // The rest of the step is dropped, yet Update still counts the full frame, so each bounce
      // costs a little range.
      return;
    }
  }
  t.SetPosition(engine::Vec3(from.XY() + step, from.z));
}

void Bullet::OnHeroTrigger(int /*HeroID*/, engine::Vec2 Normal, engine::Vec2 /*ContactPoint*/) {
  if (!bActive) return;
  switch (HeroTriggerBehaviour) {
    case ETriggerBehaviour::HERO_BOUNCE:
      ChangeFlightDirection(Normal);
      break;
    case ETriggerBehaviour::HERO_PENETRATION:
      break;
    default:
      // Destroyed after the physics step, so the damage part's contact with
      // this hero's health in the same step still counts.
      bStoppedByHero_ = true;
      break;
  }
}

void Bullet::OnObstacleTrigger(engine::Vec2 Normal, engine::Vec2 ContactPoint) {
  if (!bActive) return;
  switch (ObstacleTriggerBehaviour) {
    case ETriggerBehaviour::OBSTACLE_BOUNCE:
      ChangeFlightDirection(Normal);
      break;
    case ETriggerBehaviour::OBSTACLE_PENETRATION:
      break;
    default:
      // The impact comes first because it reads the bullet's transform and data, which the pool
      // may reuse once the bullet is returned.
      SpawnImpact(Normal, ContactPoint);
      BulletDestroy();
      break;
  }
}

void Bullet::ChangeFlightDirection(engine::Vec2 Normal) {
  engine::Vec2 next;
  if (Normal.SqrLength() >= 1e-10f) {
    // Mirrors the direction about a unit normal: (0.6, -0.8) against (0, 1) has a dot product of
    // -0.8 and becomes (0.6, 0.8).
    next = (FlightDirection - Normal * (2.0f * engine::Dot(FlightDirection, Normal))).Normalized();
  } else {
    // No normal to reflect about (a centre hit): a random point in the unit
    // circle, drawn from the match's source so a seeded match replays.
    engine::Random* rnd = MatchRandom();
    if (!rnd) rnd = &FallbackRnd_;
    do {
      // Points outside the circle are drawn again: (0.9, 0.8) has squared length 1.45 and is
      // rejected, so the number of draws varies.
      next = {rnd->Range(-1.0f, 1.0f), rnd->Range(-1.0f, 1.0f)};
    } while (next.SqrLength() > 1.0f);
  }
  FlightDirection = next;
  Orient();
}

void Bullet::Orient() {
  // A zero direction has no angle, so the last rotation stays.
  if (FlightDirection.SqrLength() == 0.0f) return;
  GetTransform().SetRotation(engine::AngleOf(FlightDirection) - 90.0f);
}

void Bullet::SpawnImpact(engine::Vec2 Normal, engine::Vec2 ContactPoint) {
  // Compares enum order: types declared before RIFFLE leave no impact effect, so reordering
  // GunType changes which guns do.
  if (static_cast<int>(GType) < static_cast<int>(GunType::RIFFLE) || !BData) return;
  const engine::Vec3 at(ContactPoint, GetTransform().Position().z);
  engine::GameObject* vfx =
      TheObjectPool::Get(Constants::VFX::GetImpactName(BData->UID), at, GetTransform().Rotation());
  // Without a usable normal the effect keeps the bullet's rotation.
  if (vfx && Normal.SqrLength() >= 1e-10f) vfx->GetTransform().SetRotation(engine::AngleOf(Normal) - 90.0f);
}

void Bullet::BulletDestroy() {
  bActive = false;
  bStoppedByHero_ = false;
  PoolExtensionMethods::PoolDestroy(&GetGameObject());
}

void Bullet::PoolBeginPlay() {
  bActive = true;
  // A stop mark left from an earlier flight would end the new one in its first Update.
  bStoppedByHero_ = false;
  for (auto& c : AllObjectColliders)
    if (engine::Collider2D* collider = c.Get()) collider->SetEnabled(true);
}

// Colliders go off along with the flag, so a bullet waiting in the pool makes no contacts;
// PoolBeginPlay turns them on again.
void Bullet::PoolEndPlay() {
  bActive = false;
  for (auto& c : AllObjectColliders)
    if (engine::Collider2D* collider = c.Get()) collider->SetEnabled(false);
}

}  // namespace game
