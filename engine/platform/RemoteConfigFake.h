#pragma once
// A remote-config service for tests: fetches are counted and answered by the
// test with `Complete`, values are set directly.
#include <string>

#include "engine/platform/RemoteConfig.h"

namespace engine {

class FakeRemoteConfig final : public RemoteConfigBase {
 public:
  void FetchConfigs(const UserAttributes&, const AppAttributes&) override { ++Fetches; }
  void Set(std::string key, FRemoteValue value) { Values_[std::move(key)] = std::move(value); }
  void Complete(ERemoteConfigStatus status, ERemoteConfigOrigin origin) { Notify({status, origin}); }

  int Fetches = 0;
};

}  // namespace engine
