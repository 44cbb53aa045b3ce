#pragma once
// What a grant gives: resources (several entries of one type allowed), hero,
// gun and hat identifiers, and gacha box kinds.
//
// The lists are plain vectors: an absent list in a JSON text or config reads
// as empty, and no rule tells an absent list from an empty one. An absent
// entry of Ress reads as NONE, 0, 0, which is also what copying one gives.
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/Resource.h"

namespace game {

struct Reward {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.General.Reward";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  std::vector<Resource> Ress;
  std::vector<std::string> Heroes;
  std::vector<std::string> Guns;
  std::vector<std::string> Hats;
  std::vector<std::int32_t> Boxes;

  Reward() = default;
  explicit Reward(const Resource& res) : Ress{res} {}
  explicit Reward(const std::vector<Resource>& ress) : Ress(ress) {}

  // Some resource entry with Amount > 0.
  bool HasRess() const;
  bool HasHeroes() const { return !Heroes.empty(); }
  bool HasGuns() const { return !Guns.empty(); }
  bool HasHats() const { return !Hats.empty(); }
  bool HasBoxes() const { return !Boxes.empty(); }

  // No resources, heroes, guns or hats. Boxes do not count: a reward of
  // boxes alone is empty.
  bool IsEmpty() const { return !HasRess() && !HasHeroes() && !HasGuns() && !HasHats(); }

  bool operator==(const Reward&) const = default;

  template <class A>
  void Reflect(A& a) {
    a.Field("Ress", Ress);
    a.Field("Heroes", Heroes);
    a.Field("Guns", Guns);
    a.Field("Hats", Hats);
    a.Field("Boxes", Boxes);
  }
};

inline bool Reward::HasRess() const {
  for (const auto& r : Ress)
    if (r.Amount > 0) return true;
  return false;
}

}  // namespace game
