/*
 * Turns accepted fire requests into melee swings or pooled bullets. Fire tests the cooldown, then
 * either launches one shot along the aim or starts a task per fire mode; the tasks hand their
 * entries to LaunchEntry, which fans them out into LaunchBullet. Flags, boosts and the gun and
 * bullet records are read at launch, not at the request, so changing them during a volley alters
 * its remaining shots. BeginPlay has to supply the gun record first, as LaunchBullet does nothing
 * without it.
 */
#include "game/battle/Gun.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/loop/Time.h"
#include "game/battle/BattleMath.h"
#include "game/battle/Bullet.h"
#include "game/battle/ExplosionDamage.h"
#include "game/battle/GrenadeBullet.h"
#include "game/battle/GunRange.h"
#include "game/battle/GunRangeCircle.h"
#include "game/framework/TheObjectPool.h"
#include "game/core/Game.h"
#include "game/services/SoundManager.h"

namespace game {
namespace {

float Now() { return static_cast<float>(engine::Time::TimeSinceLevelLoad()); }

}  // namespace

void RegisterGunComponents() {
  auto& r = engine::ComponentRegistry::Get();
  r.Register<Gun>();
  r.Register<Damage>();
  r.Register<Bullet>();
  r.Register<GrenadeBullet>();
  r.Register<ExplosionDamage>();
  r.Register<GunRange>();
  r.Register<GunRangeCircle>();
}

void Gun::BeginPlay(std::shared_ptr<GunInfo> GunDataToSet, std::shared_ptr<BulletInfo> BulletDataToSet,
                    int TeamIDToSet) {
  GunData = std::move(GunDataToSet);
  BulletData = std::move(BulletDataToSet);
  TeamID = TeamIDToSet;
  FireRate_ = GunData ? GunData->FireRate : 0.0f;
  if (GunRange* range = GRange.Get()) range->BeginPlay(this, BulletData ? BulletData->Distance : 0.0f, TeamID);
  // Back-dates the last shot by one full rate so the gun starts ready even at scene time 0: with a
  // rate of 0.5, (0 - -0.5) / 0.5 = 1.
  LastFireTime = -FireRate_;
  bCanFire = CooldownOver();
  if (GunData && GunData->Type == GunType::MELEE) {
    // The circle hurts for its lifetime right after every start and revive.
    if (ExplosionDamage* melee = MeleeDMG.Get()) {
      melee->GetGameObject().SetActive(true);
      // This opening swing carries no on-hit boosts, unlike those from LaunchBullet. With no
      // bullet record it has damage 0 and radius 1.
      melee->BeginPlay(BulletData ? BulletData->Damage : 0.0f, TeamID, TeamID, BulletData ? BulletData->Radius : 1.0f,
                       {});
    }
  }
}

bool Gun::CooldownOver() const {
  // A gun without a positive rate has no cooldown (0 / 0 would never pass).
  return FireRate_ <= 0.0f || (Now() - LastFireTime) / FireRate_ >= 1.0f;
}

engine::Vec2 Gun::Aim() const { return GetTransform().Up(); }

float Gun::Range() const { return BulletData ? BulletData->Distance : 0.0f; }

void Gun::SetRange(float Value) {
  if (BulletData) BulletData->Distance = Value;
  if (GunRange* range = GRange.Get()) range->UpdateRange(Value);
}

// Reads the target stored at the range's last refresh, so it can lag behind the real situation
// until the next one.
bool Gun::bEnemyInRange() const {
  const GunRange* range = GRange.Get();
  return range && range->EnemyInRange.Get() != nullptr;
}

void Gun::Fire(const SpawnBoosts& BulletSpawnOnImpact) {
  // Stored before the cooldown test, so even a refused request changes the boosts of a volley
  // still running.
  BoostToSpawn = BulletSpawnOnImpact;
  if (!CooldownOver()) return;
  // The cooldown counts from the accepted request, not from the volley's last bullet. With a rate
  // of 1 and entries at 0, 0.8 and 1.6 seconds, a second volley can start before the first ends.
  LastFireTime = Now();
  bCanFire = false;
  if (FireData.empty()) {
    LaunchBullet(Aim());
    return;
  }
  for (const FireMode& mode : FireData) StartTask(FireTask(mode));
}

// Takes the mode by value: the task outlives the call, and UpdateFireDataStruct may clear FireData
// while it waits.
engine::Task Gun::FireTask(FireMode Entries) {
  if (Entries.empty()) co_return;
  if (WeaponFireDelay > 0.0f) co_await engine::WaitSeconds(WeaponFireDelay);
  for (const FireStruct& entry : Entries) {
    LaunchEntry(entry, Aim());
    // A zero delay still resumes no earlier than the next frame.
    co_await engine::WaitSeconds(entry.Delay);
  }
}

void Gun::LaunchEntry(const FireStruct& Entry, engine::Vec2 Direction) {
  engine::Vec2 d = Direction;
  if (!Approximately(Entry.DirectionAngleOffset, 0.0f)) d = engine::Rotate(d, Entry.DirectionAngleOffset);
  float step = 0.0f;
  if (!Approximately(Entry.Spreading, 0.0f)) {
    d = engine::Rotate(d, -Entry.Spreading / 2.0f);
    // Three bullets over 30 degrees start at -15 with a step of 30 / 2 = 15, giving -15, 0 and 15.
    // The lower bound of 1 avoids dividing by zero for a single bullet.
    step = Entry.Spreading / static_cast<float>(std::max(Entry.Bullets - 1, 1));
  }
  for (int i = 0; i < Entry.Bullets; ++i)
    LaunchBullet(Approximately(step, 0.0f) ? d : engine::Rotate(d, step * static_cast<float>(i)));
}

void Gun::LaunchBullet(engine::Vec2 Direction) {
  if (!GunData) return;
  if (GunData->Type == GunType::MELEE) {
    if (ExplosionDamage* melee = MeleeDMG.Get())
      melee->BeginPlay(BulletData ? BulletData->Damage : 0.0f, TeamID, TeamID, BulletData ? BulletData->Radius : 1.0f,
                       BoostToSpawn);
    if (engine::GameObject* vfx = MeleeVFX.Get()) vfx->SetActive(true);
    if (SoundManager* sound = Game::Exist() ? Game::I()->SoundManager() : nullptr)
      sound->PlayBrawlBulletSound(GunData->Type, GunData->UID, GetTransform().Position());
    // The time comes from the accepted request, so all shots of a volley report the same one
    // unless another request is accepted meanwhile.
    EventOnFire.Invoke(Direction, LastFireTime + FireRate_);
    return;
  }
  if (!BulletData) return;
  const engine::GameObject* muzzle = Muzzle.Get();
  const engine::Vec3 at = (muzzle ? muzzle->GetTransform() : GetTransform()).Position();
  engine::GameObject* go = TheObjectPool::Get(BulletData->UID, at, 0.0f);
  Bullet* bullet = go ? go->GetComponent<Bullet>() : nullptr;
  if (!bullet) return;
  bullet->Fire(GunData->Type, BulletData, Direction, BulletFlags, TeamID, BoostToSpawn, GunData->UID);
  EventOnFire.Invoke(Direction, LastFireTime + FireRate_);
}

void Gun::EndPlay() {
  StopAllTasks();
  if (GunRange* range = GRange.Get()) range->EndPlay();
}

// The given pointers must not point into FireData, which is emptied before they are read. If
// nothing is added, Fire falls back to a single straight shot.
void Gun::UpdateFireDataStruct(const std::vector<const FireMode*>& FireModes) {
  FireData.clear();
  for (const FireMode* mode : FireModes)
    if (mode && !mode->empty()) FireData.push_back(*mode);
}

void Gun::SetBulletFlags(int BitToSet, bool SetBit) {
  if (BitToSet < 0 || BitToSet > 7) return;
  if (!SetBit) {
    BulletFlags &= ~(1 << BitToSet);
    return;
  }
  // With flags at 1 (bit 0), setting bit 1 gives 3, then 1 ^ 1 = 0 clears bit 0 and leaves 2. Bits
  // 4 to 7 have no partner.
  BulletFlags |= 1 << BitToSet;
  // Bounce and pass of the same kind exclude each other: 0<->1, 2<->3.
  if (BitToSet < 4) BulletFlags &= ~(1 << (BitToSet ^ 1));
}

// A snapshot for readers only; Fire tests the cooldown itself.
void Gun::Update() { bCanFire = CooldownOver(); }

}  // namespace game
