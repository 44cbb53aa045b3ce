#include "game/battle/Weapon.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/core/Log.h"
#include "game/battle/Gun.h"
#include "game/battle/MuzzleVFXByGunType.h"
#include "game/core/Game.h"
#include "game/data/Configs.h"

namespace game {

void Weapon::Init(GunType GType) {
  if (!InitMuzzleVFX(GType)) engine::Log::Error(std::string(kNoMuzzleVFX) + ToString(GType), &GetGameObject());
  if (!MuzzleTransform) engine::Log::Error(kNoMuzzle, &GetGameObject());
}

bool Weapon::InitMuzzleVFX(GunType GType) {
  if (GType == GunType::MELEE) return true;
  const Configs* configs = Game::Exist() ? Game::I()->GameConfigs() : nullptr;
  if (!configs) return false;
  const auto* table = dynamic_cast<const MuzzleVFXByGunType*>(configs->MuzzleVFXTable());
  if (!table) return false;
  const engine::TemplateRef flash = table->GetByGunType(GType);
  if (flash.Empty()) return false;
  engine::GameObject* muzzle = MuzzleTransform.Get();
  engine::GameObject* copy = flash.Instantiate(muzzle ? &muzzle->GetTransform() : &GetTransform());
  engine::ParticleSystem* ps = copy ? copy->GetComponentInChildren<engine::ParticleSystem>(true) : nullptr;
  if (!ps) {
    if (copy) engine::Destroy(copy);
    return false;
  }
  // Drawn top-down, the flash points along the muzzle's own up: no turn.
  copy->GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
  copy->GetTransform().SetLocalRotation(0.0f);
  MuzzleVFX = ps;
  return true;
}

void Weapon::PlayMuzzleVFX() {
  engine::ParticleSystem* ps = MuzzleVFX.Get();
  if (!ps) return;
  if (!ps->GetGameObject().ActiveSelf()) ps->GetGameObject().SetActive(true);
  ps->Stop();
  ps->Clear();
  ps->Play();
}

void Weapon::BindTo(Gun& GunComp) {
  // Bullets leave from a point fixed on the hero where the muzzle rests, not
  // from the model's muzzle itself: the model bobs, recoils and flies down,
  // and only while frames are drawn, so shots from it would differ between a
  // window and a headless run of the same seed.
  if (const engine::GameObject* muzzle = MuzzleTransform.Get()) {
    engine::GameObject* point = BoundMuzzle_.Get();
    if (!point) {
      point = engine::GameObject::Create(std::string(kMuzzlePoint));
      point->GetTransform().SetParent(&GunComp.GetTransform(), false);
      BoundMuzzle_ = point;
    }
    const engine::Vec3 at = GunComp.GetTransform().InverseTransformPoint(muzzle->GetTransform().Position());
    point->GetTransform().SetLocalPosition({at.x, at.y, 0.0f});
    GunComp.Muzzle = point;
  }
  GunComp.WeaponFireDelay = FireDelay;
  FireSub_ = GunComp.EventOnFire.Add(this, &Weapon::OnGunFire);
}

void Weapon::OnGunFire(engine::Vec2, float) { PlayMuzzleVFX(); }

void Weapon::OnDestroy() {
  if (engine::GameObject* point = BoundMuzzle_.Get()) engine::Destroy(point);
}

}  // namespace game

ENGINE_REGISTER_COMPONENT(game::Weapon)
