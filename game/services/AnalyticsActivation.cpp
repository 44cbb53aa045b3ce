/*
 * Installs a JSON-lines service as the engine's analytics instance when there is none, and on
 * destruction removes it only if it is still the installed one.
 */
#include "game/services/AnalyticsActivation.h"

#include "game/core/Constants.h"

namespace game {

std::string AnalyticsActivation::FilePath() {
  std::string dir = Constants::DirectoryPath::PersistentDataPath();
  // An empty folder gets no slash, which keeps the path relative.
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + std::string(kFileName);
}

void AnalyticsActivation::Activate() {
  if (engine::AnalyticsInstance()) return;
  Installed_ = std::make_shared<engine::JsonLinesAnalytics>(FilePath(), Settings);
  engine::SetAnalytics(Installed_);
}

void AnalyticsActivation::OnDestroy() {
  if (Installed_ && engine::AnalyticsInstance() == Installed_) engine::SetAnalytics(nullptr);
  Installed_.reset();
}

}  // namespace game
