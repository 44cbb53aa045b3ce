#pragma once
// The analytics service: named events with ordered parameters (text keys,
// text or integer values), buffered until flushed.
//
// Rules:
// - One service is installed at a time (`SetAnalytics`); until one is, there
//   is none (`AnalyticsInstance()` is null) and callers drop their events.
// - `JsonLinesAnalytics` is the desktop form: each event becomes one line
//   {"event": name, "params": {...in order...}, "time": UTC ISO 8601} in a
//   file of its own (created 0600, appended to, never followed through a
//   symbolic link). Lines are buffered and written at `Flush`, when the
//   buffer holds `kMaxBuffered` lines, and when the service goes.
// - Switched off (`bSendStatistics` false, or `SetSending(false)`) it keeps
//   and writes nothing. It never records where the player is: there is no
//   location field whatever `bLocationTracking` says, and the desktop form
//   refuses to turn it on.
// - No secret reaches the file: a parameter whose key names a token,
//   password, secret, assertion or key is dropped with a warning.
// - `FakeAnalytics` (engine/platform/AnalyticsFake.h) records events for
//   tests.
// - Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

using AnalyticsValue = std::variant<std::int64_t, std::string>;
struct FAnalyticsParam {
  std::string Key;
  AnalyticsValue Value;
  friend bool operator==(const FAnalyticsParam&, const FAnalyticsParam&) = default;
};
// In the order they were added.
using AnalyticsParams = std::vector<FAnalyticsParam>;

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  virtual void ReportEvent(std::string_view name, const AnalyticsParams& params) = 0;
  // Sends what is buffered now.
  virtual void Flush() = 0;
};

// The installed service, or null.
std::shared_ptr<AnalyticsService> AnalyticsInstance();
// nullptr uninstalls.
void SetAnalytics(std::shared_ptr<AnalyticsService> service);

// What the service starts with.
struct FAnalyticsSettings {
  std::string ApiKey;  // identifies the app to the service; never written into an event
  bool bExceptionReporting = true;
  int SessionTimeoutSeconds = 300;
  bool bLocationTracking = false;
  bool bLogging = true;
  bool bFirstActivationAsUpdate = false;
  bool bSendStatistics = true;
};

// True when a parameter key names something secret (see the rules).
bool IsSecretAnalyticsKey(std::string_view key);

class JsonLinesAnalytics final : public AnalyticsService {
 public:
  static constexpr std::size_t kMaxBuffered = 32;
  using NowFn = std::function<std::int64_t()>;  // seconds since 1970 (UTC)

  JsonLinesAnalytics(std::string filePath, FAnalyticsSettings settings, NowFn now = {});
  ~JsonLinesAnalytics() override;
  JsonLinesAnalytics(const JsonLinesAnalytics&) = delete;
  JsonLinesAnalytics& operator=(const JsonLinesAnalytics&) = delete;

  void ReportEvent(std::string_view name, const AnalyticsParams& params) override;
  void Flush() override;

  void SetSending(bool bOn);
  bool IsSending() const { return Settings_.bSendStatistics; }
  const FAnalyticsSettings& Settings() const { return Settings_; }
  const std::string& FilePath() const { return Path_; }

 private:
  std::string Path_;
  FAnalyticsSettings Settings_;
  NowFn Now_;
  std::vector<std::string> Buffer_;
  bool bWriteFailed_ = false;  // logged once
};

}  // namespace engine
