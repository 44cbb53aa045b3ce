/*
 * Groups the heroes of Data by rarity and orders each group by cost, building the table on first
 * use. GetHeroTable drives this: it starts an empty table, appends the heroes through
 * AddHeroToTable, then sorts with OrderHeroesByCost. The two queries at the end go through it, so
 * they build the table when needed. Heroes put into Data later do not show until a rebuild is
 * asked for.
 */
#include "game/data/HeroConfig.h"

#include <algorithm>

namespace game {

HeroInfo HeroInfo::CopyOf(const HeroInfo* other) {
  if (!other) return HeroInfo();
  HeroInfo copy = *other;
  if (copy.Requirements) copy.Requirements = game::Requirements::CopyOf(*copy.Requirements);
  return copy;
}

std::string HeroInfo::ToString() const {
  // HasCost is asked first because the call goes through both Requirements and its Cost.
  const std::string cost = HasCost(Requirements) ? Requirements->Cost->ToString() : "";
  const std::string unlock = Requirements ? std::to_string(Requirements->UnlockLevel) : "";
  return "FHero: UID: " + UID + ", Cost: " + cost + ", UnlockLevel: " + unlock;
}

const HeroConfig::Table* HeroConfig::GetHeroTable(bool bRebuildTable) {
  if (!HeroTable || bRebuildTable) {
    // Replacing the map frees the old lists, so pointers from an earlier GetByRarity dangle after
    // a rebuild.
    HeroTable.emplace();
    for (const auto& hero : Data) AddHeroToTable(hero);
    OrderHeroesByCost();
  }
  return &*HeroTable;
}

void HeroConfig::AddHeroToTable(const HeroPtr& HI) {
  if (!HI || !HeroTable) return;
  (*HeroTable)[HI->Rarity].push_back(HI);
}

void HeroConfig::OrderHeroesByCost() {
  if (!HeroTable) return;
  for (auto& [rarity, list] : *HeroTable) {
    // "No cost" compares equal to everything, which is no strict order; sort
    // the priced heroes among themselves into the slots they occupy.
    std::vector<std::size_t> slots;
    std::vector<HeroPtr> priced;
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i] && HasCost(list[i]->Requirements)) {
        slots.push_back(i);
        priced.push_back(list[i]);
      }
    }
    std::stable_sort(priced.begin(), priced.end(), [](const HeroPtr& a, const HeroPtr& b) {
      return a->Requirements->Cost->CompareTo(*b->Requirements->Cost) < 0;
    });
    // Costs 30, none, 10 give slots 0 and 2, and the list becomes 10, none, 30.
    for (std::size_t k = 0; k < slots.size(); ++k) list[slots[k]] = priced[k];
  }
}

const std::vector<HeroConfig::HeroPtr>* HeroConfig::GetByRarity(game::Rarity RType) {
  const Table* t = GetHeroTable(false);
  auto it = t->find(RType);
  return it == t->end() ? nullptr : &it->second;
}

// A negative UnlockLevel keeps a hero out at any level.
std::vector<HeroConfig::HeroPtr> HeroConfig::GetAvailableForLevel(int Level) {
  std::vector<HeroPtr> out;
  for (const auto& [rarity, list] : *GetHeroTable(false))
    for (const auto& hero : list)
      if (hero && hero->Requirements && hero->Requirements->UnlockLevel >= 0 && hero->Requirements->UnlockLevel <= Level)
        out.push_back(hero);
  return out;
}

}  // namespace game
