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

  // The service's settings, each an editor-set field of its own name.
  engine::FAnalyticsSettings Settings;

  template <class A>
  void Reflect(A& a) {
    a.Field("ApiKey", Settings.ApiKey);
    a.Field("bExceptionReporting", Settings.bExceptionReporting);
    a.Field("SessionTimeoutSeconds", Settings.SessionTimeoutSeconds);
    a.Field("bLocationTracking", Settings.bLocationTracking);
    a.Field("bLogging", Settings.bLogging);
    a.Field("bFirstActivationAsUpdate", Settings.bFirstActivationAsUpdate);
    a.Field("bSendStatistics", Settings.bSendStatistics);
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
