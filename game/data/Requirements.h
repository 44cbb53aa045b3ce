#pragma once
// What an item needs before it can be bought or used.
//
// Cost is optional: a missing cost is told apart from a zero one (a locked
// item without a cost is priced at the stand-by 6174 HARD, and heroes without
// a cost are not ordered by cost). The tag list reads as empty when absent.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/data/Resource.h"

namespace game {

struct Requirements {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.General.Requirements";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  std::optional<Resource> Cost;
  std::int32_t UnlockLevel = 0;
  std::vector<std::string> Additional;  // "VIP", "GACHA"

  // The copy a record makes for a caller of its own: the cost is always
  // present afterwards (NONE, 0, 0 when the source had none).
  static Requirements CopyOf(const Requirements& other) {
    Requirements r = other;
    if (!r.Cost) r.Cost = Resource();
    return r;
  }

  // Never available by level when UnlockLevel is negative.
  bool IsAvailableForLevel(std::int32_t Level) const { return UnlockLevel >= 0 && Level >= UnlockLevel; }

  bool HasTag(std::string_view tag) const {
    for (const auto& t : Additional)
      if (t == tag) return true;
    return false;
  }

  bool operator==(const Requirements&) const = default;

  template <class A>
  void Reflect(A& a) {
    a.Field("Cost", Cost);
    a.Field("UnlockLevel", UnlockLevel);
    a.Field("Additional", Additional);
  }
};

// Requirements that are present and carry a cost.
inline bool HasCost(const std::optional<Requirements>& r) { return r && r->Cost; }

}  // namespace game
