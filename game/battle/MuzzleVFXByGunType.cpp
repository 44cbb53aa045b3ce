/*
 * Maps a gun type to a muzzle-flash template by indexing a list of names, then resolves the name
 * through the table's own source or, without one, the root's storage.
 */
#include "game/battle/MuzzleVFXByGunType.h"

#include "game/core/Game.h"
#include "game/framework/SaveLoadData.h"
#include "game/services/AssetsStorage.h"

namespace game {

engine::TemplateRef MuzzleVFXByGunType::GetByGunType(GunType GType) const {
  const int index = static_cast<int>(GType);
  // Both ends are checked before indexing: with five names, value 4 is the last one accepted.
  if (index <= static_cast<int>(GunType::MELEE) || index >= static_cast<int>(VFXByType.size())) return {};
  const std::string& name = VFXByType[static_cast<size_t>(index)];
  if (name.empty()) return {};
  if (Templates) return Templates(name, kVfxBundle);
  AssetsStorage* assets = Game::Exist() ? Game::I()->GameAssets() : nullptr;
  return assets ? assets->GetTemplate(name, kVfxBundle) : engine::TemplateRef{};
}

std::shared_ptr<MuzzleVFXByGunType> MuzzleVFXByGunType::LoadBuiltIn() {
  auto table = std::make_shared<MuzzleVFXByGunType>();
  SaveLoadData::LoadFieldsFromRes(kResource, *table);
  return table;
}

}  // namespace game
