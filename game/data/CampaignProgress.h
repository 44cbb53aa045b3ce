#pragma once
// Where the player stands in the campaign: list positions in the campaign
// config (campaign, chapter within it, location within that). A new user
// starts at 0, 0, 0; the campaign controller moves it and the user is saved
// with it.
#include <cstdint>
#include <string_view>

#include "engine/formats/Reflect.h"

namespace game {

struct CampaignProgress {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.User.CampaignProgress";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  std::int32_t Campaign = 0;
  std::int32_t Chapter = 0;
  std::int32_t Location = 0;

  bool operator==(const CampaignProgress&) const = default;

  template <class A>
  void Reflect(A& a) {
    a.Field("Campaign", Campaign);
    a.Field("Chapter", Chapter);
    a.Field("Location", Location);
  }
};

}  // namespace game
