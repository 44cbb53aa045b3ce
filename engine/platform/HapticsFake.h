#pragma once
// Haptics for tests: every pattern that reaches the service, in order.
#include <vector>

#include "engine/platform/Haptics.h"

namespace engine {

class FakeHaptics final : public HapticsService {
 public:
  std::vector<EHapticPattern> Played;

 protected:
  void DoPlay(EHapticPattern pattern) override { Played.push_back(pattern); }
};

}  // namespace engine
