#pragma once
// Ad settings, read by the ads manager; LoadAdsWaitTime is the safe-island
// ad panel's.
#include <cstdint>

#include "engine/formats/Reflect.h"

namespace game {

struct AdsConfig {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Config.AdsConfig";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  float LoadAdsWaitTime = 0.0f;
  std::int32_t SecondsBetweenInterstitials = 0;
  std::int32_t SecondsBetweenRewarded = 0;
  std::int32_t InterShowLvl = 0;
  std::int32_t InterChapter = 0;
  std::int32_t MaxRevivesInChapter = 0;
  bool CanShowIntersBeforeRated = false;
  bool IsOn = false;

  template <class A>
  void Reflect(A& a) {
    a.Field("LoadAdsWaitTime", LoadAdsWaitTime);
    a.Field("SecondsBetweenInterstitials", SecondsBetweenInterstitials);
    a.Field("SecondsBetweenRewarded", SecondsBetweenRewarded);
    a.Field("InterShowLvl", InterShowLvl);
    a.Field("InterChapter", InterChapter);
    a.Field("MaxRevivesInChapter", MaxRevivesInChapter);
    a.Field("CanShowIntersBeforeRated", CanShowIntersBeforeRated);
    a.Field("IsOn", IsOn);
  }
};

// The hub's GetLoadAdsWaitTime: 3 seconds without the ads config.
inline float GetLoadAdsWaitTime(const AdsConfig* Ads) { return Ads ? Ads->LoadAdsWaitTime : 3.0f; }

}  // namespace game
