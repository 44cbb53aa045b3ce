#pragma once
// The game's wrapper of the remote-config service: one fetch at `Init`, typed
// reads by key, and an event when a fetch completes. Nothing in the game
// starts it; the values are there for whoever wants them.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/events/Event.h"
#include "engine/platform/RemoteConfig.h"

namespace game {

class RemoteConfigManager : public engine::Component {
 public:
  // Raised after every completed fetch with whether it succeeded.
  engine::Event<void(bool)> EventOnRemoteConfigFetched;

  // The service to wrap; set before Init.
  void SetService(std::shared_ptr<engine::IRemoteConfigService> service) { Service_ = std::move(service); }

  // Subscribes to the service's fetch notice and fetches; once only.
  void Init();
  void FetchConfig();

  // The fetched value of `Key`, or 0, false, "" or 0 when there is none.
  int GetI(std::string_view Key) const;
  bool GetB(std::string_view Key) const;
  std::string GetS(std::string_view Key) const;
  float GetF(std::string_view Key) const;

  bool IsInitialized() const { return bInitialized_; }

 protected:
  void OnDestroy() override;

 private:
  void OnFetchConfig(const engine::FRemoteConfigResponse& response);

  std::shared_ptr<engine::IRemoteConfigService> Service_;
  engine::Connection Subscription_;
  bool bInitialized_ = false;
};

}  // namespace game
