/*
 * Copies and prints gun records, and answers lookups by kind and by level from a cached table.
 * Both lookups go through GetGunsTable(false), which fills and sorts the table from Data on first
 * use. Later changes to Data stay unseen until a call with true. That rebuild destroys the old
 * lists, so pointers from GetByType must not be held across it.
 */
#include "game/data/GunConfig.h"

#include <algorithm>

#include "game/data/NumberText.h"

namespace game {

GunInfo GunInfo::CopyOf(const GunInfo* other) {
  if (!other) return GunInfo();
  GunInfo copy = *other;
  if (copy.Requirements) copy.Requirements = game::Requirements::CopyOf(*copy.Requirements);
  return copy;
}

std::string GunInfo::ToString() const {
  const std::string cost = HasCost(Requirements) ? Requirements->Cost->ToString() : "";
  const std::string unlock = Requirements ? std::to_string(Requirements->UnlockLevel) : "";
  return "Gun: UID: " + UID + ", Bullet: " + BulletUID + ", Fire Rate: " + FloatText(FireRate) + ", Cost: " + cost +
         ", UnlockLevel: " + unlock;
}

const GunConfig::Table* GunConfig::GetGunsTable(bool bRebuildTable) {
  if (!GunsTable || bRebuildTable) {
    // Replaces an existing table with an empty one, so a rebuild does not list each gun twice.
    GunsTable.emplace();
    for (const auto& gun : Data) AddGunToTable(gun);
    OrderGunsByRarity();
  }
  return &*GunsTable;
}

// Skipping nulls here lets the rarity sort dereference its elements unchecked. A gun added on its
// own stays last in its list until OrderGunsByRarity runs.
void GunConfig::AddGunToTable(const GunPtr& GI) {
  if (!GI || !GunsTable) return;
  (*GunsTable)[GI->Type].push_back(GI);
}

void GunConfig::OrderGunsByRarity() {
  if (!GunsTable) return;
  for (auto& [type, list] : *GunsTable)
    std::stable_sort(list.begin(), list.end(),
                     [](const GunPtr& a, const GunPtr& b) { return a->Rarity < b->Rarity; });
}

const std::vector<GunConfig::GunPtr>* GunConfig::GetByType(GunType GType) {
  const Table* t = GetGunsTable(false);
  auto it = t->find(GType);
  return it == t->end() ? nullptr : &it->second;
}

std::vector<GunConfig::GunPtr> GunConfig::GetAvailableForLevel(int Level) {
  std::vector<GunPtr> out;
  for (const auto& [type, list] : *GetGunsTable(false))
    for (const auto& gun : list)
      if (gun && gun->Requirements && gun->Requirements->UnlockLevel >= 0 && gun->Requirements->UnlockLevel <= Level)
        out.push_back(gun);
  return out;
}

}  // namespace game
