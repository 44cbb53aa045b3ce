/*
 * Filters the skills a hero may be offered and draws some of them by weight. The draw starts from
 * the level filter, which asks each record about its gun kinds and the owned-skill counts about
 * its limit, then drops entries without weight. Nothing is kept between calls, and all randomness
 * comes from the function passed in.
 */
#include "game/data/BoostConfig.h"

#include <algorithm>

#include "game/data/NumberText.h"

namespace game {

bool BoostInfo::SuitsWeapon(GunType weapon) const {
  if (weapon == GunType::NONE || WeaponType.empty()) return true;
  return std::find(WeaponType.begin(), WeaponType.end(), weapon) != WeaponType.end();
}

std::string BoostInfo::ToString() const {
  std::string s = "BoostInfo: [ UID: " + UID + " Implementation: " + ImplUID +
                  " UnlockLevel: " + std::to_string(UnlockLevel) + "\n ";
  if (!FVals.empty()) {
    s += "FVals: [ ";
    for (float f : FVals) s += FloatText(f) + ",";
    s += " ] \n";
  }
  if (!SVals.empty()) {
    s += "SVals: [ ";
    for (const auto& t : SVals) s += t + ",";
    s += " ] \n";
  }
  if (!WeaponType.empty()) {
    s += "WeaponType: [ ";
    for (GunType g : WeaponType) s += game::ToString(g) + ",";
    s += " ] \n";
  }
  s += " ]";
  return s;
}

bool BoostConfig::IsLimitReached(const BoostInfo& BI, const OwnedSkills* OwnedSkillsTable) {
  if (!OwnedSkillsTable) return false;
  auto it = OwnedSkillsTable->find(BI.UID);
  // A skill absent from the table counts as not limited, whatever its MaxAmount; one held twice
  // with MaxAmount 2 is at its limit.
  return it != OwnedSkillsTable->end() && it->second >= BI.MaxAmount;
}

std::vector<BoostConfig::EntryPtr> BoostConfig::GetAvailableSkillsForLevel(int Lvl, int ActiveSkillsCount,
                                                                          GunType WeaponType,
                                                                          const OwnedSkills* OwnedSkillsTable) const {
  std::vector<EntryPtr> out;
  for (const auto& bi : Data) {
    // List entries may be null, so the pointer is tested before anything reads through it.
    if (!bi || !bi->bSkill || Lvl < bi->UnlockLevel) continue;
    if (!bi->SuitsWeapon(WeaponType)) continue;
    if (IsLimitReached(*bi, OwnedSkillsTable)) continue;
    if (bi->Type == BoostType::D && ActiveSkillsCount >= 3) continue;
    out.push_back(bi);
  }
  return out;
}

std::vector<BoostConfig::EntryPtr> BoostConfig::GetRandomSkillsByWeight(const RandomBelow& rnd, int count, int lvl,
                                                                       int ActiveSkillsCount, GunType weaponType,
                                                                       const OwnedSkills* ownedSkillsTable) const {
  std::vector<EntryPtr> remaining;
  for (auto& bi : GetAvailableSkillsForLevel(lvl, ActiveSkillsCount, weaponType, ownedSkillsTable))
    if (bi->Weight > 0) remaining.push_back(std::move(bi));
  if (count >= static_cast<int>(remaining.size())) return remaining;

  std::vector<EntryPtr> chosen;
  while (static_cast<int>(chosen.size()) < count && !remaining.empty()) {
    // Weights are summed in 64 bits so a large config cannot wrap the total.
    std::int64_t total = 0;
    for (const auto& bi : remaining) total += bi->Weight;
    // The cap keeps the total within the int that rnd takes. It is at least 1, since every
    // remaining weight is positive, which meets rnd's precondition.
    const int cap = static_cast<int>(std::min<std::int64_t>(total, 0x7fffffff));
    const int r = rnd(cap);
    std::int64_t cumulative = 0;
    // Falls back to the last entry, so a number at or above the total still gives a valid index.
    std::size_t pick = remaining.size() - 1;
    for (std::size_t i = 0; i < remaining.size(); ++i) {
      cumulative += remaining[i]->Weight;
      // Weights 5, 3, 2: r 0 to 4 picks the first, 5 to 7 the second, 8 and 9 the third.
      if (cumulative > r) {
        pick = i;
        break;
      }
    }
    chosen.push_back(remaining[pick]);
    remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(pick));
  }
  return chosen;
}

}  // namespace game
