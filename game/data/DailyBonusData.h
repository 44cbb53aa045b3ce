#pragma once
// The daily-bonus answer of the server: the bonus track's entries, the day
// number and whether today's bonus is taken.
//
// An entry is one of three kinds chosen by its "BonusType" number (RES 0,
// HERO 1, GUN 2). It is kept as one flat record that carries the member of
// each kind (Res, UID), so the JSON binding reads every entry the same way;
// entries of any other number are dropped after reading.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/formats/Reflect.h"
#include "game/data/EnumText.h"
#include "game/data/Resource.h"

namespace game {

enum class DailyBonusType : std::int32_t { RES = 0, HERO = 1, GUN = 2 };

template <>
struct EnumMembers<DailyBonusType> {
  static constexpr std::array<EnumMember<DailyBonusType>, 3> Items{{
      {"RES", DailyBonusType::RES},
      {"HERO", DailyBonusType::HERO},
      {"GUN", DailyBonusType::GUN},
  }};
};

// IDailyBonusEntry: DailyBonusRes (Res), DailyBonusHero and DailyBonusGun (UID).
struct DailyBonusEntry {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.DailyBonus.DailyBonusEntry";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  DailyBonusType BonusType = DailyBonusType::RES;
  Resource Res;     // RES
  std::string UID;  // HERO, GUN: the item identifier

  static DailyBonusEntry MakeRes(const Resource& res) { return {DailyBonusType::RES, res, {}}; }
  static DailyBonusEntry MakeHero(std::string uid) { return {DailyBonusType::HERO, {}, std::move(uid)}; }
  static DailyBonusEntry MakeGun(std::string uid) { return {DailyBonusType::GUN, {}, std::move(uid)}; }

  bool IsKnownKind() const {
    return BonusType == DailyBonusType::RES || BonusType == DailyBonusType::HERO || BonusType == DailyBonusType::GUN;
  }

  template <class A>
  void Reflect(A& a) {
    a.Field("BonusType", BonusType);
    a.Field("Res", Res);
    a.Field("UID", UID);
  }
};

struct DailyBonusData {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.DailyBonus.DailyBonusData";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  std::vector<DailyBonusEntry> Entries;
  std::int32_t Day = 0;
  bool Claimed = false;

  // Removes entries whose BonusType is none of the three kinds.
  void DropUnknownEntries() {
    std::erase_if(Entries, [](const DailyBonusEntry& e) { return !e.IsKnownKind(); });
  }

  template <class A>
  void Reflect(A& a) {
    a.Field("Entries", Entries);
    a.Field("Day", Day);
    a.Field("Claimed", Claimed);
  }
};

}  // namespace game

NET_ENUM(game::DailyBonusType, "VelkarTypeDefs.DailyBonus.EDailyBonusType", "VelkarTypeDefs");
