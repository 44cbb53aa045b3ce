#pragma once
// AnalyticsActivation: the analytics service's own start-up, with its
// settings. Activate installs the desktop service, which appends JSON lines
// to "analytics.jsonl" in the game's data folder, unless a service is
// installed already (a test's fake). The service it installed goes with it.
//
// bSendStatistics off sends nothing at all; location tracking stays off.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/platform/Analytics.h"

namespace game {

class AnalyticsActivation : public engine::Component {
 public:
  static constexpr std::string_view kFileName = "analytics.jsonl";

  std::string ApiKey;
  bool bExceptionReporting = true;
  int SessionTimeoutSeconds = 300;
  bool bLocationTracking = false;
  bool bLogging = true;
  bool bFirstActivationAsUpdate = false;
  bool bSendStatistics = true;

  template <class A>
  void Reflect(A& a) {
    a.Field("ApiKey", ApiKey);
    a.Field("bExceptionReporting", bExceptionReporting);
    a.Field("SessionTimeoutSeconds", SessionTimeoutSeconds);
    a.Field("bLocationTracking", bLocationTracking);
    a.Field("bLogging", bLogging);
    a.Field("bFirstActivationAsUpdate", bFirstActivationAsUpdate);
    a.Field("bSendStatistics", bSendStatistics);
  }

  void Activate();
  // The file of the desktop service: the data folder's kFileName.
  static std::string FilePath();

 protected:
  void OnDestroy() override;

 private:
  std::shared_ptr<engine::AnalyticsService> Installed_;
};

}  // namespace game
