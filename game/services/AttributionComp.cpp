/*
 * Init reuses the attribution service already set, or creates and sets a desktop one, then
 * registers this component as its listener. The two callbacks log the outcome, and OnDestroy
 * undoes whichever registration Init made.
 */
#include "game/services/AttributionComp.h"

#include "engine/core/Log.h"

namespace game {

void AttributionComp::Init() {
  if (!engine::AttributionInstance()) {
    Installed_ = std::make_shared<engine::DesktopAttribution>();
    engine::SetAttribution(Installed_);
  }
  engine::Attribution().Init(DevKey, this);
  bInitialized_ = true;
  engine::Attribution().Start();
}

void AttributionComp::OnConversionData(const std::map<std::string, std::string>& data) {
  bConversionReceived = true;
  const auto status = data.find("af_status");
  engine::Log::Info("Attribution: " + (status != data.end() ? status->second : std::string("unknown")), this);
}

void AttributionComp::OnConversionFailed(const std::string& error) {
  engine::Log::Warning("Attribution failed: " + error, this);
}

void AttributionComp::OnDestroy() {
  // The service outlives this component: it must not call back into it.
  if (Installed_) {
    // Another service may have been set since Init, so the global one is cleared only while it is
    // still the one created here.
    if (engine::AttributionInstance() == Installed_) engine::SetAttribution(nullptr);
    Installed_.reset();
  } else if (bInitialized_) {
    engine::Attribution().Init(DevKey, nullptr);
  }
}

}  // namespace game
