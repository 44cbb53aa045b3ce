#pragma once
// Analytics for tests: every event that reaches the service, in order, and
// how many flushes followed.
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Analytics.h"

namespace engine {

class FakeAnalytics final : public AnalyticsService {
 public:
  struct FEvent {
    std::string Name;
    AnalyticsParams Params;
    bool bFlushed = false;  // a flush came right after it
  };
  std::vector<FEvent> Events;
  int Flushes = 0;

  void ReportEvent(std::string_view name, const AnalyticsParams& params) override {
    Events.push_back({std::string(name), params, false});
  }
  void Flush() override {
    ++Flushes;
    if (!Events.empty()) Events.back().bFlushed = true;
  }

  // The events of that name, in order.
  std::vector<const FEvent*> Named(std::string_view name) const {
    std::vector<const FEvent*> out;
    for (const FEvent& e : Events)
      if (e.Name == name) out.push_back(&e);
    return out;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const FEvent& e : Events) out.push_back(e.Name);
    return out;
  }
};

// A parameter's value, or null when the event has none of that key.
inline const AnalyticsValue* ParamOf(const FakeAnalytics::FEvent& e, std::string_view key) {
  for (const FAnalyticsParam& p : e.Params)
    if (p.Key == key) return &p.Value;
  return nullptr;
}

}  // namespace engine
