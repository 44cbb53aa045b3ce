/*
 * Turns reported events into JSON text lines, gathers them in memory and appends them to a file in
 * batches. ReportEvent filters and formats a line, and Flush writes out the whole buffer; a full
 * buffer and the destructor both call Flush. The sending switch is checked when an event is
 * reported, so turning it off also has to empty the buffer. The installed service is one shared
 * pointer for the whole process.
 */
#include "engine/platform/Analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::shared_ptr<AnalyticsService>& Installed() {
  static std::shared_ptr<AnalyticsService> service;
  return service;
}

// Seconds 0 give "1970-01-01T00:00:00Z": 20 characters and the terminator, well within the 32.
std::string UtcText(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

std::int64_t SystemNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

// write may take fewer bytes than asked: of 100 bytes it may take 60, and the next round sends the
// last 40. A call interrupted by a signal is tried again.
bool WriteAll(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}
}  // namespace

std::shared_ptr<AnalyticsService> AnalyticsInstance() { return Installed(); }
void SetAnalytics(std::shared_ptr<AnalyticsService> service) { Installed() = std::move(service); }

// A word anywhere in the key is enough, in any letter case: "AuthToken" matches, and so does
// "monkey", which contains "key".
bool IsSecretAnalyticsKey(std::string_view key) {
  std::string lower(key);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static constexpr std::string_view kWords[] = {"token", "password", "passwd", "secret", "assertion", "key",
                                                "credential", "auth"};
  for (std::string_view w : kWords)
    if (lower.find(w) != std::string::npos) return true;
  return false;
}

JsonLinesAnalytics::JsonLinesAnalytics(std::string filePath, FAnalyticsSettings settings, NowFn now)
    : Path_(std::move(filePath)), Settings_(std::move(settings)), Now_(now ? std::move(now) : NowFn(&SystemNow)) {
  // The desktop knows nothing of where the player is and will not guess.
  if (Settings_.bLocationTracking) {
    Log::Warning("Analytics: location tracking stays off on the desktop");
    Settings_.bLocationTracking = false;
  }
}

JsonLinesAnalytics::~JsonLinesAnalytics() { Flush(); }

void JsonLinesAnalytics::SetSending(bool bOn) {
  Settings_.bSendStatistics = bOn;
  // Otherwise a later Flush, or the destructor, would still write lines gathered before the
  // switch.
  if (!bOn) Buffer_.clear();
}

void JsonLinesAnalytics::ReportEvent(std::string_view name, const AnalyticsParams& params) {
  if (!Settings_.bSendStatistics) return;
  nlohmann::ordered_json line;
  line["event"] = std::string(name);
  nlohmann::ordered_json fields = nlohmann::ordered_json::object();
  for (const FAnalyticsParam& p : params) {
    if (IsSecretAnalyticsKey(p.Key)) {
      Log::Warning("Analytics: dropped the parameter " + p.Key + " of " + std::string(name));
      continue;
    }
    // A key given twice keeps its first place and takes the later value.
    if (const auto* i = std::get_if<std::int64_t>(&p.Value))
      fields[p.Key] = *i;
    else
      fields[p.Key] = std::get<std::string>(p.Value);
  }
  line["params"] = std::move(fields);
  line["time"] = UtcText(Now_());
  // Invalid UTF-8 in a text is replaced, never fatal.
  Buffer_.push_back(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  if (Buffer_.size() >= kMaxBuffered) Flush();
}

void JsonLinesAnalytics::Flush() {
  if (Buffer_.empty()) return;
  std::string text;
  for (const std::string& l : Buffer_) text += l + "\n";
  // Emptied before the file is opened, so lines whose write fails are dropped and the buffer
  // cannot grow without end.
  Buffer_.clear();
  const int fd = ::open(Path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
  bool ok = fd >= 0;
  if (ok) {
    // A file made by someone else's umask, or an older build, is closed to others too.
    ::fchmod(fd, 0600);
    ok = WriteAll(fd, text);
    ::close(fd);
  }
  if (!ok && !bWriteFailed_) {
    bWriteFailed_ = true;
    Log::Error("Analytics: cannot write " + Path_);
  }
}

}  // namespace engine
