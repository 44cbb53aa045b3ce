#pragma once
// Logging: three levels with fixed English messages and an optional context
// object. Messages go to stderr unless a capture is active; tests open a
// LogCapture and assert on the exact messages.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel Level = LogLevel::Info;
  std::string Message;
  const Object* Context = nullptr;  // valid only during the call
  std::string ContextName;          // the context's name at the time of the call
};

namespace Log {
void Info(std::string_view message, const Object* context = nullptr);
void Warning(std::string_view message, const Object* context = nullptr);
void Error(std::string_view message, const Object* context = nullptr);
void Write(LogLevel level, std::string_view message, const Object* context = nullptr);

// The object model registers how a context object is named in the log.
void SetContextNamer(std::function<std::string(const Object*)> namer);
// Lowest level written to stderr when no capture is active (default Info).
void SetConsoleLevel(LogLevel level);
}  // namespace Log

// Records every entry while alive. Captures nest; the innermost one records.
// Console output is suppressed unless `bEcho` is set.
class LogCapture {
 public:
  explicit LogCapture(bool bEcho = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& Entries() const { return Entries_; }
  // Number of entries with exactly this level and message.
  int Count(LogLevel level, std::string_view message) const;
  bool Has(LogLevel level, std::string_view message) const { return Count(level, message) > 0; }
  int CountLevel(LogLevel level) const;
  void Clear() { Entries_.clear(); }

 private:
  friend void Log::Write(LogLevel, std::string_view, const Object*);
  std::vector<LogEntry> Entries_;
  LogCapture* Outer_ = nullptr;
  bool bEcho_ = false;
};

}  // namespace engine
