/*
 * Indexes the hats in Data by UID and by rarity, and serves lookups from those indexes.
 * InitLookupTables has to run before the lookups, which are const and do not build the tables
 * themselves: they log an error and return null instead. The tables share ownership of the hat
 * records with Data, and a forced refresh invalidates list pointers handed out earlier.
 */
#include "game/data/HatsConfig.h"

#include "engine/core/Log.h"

namespace game {
namespace {

constexpr std::string_view kNotInitialised = "Lookup tables are not initialized! Please Call InitLookupTables!";

}  // namespace

HatInfo HatInfo::CopyOf(const HatInfo* other) {
  if (!other) return HatInfo();
  HatInfo copy = *other;
  if (copy.Requirements) copy.Requirements = game::Requirements::CopyOf(*copy.Requirements);
  return copy;
}

void HatsConfig::InitLookupTables(bool bForceRefresh) {
  // Without bForceRefresh a repeated call costs nothing, but it also ignores hats added to Data
  // since the last build.
  if (UIDTable && RarityTable && !bForceRefresh) return;
  UIDTable.emplace();
  RarityTable.emplace();
  RarityOrder.clear();
  for (const auto& hat : Data) {
    if (!hat) continue;
    // The first hat in Data order keeps the UID.
    if (UIDTable->contains(hat->UID)) {
      engine::Log::Error("HatsConfig -> Duplicated Hat UID! " + hat->UID + " Will be skipped!");
    } else {
      UIDTable->emplace(hat->UID, hat);
    }
    // Must be tested before the insertion below creates the key. RarityOrder thus records first
    // appearances: EPIC, COMMON, EPIC gives EPIC, COMMON.
    if (!RarityTable->contains(hat->Rar)) RarityOrder.push_back(hat->Rar);
    (*RarityTable)[hat->Rar].push_back(hat);
  }
}

HatsConfig::HatPtr HatsConfig::Get(std::string_view UID) const {
  if (UID.empty()) return nullptr;
  if (!UIDTable) {
    engine::Log::Error(kNotInitialised);
    return nullptr;
  }
  auto it = UIDTable->find(UID);
  return it == UIDTable->end() ? nullptr : it->second;
}

const std::vector<HatsConfig::HatPtr>* HatsConfig::GetByRarity(Rarity Rar) const {
  if (RarityTable) {
    auto it = RarityTable->find(Rar);
    if (it != RarityTable->end()) return &it->second;
  }
  engine::Log::Error(kNotInitialised);
  return nullptr;
}

HatsConfig::HatPtr HatsConfig::GetByRarityAndUID(Rarity Rar, std::string_view UID) const {
  if (UID.empty()) return nullptr;
  const auto* list = GetByRarity(Rar);
  if (!list) return nullptr;
  // Searches just the one rarity's list, so a hat of another rarity is not found even if its UID
  // matches.
  for (const auto& hat : *list)
    if (hat && hat->UID == UID) return hat;
  return nullptr;
}

const std::map<Rarity, std::vector<HatsConfig::HatPtr>>* HatsConfig::GetHatsTable() const {
  if (!RarityTable) {
    engine::Log::Error(kNotInitialised);
    return nullptr;
  }
  return &*RarityTable;
}

}  // namespace game
