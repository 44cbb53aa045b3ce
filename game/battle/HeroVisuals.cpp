/*
 * Builds what the player sees of a hero: Spawn places the character model, hangs the gun and hat
 * models on its slots, wires the model to the hero's movement and state, and starts the
 * footprints. Templates come by name from the given source or else from the game's asset storage.
 * Only a missing character model, or one without a Trooper, makes Spawn return false; a missing
 * gun, hat or footprint effect is logged and the hero goes without it.
 */
#include "game/battle/HeroVisuals.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/core/Log.h"
#include "game/battle/FBrawlHero.h"
#include "game/battle/Gun.h"
#include "game/battle/Hero.h"
#include "game/battle/MuzzleVFXByGunType.h"
#include "game/battle/Trooper.h"
#include "game/battle/VFXHeroSteps.h"
#include "game/battle/Weapon.h"
#include "game/battle/WeaponToACTable.h"
#include "game/core/Game.h"
#include "game/data/Configs.h"
#include "game/data/HatPlacement.h"
#include "game/services/AssetsStorage.h"

namespace game::HeroVisuals {

namespace {
engine::TemplateRef FindIn(const TemplateSource& find, std::string_view name, std::string_view bundle) {
  if (name.empty()) return {};
  // A given source has the last word: when it finds nothing, the asset storage is not asked.
  if (find) return find(name, bundle);
  AssetsStorage* assets = Game::Exist() ? Game::I()->GameAssets() : nullptr;
  return assets ? assets->GetTemplate(name, bundle) : engine::TemplateRef{};
}

engine::GameObject* Place(const TemplateSource& find, std::string_view name, std::string_view bundle,
                          engine::Transform* under, std::string_view missing, const engine::Object* context) {
  const engine::TemplateRef t = FindIn(find, name, bundle);
  engine::GameObject* go = t.Empty() ? nullptr : t.Instantiate(under);
  if (!go) {
    engine::Log::Error(std::string(missing) + std::string(name), context);
    return nullptr;
  }
  // Zeroed so the model sits exactly on its parent, whatever offset the template was saved with;
  // its scale is left alone.
  go->GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
  go->GetTransform().SetLocalRotation(0.0f);
  return go;
}

void PlaceHat(engine::GameObject& Hat, const HatsCharactersTransform* Placement) {
  // Heads differ between character types, so one hat model needs its own
  // offset per type; a hat the table does not list stays where the slot is.
  if (!Placement) return;
  engine::Transform& t = Hat.GetTransform();
  // Only x and y come from the table: a P of (0.1, 0.4, 7) puts the hat at (0.1, 0.4, 0), since
  // Place has just set z to 0.
  t.SetLocalPosition({Placement->P.x, Placement->P.y, t.LocalPosition().z});
  t.SetLocalRotation(Placement->R.z);
  t.SetLocalScale({Placement->S.x, Placement->S.y});
}

}  // namespace

void EnsureModelTables(Configs& Hub) {
  // The cast yields null for an empty slot as well as for a table of another type, so both are
  // replaced; a fitting table is kept, so later spawns do not load it again.
  if (!dynamic_cast<WeaponToACTable*>(Hub.WTACTable.get())) {
    auto table = WeaponToACTable::LoadBuiltIn();
    table->Init();
    Hub.WTACTable = std::move(table);
  }
  if (!dynamic_cast<MuzzleVFXByGunType*>(Hub.MVFXTable.get())) Hub.MVFXTable = MuzzleVFXByGunType::LoadBuiltIn();
}

bool Spawn(Hero& HPawn, const FBrawlHero& BHeroInfo, const TemplateSource& Find) {
  Configs* hub = Game::Exist() ? Game::I()->GameConfigs() : nullptr;
  if (hub) EnsureModelTables(*hub);
  engine::GameObject* parent = HPawn.HeroVisualsParent.Get();
  engine::Transform* under = parent ? &parent->GetTransform() : &HPawn.GetTransform();
  const std::string heroUID = BHeroInfo.Hero ? BHeroInfo.Hero->UID : std::string();
  engine::GameObject* model = Place(Find, heroUID, kHeroesBundle, under, kNoModel, &HPawn.GetGameObject());
  Trooper* trooper = model ? model->GetComponent<Trooper>() : nullptr;
  if (!trooper) {
    // A model without a Trooper has no slots to fill, so it is removed rather than left standing
    // under the hero.
    if (model) engine::Destroy(model);
    return false;
  }

  Gun* gun = HPawn.GunComp.Get();
  if (BHeroInfo.Gun) {
    engine::GameObject* slot = trooper->SlotAmmo.Get();
    // Without a slot object the gun hangs on the model itself. A gun model with no Weapon
    // component still shows but is not bound to the Gun.
    if (engine::GameObject* gunModel = Place(Find, BHeroInfo.Gun->UID, kWeaponsBundle,
                                             &(slot ? *slot : *model).GetTransform(), kNoGunModel, model))
      if (Weapon* weapon = gunModel->GetComponent<Weapon>()) {
        weapon->Init(BHeroInfo.Gun->Type);
        if (gun) weapon->BindTo(*gun);
      }
  }
  if (BHeroInfo.Hat) {
    engine::GameObject* slot = trooper->SlotHat.Get();
    engine::GameObject* hat =
        Place(Find, BHeroInfo.Hat->UID, kHatsBundle, &(slot ? *slot : *model).GetTransform(), kNoHat, model);
    const HatToCharacterTable* placements = hub ? hub->HatsCharTable() : nullptr;
    if (hat && placements) PlaceHat(*hat, placements->GetTransform(heroUID, BHeroInfo.Hat->UID));
  }

  trooper->Init(HPawn.MoveComp.Get(), HPawn.StateComp.Get());
  const auto* table = hub ? dynamic_cast<const WeaponToACTable*>(hub->WeaponAnimTable()) : nullptr;
  // A hero without a gun, or a hub without this table, passes null here.
  trooper->SetWeaponAnimCTR(table && BHeroInfo.Gun ? table->GetAnimator(BHeroInfo.Gun->UID) : nullptr);

  // The footprints live beside the hero, not under it: they stay on the
  // ground while the hero is hidden between lives.
  const engine::TemplateRef steps = FindIn(Find, kStepsVFX, kVfxBundle);
  engine::GameObject* stepsGO = steps.Empty() ? nullptr : steps.Instantiate();
  if (VFXHeroSteps* fx = stepsGO ? stepsGO->GetComponent<VFXHeroSteps>() : nullptr) {
    fx->BeginPlay(HPawn.GetGameObject());
  } else {
    if (stepsGO) engine::Destroy(stepsGO);
    engine::Log::Error(std::string(kNoSteps) + std::string(kStepsVFX), &HPawn.GetGameObject());
  }
  return true;
}

}  // namespace game::HeroVisuals
