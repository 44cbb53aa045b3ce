#pragma once
// One amount of one resource, and a bag of them.
//
// Resource is a plain value. MaxAmount > 0 caps Amount; 0 or less means no
// cap. Costs, grants and change deltas are made with MaxAmount -1.
// Amount arithmetic saturates at the ends of the 32-bit range: a sum past
// 2^31 - 1 stays there instead of wrapping into a negative balance.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/formats/Reflect.h"
#include "game/data/EnumText.h"

namespace game {

enum class ResType : std::int32_t {
  NONE = 0,
  SOFT = 1,      // soft currency (gold)
  HARD = 2,      // hard currency (gems)
  XP = 3,        // user experience
  RATING = 4,    // drives the mission season
  ADS_FREE = 5,  // switches interstitial ads off
  REVIVE = 6,    // revive tokens
};

template <>
struct EnumMembers<ResType> {
  static constexpr std::array<EnumMember<ResType>, 7> Items{{
      {"NONE", ResType::NONE},
      {"SOFT", ResType::SOFT},
      {"HARD", ResType::HARD},
      {"XP", ResType::XP},
      {"RATING", ResType::RATING},
      {"ADS_FREE", ResType::ADS_FREE},
      {"REVIVE", ResType::REVIVE},
  }};
};

inline std::string ToString(ResType v) { return EnumToString(v); }

struct Resource {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.General.Resource.Resource";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  ResType Type = ResType::NONE;
  std::int32_t Amount = 0;
  std::int32_t MaxAmount = 0;

  Resource() = default;
  Resource(ResType type, std::int32_t amount, std::int32_t maxAmount)
      : Type(type), Amount(amount), MaxAmount(maxAmount) {}

  // A copy of Other; NONE, 0, 0 when Other is absent.
  static Resource CopyOf(const Resource* Other) { return Other ? *Other : Resource(); }

  // Adds AddAmount. Ignores the cap when bOverflow or when there is no cap;
  // otherwise clamps to MaxAmount and refuses (false) when already full.
  bool Add(std::int32_t AddAmount, bool bOverflow);

  // Takes at most what is held (Amount never goes below 0); returns what was taken.
  std::int32_t Remove(std::int32_t RemoveAmount);

  // "Resource [SOFT 10/-1]"
  std::string ToString() const;

  // Orders by type, then by amount within a type: -1, 0 or 1. Absent obj gives 1.
  int CompareTo(const Resource* obj) const;
  int CompareTo(const Resource& obj) const { return CompareTo(&obj); }

  bool operator==(const Resource&) const = default;

  template <class A>
  void Reflect(A& a) {
    a.Field("Type", Type);
    a.Field("Amount", Amount);
    a.Field("MaxAmount", MaxAmount);
  }
};

// A bag of resources: at most one entry per type when built through Add.
struct ResourceList {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.General.Resource.ResourceList";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  std::vector<Resource> Data;

  ResourceList() = default;
  explicit ResourceList(const Resource& res) : Data{res} {}
  explicit ResourceList(std::vector<Resource> data) : Data(std::move(data)) {}

  // The first entry of that type, or nullptr. The entry itself: changing it
  // changes the list.
  Resource* Get(ResType type);
  const Resource* Get(ResType type) const;

  // Merges into the entry of the same type (clamped to that entry's cap;
  // false and no change when it is already full) or appends a copy.
  // An absent entry gives false.
  bool Add(const Resource* EntryToAdd);
  bool Add(const Resource& EntryToAdd) { return Add(&EntryToAdd); }

  // Takes Res.Amount from the entry of its type (never below 0) when the
  // entry holds at least that much. False and no change otherwise: no such
  // entry, Res absent, or less held than asked (nothing is taken then).
  bool Remove(const Resource* Res);
  bool Remove(const Resource& Res) { return Remove(&Res); }

  bool operator==(const ResourceList&) const = default;

  template <class A>
  void Reflect(A& a) {
    a.Field("Data", Data);
  }
};

}  // namespace game

NET_ENUM(game::ResType, "VelkarTypeDefs.General.Resource.ResType", "VelkarTypeDefs");
