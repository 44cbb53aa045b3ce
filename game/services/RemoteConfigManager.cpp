/*
 * Forwards fetches and typed reads to a remote-config service that is set from outside. Init
 * subscribes to the service's completion notice and starts the first fetch; each completion then
 * passes through OnFetchConfig, which logs it and raises the event. Reads go straight to the
 * service and keep no copy here.
 */
#include "game/services/RemoteConfigManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

ENGINE_REGISTER_COMPONENT(game::RemoteConfigManager)

namespace game {

void RemoteConfigManager::Init() {
  if (bInitialized_) {
    engine::Log::Error("Remote Config Manager is already Initliazied!", &GetGameObject());
    return;
  }
  // Returning before the flag is set lets Init be called again once SetService has supplied a
  // service.
  if (!Service_) {
    engine::Log::Error("Remote Config Manager has no remote-config service!", &GetGameObject());
    return;
  }
  // Subscribed before the fetch, so a completion raised during the call is not missed.
  Subscription_ = Service_->FetchCompleted().Add(
      [this](const engine::FRemoteConfigResponse& response) { OnFetchConfig(response); });
  bInitialized_ = true;
  FetchConfig();
}

void RemoteConfigManager::FetchConfig() {
  if (Service_) Service_->FetchConfigs(engine::UserAttributes{}, engine::AppAttributes{});
}

int RemoteConfigManager::GetI(std::string_view Key) const { return Service_ ? Service_->GetInt(Key, 0) : 0; }

bool RemoteConfigManager::GetB(std::string_view Key) const { return Service_ ? Service_->GetBool(Key, false) : false; }

std::string RemoteConfigManager::GetS(std::string_view Key) const {
  return Service_ ? Service_->GetString(Key, {}) : std::string();
}

float RemoteConfigManager::GetF(std::string_view Key) const { return Service_ ? Service_->GetFloat(Key, 0.0f) : 0.0f; }

// Success with a Cached or Default origin still reports true; listeners learn that the fetch
// worked, not that the values are fresh.
void RemoteConfigManager::OnFetchConfig(const engine::FRemoteConfigResponse& response) {
  bool bResult = true;
  if (response.Status != engine::ERemoteConfigStatus::Success) {
    engine::Log::Error(std::string("Something went wrong while fetching remote config: ") +
                       engine::ToString(response.Status));
    bResult = false;
  } else {
    switch (response.Origin) {
      case engine::ERemoteConfigOrigin::Remote: engine::Log::Info("Remote config fetched!"); break;
      case engine::ERemoteConfigOrigin::Cached: engine::Log::Info("Cached config fetched!"); break;
      case engine::ERemoteConfigOrigin::Default: engine::Log::Info("Default config fetched!"); break;
    }
  }
  engine::Log::Info(std::string("REMOTE CONFIG ORIGIN: ") + engine::ToString(response.Origin));
  EventOnRemoteConfigFetched.Invoke(bResult);
}

// The handler captures this, and the shared service may outlive the component.
void RemoteConfigManager::OnDestroy() { Subscription_.Disconnect(); }

}  // namespace game
