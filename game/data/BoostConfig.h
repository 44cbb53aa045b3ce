#pragma once
// Boost records (passives attached to items, locations and bots, and the
// skills offered at in-match level-ups) and the weighted skill offer.
//
// ImplUID names the behaviour (the nineteen codes below); FVals[0] is always
// the duration, the behaviour reads FVals[1..] and SVals.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/formats/Reflect.h"
#include "game/data/EnumText.h"
#include "game/data/Enums.h"
#include "game/framework/ListOfEntriesWithStringID.h"

namespace game {

// Category of a boost; D marks an active skill (at most three per hero).
enum class BoostType : std::int32_t { NONE = 0, A = 1, B = 2, C = 3, D = 4, E = 5 };

template <>
struct EnumMembers<BoostType> {
  static constexpr std::array<EnumMember<BoostType>, 6> Items{{
      {"NONE", BoostType::NONE},
      {"A", BoostType::A},
      {"B", BoostType::B},
      {"C", BoostType::C},
      {"D", BoostType::D},
      {"E", BoostType::E},
  }};
};

inline std::string ToString(BoostType v) { return EnumToString(v); }

// Behaviour codes of ImplUID, compared exactly.
namespace BoostImpl {
inline constexpr std::string_view AS = "AS";                  // FVals[1] cooldown, SVals[0] skill boost
inline constexpr std::string_view BDMG = "BDMG";              // FVals[1] damage multiplier
inline constexpr std::string_view BDistance = "BDistance";    // FVals[1] range multiplier
inline constexpr std::string_view BRicochet = "BRicochet";    // FVals[1] bullet flag bit
inline constexpr std::string_view BSize = "BSize";            // FVals[1] bullet radius multiplier
inline constexpr std::string_view BSpawnBoost = "BSpawnBoost";  // SVals[0] boost on hit, FVals[1] > 0 to shooter
inline constexpr std::string_view BSpeed = "BSpeed";          // FVals[1] bullet speed multiplier
inline constexpr std::string_view GFire = "GFire";            // FVals[1..] triples: bullets, spread, delay
inline constexpr std::string_view GFireMF = "GFireMF";        // FVals[1] angle, [2] pause, [3] second angle
inline constexpr std::string_view GFR = "GFR";                // FVals[1] fire-interval multiplier
inline constexpr std::string_view HDOT = "HDOT";              // FVals[1] share of max HP per second
inline constexpr std::string_view HDeltaHPMF = "HDeltaHPMF";  // FVals[1] > 0 heals, FVals[2] reduction
inline constexpr std::string_view HHeal = "HHeal";            // FVals[1] share of max HP
inline constexpr std::string_view HMaxHP = "HMaxHP";          // FVals[1] max HP multiplier
inline constexpr std::string_view HPunch = "HPunch";          // FVals[1] HP change of a touched hero
inline constexpr std::string_view HSpeed = "HSpeed";          // FVals[1] movement speed multiplier
inline constexpr std::string_view HXP = "HXP";                // FVals[1] experience to add
inline constexpr std::string_view NewBoost = "NewBoost";      // FVals[1] extra card choices
inline constexpr std::string_view SpawnObject = "SpawnObject";  // FVals[1] radius, SVals[0] pool tag
}  // namespace BoostImpl

struct BoostInfo {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Config.BoostInfo";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  std::string UID;
  BoostType Type = BoostType::NONE;
  std::string ImplUID;
  std::int32_t UnlockLevel = 0;  // in-match hero level from which a skill can be offered
  std::int32_t MaxAmount = 0;    // how many times one hero may hold the skill
  bool bSkill = false;
  std::int32_t Weight = 0;  // 0 or less: never drawn
  std::vector<GunType> WeaponType;  // empty: every gun kind
  std::vector<float> FVals;
  std::vector<std::string> SVals;

  // Whether this skill suits a gun kind: NONE asks nothing, an empty list suits all.
  bool SuitsWeapon(GunType weapon) const;

  // "BoostInfo: [ UID: .. Implementation: .. UnlockLevel: ..\n FVals: [ 1,2, ] \n ... ]"
  std::string ToString() const;

  template <class A>
  void Reflect(A& a) {
    a.Property("UID", UID);
    a.Field("Type", Type);
    a.Field("ImplUID", ImplUID);
    a.Field("UnlockLevel", UnlockLevel);
    a.Field("MaxAmount", MaxAmount);
    a.Field("bSkill", bSkill);
    a.Field("Weight", Weight);
    a.Field("WeaponType", WeaponType);
    a.Field("FVals", FVals);
    a.Field("SVals", SVals);
  }
};

// Skill identifier to how many times the hero holds it.
using OwnedSkills = std::map<std::string, int>;
// Uniform integer in [0, maxExclusive); maxExclusive > 0.
using RandomBelow = std::function<int(int maxExclusive)>;

struct BoostConfig : ListOfEntriesWithStringID<BoostInfo> {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Config.BoostConfig";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  // Skills a hero of level Lvl may be offered, in config order: skills whose
  // UnlockLevel is reached, that suit the gun, whose limit is not reached,
  // and no D skill once the hero holds three active skills.
  std::vector<EntryPtr> GetAvailableSkillsForLevel(int Lvl, int ActiveSkillsCount, GunType WeaponType,
                                                  const OwnedSkills* OwnedSkillsTable) const;

  // The hero holds BI MaxAmount times or more.
  static bool IsLimitReached(const BoostInfo& BI, const OwnedSkills* OwnedSkillsTable);

  // Up to count of the available skills with Weight > 0, drawn by weight
  // without replacement; all of them in config order when there are no more
  // than count.
  std::vector<EntryPtr> GetRandomSkillsByWeight(const RandomBelow& rnd, int count, int lvl, int ActiveSkillsCount,
                                               GunType weaponType, const OwnedSkills* ownedSkillsTable) const;

  template <class A>
  void Reflect(A& a) {
    ListOfEntriesWithStringID<BoostInfo>::Reflect(a);
  }
};

}  // namespace game

NET_ENUM(game::BoostType, "VelkarTypeDefs.Config.BoostType", "VelkarTypeDefs");
