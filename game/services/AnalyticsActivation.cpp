#include "game/services/AnalyticsActivation.h"

#include "game/core/Constants.h"

namespace game {

std::string AnalyticsActivation::FilePath() {
  std::string dir = Constants::DirectoryPath::PersistentDataPath();
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + std::string(kFileName);
}

void AnalyticsActivation::Activate() {
  if (engine::AnalyticsInstance()) return;
  engine::FAnalyticsSettings settings;
  settings.ApiKey = ApiKey;
  settings.bExceptionReporting = bExceptionReporting;
  settings.SessionTimeoutSeconds = SessionTimeoutSeconds;
  settings.bLocationTracking = bLocationTracking;
  settings.bLogging = bLogging;
  settings.bFirstActivationAsUpdate = bFirstActivationAsUpdate;
  settings.bSendStatistics = bSendStatistics;
  Installed_ = std::make_shared<engine::JsonLinesAnalytics>(FilePath(), settings);
  engine::SetAnalytics(Installed_);
}

void AnalyticsActivation::OnDestroy() {
  if (Installed_ && engine::AnalyticsInstance() == Installed_) engine::SetAnalytics(nullptr);
  Installed_.reset();
}

}  // namespace game
