#include "game/battle/BrawlDamageZone.h"

#include "engine/core/Log.h"
#include "engine/loop/Time.h"
#include "game/battle/BrawlMode.h"
#include "game/battle/BrawlState.h"
#include "game/battle/Health.h"
#include "game/battle/Hero.h"
#include "game/battle/HeroController.h"
#include "game/battle/UIBrawlController.h"
#include "game/core/Game.h"

namespace game {

float BrawlDamageZone::MatchLifeTime(const FBrawlData& Data) {
  if (Data.BType == EBrawlType::DEATHMATCH && Data.Duration < 0.0f) return BrawlState::kEndlessDuration;
  return Data.Duration;
}

void BrawlDamageZone::OnCreate() {
  InitialScale = GetTransform().LocalScale();
  if (!Collider) Collider = engine::Handle<engine::CircleCollider2D>(GetComponent<engine::CircleCollider2D>());
  if (const engine::CircleCollider2D* c = Collider.Get()) InitialColliderRadius = c->Radius();
  CurrentRadius_ = InitialColliderRadius;
}

void BrawlDamageZone::Start() {
  if (LifeTime <= 0.0f) {
    LifeTime = kFallbackLifeTime;
    engine::Log::Error(kBadLifeTime, this);
  }
}

void BrawlDamageZone::Restart() {
  const BrawlMode* brawl = Game::Exist() ? Game::I()->Brawl() : nullptr;
  Restart(brawl && brawl->BState ? brawl->BState->BData.get() : nullptr);
}

void BrawlDamageZone::Restart(const FBrawlData* Data) {
  // A life time that is not positive would grow the zone or divide by 0:
  // the one it has stays then.
  if (Data)
    if (const float life = MatchLifeTime(*Data); life > 0.0f) LifeTime = life;
  ElapsedTime = 0.0f;
  bActive = true;
  bShrink = true;
}

void BrawlDamageZone::Update() {
  if (bShrink) Shrink(engine::Time::DeltaTime());
}

void BrawlDamageZone::Shrink(float DeltaTime) {
  if (!bShrink) return;
  ElapsedTime += DeltaTime;
  const float k = 1.0f - ElapsedTime / LifeTime;
  const float s = InitialScale.x * k;
  if (k > 0.0f && s > MinScale) {
    // The plane's two axes both shrink; the kept axis is the scene's
    // height, which the plane has no room for.
    GetTransform().SetLocalScale({s, s});
    CurrentRadius_ = k * InitialColliderRadius;
    // The engine scales a circle by its object's scale: the local radius
    // is chosen so that the trigger's world circle is the safe circle.
    if (engine::CircleCollider2D* collider = Collider.Get()) collider->SetRadius(CurrentRadius_ * InitialScale.y / s);
  } else {
    bShrink = false;
  }
  SafeRadius_ = CurrentRadius_ * InitialScale.y;
}

void BrawlDamageZone::OnTriggerEnter2D(engine::Collider2D& Other) {
  if (!bActive || !IsActiveAndEnabled()) return;
  if (Hero* hero = Other.GetComponent<Hero>()) ToggleDOT(hero, false);
}

void BrawlDamageZone::OnTriggerExit2D(engine::Collider2D& Other) {
  // A zone that is switched off (the way to the island) ends every contact:
  // that is not a hero leaving the circle.
  if (!bActive || !IsActiveAndEnabled() || !Other.IsAlive()) return;
  if (Hero* hero = Other.GetComponent<Hero>()) ToggleDOT(hero, true);
}

void BrawlDamageZone::ToggleDOT(Hero* HComp, bool bOn) {
  if (!engine::IsAlive(HComp)) return;
  if (HeroController* controller = HComp->Controller.Get()) {
    if (bOn)
      controller->ApplyBoost(DamageZoneBoostUID, false, -1);
    else
      controller->RemoveBoost(DamageZoneBoostUID, false);
  }
  if (HComp->PlayerID() != 0 || !Game::Exist()) return;
  if (BrawlMode* brawl = Game::I()->Brawl())
    if (UIBrawlController* hud = brawl->UIBrawl.Get()) hud->DamageZoneAlert(bOn && HComp->Alive());
}

void BrawlDamageZone::Kill(Health* HComp) {
  if (bActive && engine::IsAlive(HComp)) HComp->HPChange(kKillDelta, -1);
}

}  // namespace game
