/*
 * Resolves a hero and a hat to a placement in two steps: hero to character type, then type and hat
 * to transform. Init must run first, since until then no hero has a type and GetTransform returns
 * null. Returned pointers refer into the shared placement table, so they last only while something
 * still owns it.
 */
#include "game/data/HatPlacement.h"

#include "engine/core/Log.h"

namespace game {

const HatsCharactersTransform* HatsCharactersTable::Get(std::string_view TypeStr, std::string_view HatUID) const {
  if (TypeStr.empty() || HatUID.empty() || !Data) return nullptr;
  auto type = Data->find(std::string(TypeStr));
  if (type == Data->end()) return nullptr;
  auto hat = type->second.find(std::string(HatUID));
  return hat == type->second.end() ? nullptr : &hat->second;
}

void HatToCharacterTable::Init(std::shared_ptr<const HatsCharactersTable> Placements) {
  // Without this, a repeated Init would keep the old types, because emplace never overwrites.
  CharTypeTable.clear();
  const std::pair<const std::vector<std::string>*, const char*> lists[] = {
      {&A_TypeTable, "A"},           {&B_TypeTable, "B"},           {&C_TypeTable, "C"},
      {&D_TypeTable, "D"},           {&E_TypeTable, "E"},           {&F_TypeTable, "F"},
      {&G_TypeTable, "G"},           {&H_TypeTable, "H"},           {&I_TypeTable, "I"},
      {&J_TypeTable, "J"},           {&Epic_A_TypeTable, "E_A"},    {&Epic_B_TypeTable, "E_B"},
      {&Epic_C_TypeTable, "E_C"},
  };
  // List order settles conflicts: a hero in both A_TypeTable and Epic_A_TypeTable gets "A", and
  // the later "E_A" only causes the warning.
  for (const auto& [list, type] : lists) {
    for (const auto& hero : *list) {
      if (!CharTypeTable.emplace(hero, type).second)
        engine::Log::Warning("HatToCharacterTable -> Hero " + hero + " has more than one character type, keeping " +
                             CharTypeTable.find(hero)->second);
    }
  }
  HatsTable = std::move(Placements);
}

const HatsCharactersTransform* HatToCharacterTable::GetTransform(std::string_view HeroUID,
                                                                 std::string_view HatUID) const {
  if (HeroUID.empty() || HatUID.empty()) return nullptr;
  auto it = CharTypeTable.find(HeroUID);
  if (it == CharTypeTable.end() || !HatsTable) return nullptr;
  return HatsTable->Get(it->second, HatUID);
}

}  // namespace game
