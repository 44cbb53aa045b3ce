/*
 * Bakes copies of the listed controllers, then maps each weapon name to one of them, so lookups
 * share the baked copies instead of making new ones. Both lookups return null until Init has run.
 */
#include "game/battle/WeaponToACTable.h"

#include "engine/core/Log.h"
#include "game/framework/SaveLoadData.h"

namespace game {

void WeaponToACTable::Init() {
  Baked_.clear();
  for (const engine::AnimatorController& c : Controllers) {
    // Baking works on a copy, which leaves the loaded Controllers entry unchanged.
    auto baked = std::make_shared<engine::AnimatorController>(c);
    baked->Bake();
    Baked_.push_back(std::move(baked));
  }
  if (Data.empty()) {
    engine::Log::Error(kNoData);
    return;
  }
  Table.clear();
  for (const WeaponToAC& entry : Data) {
    if (entry.Weapons.empty()) continue;
    // An unknown name gives null, yet its weapons are still entered, so a later entry for the same
    // weapon counts as a duplicate.
    const engine::AnimatorControllerRef controller = GetController(entry.Controller);
    for (const std::string& weapon : entry.Weapons) {
      if (weapon.empty()) continue;
      if (!Table.emplace(weapon, controller).second) engine::Log::Error(kTwice);
    }
  }
}

engine::AnimatorControllerRef WeaponToACTable::GetAnimator(std::string_view WeaponUID) const {
  if (WeaponUID.empty()) return nullptr;
  const auto it = Table.find(WeaponUID);
  return it == Table.end() ? nullptr : it->second;
}

engine::AnimatorControllerRef WeaponToACTable::GetController(std::string_view Name) const {
  // If two controllers share a name, the earlier one wins.
  for (const engine::AnimatorControllerRef& c : Baked_)
    if (c->Name == Name) return c;
  return nullptr;
}

std::shared_ptr<WeaponToACTable> WeaponToACTable::LoadBuiltIn() {
  auto table = std::make_shared<WeaponToACTable>();
  SaveLoadData::LoadFieldsFromRes(kResource, *table);
  return table;
}

}  // namespace game
