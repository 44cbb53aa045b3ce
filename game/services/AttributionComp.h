#pragma once
// AttributionComp: starts the attribution service once, with the app's
// developer key (a setting of 22 letters and digits), and listens for the
// install's attribution. Without an installed service it installs the
// desktop's, which goes with it.
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/platform/Attribution.h"

namespace game {

class AttributionComp : public engine::Component, public engine::AttributionListener {
 public:
  std::string DevKey;

  template <class A>
  void Reflect(A& a) {
    a.Field("DevKey", DevKey);
  }

  void Init();
  bool bConversionReceived = false;

  void OnConversionData(const std::map<std::string, std::string>& data) override;
  void OnConversionFailed(const std::string& error) override;

 protected:
  void OnDestroy() override;

 private:
  bool bInitialized_ = false;
  std::shared_ptr<engine::AttributionService> Installed_;
};

}  // namespace game
