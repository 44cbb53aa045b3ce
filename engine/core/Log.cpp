/*
 * Sends each message to stderr, to the innermost active LogCapture, or to both. Info, Warning and
 * Error all go through Write, which reads the current capture, context namer and console level
 * from file-wide variables. Nothing here locks them.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {
LogCapture* GCapture = nullptr;
std::function<std::string(const Object*)> GNamer;
LogLevel GConsoleLevel = LogLevel::Info;

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

namespace Log {
void Write(LogLevel level, std::string_view message, const Object* context) {
  LogEntry entry{level, std::string(message), context, {}};
  // The name is stored as text now because the context pointer may not outlive the call.
  if (context && GNamer) entry.ContextName = GNamer(context);
  // Only the innermost capture's echo setting counts, and the level filter affects the console
  // alone: a capture records every level.
  const bool bConsole = (!GCapture || GCapture->bEcho_) && level >= GConsoleLevel;
  if (bConsole) {
    if (entry.ContextName.empty())
      std::fprintf(stderr, "[%s] %s\n", LevelName(level), entry.Message.c_str());
    else
      std::fprintf(stderr, "[%s] %s (%s)\n", LevelName(level), entry.Message.c_str(), entry.ContextName.c_str());
  }
  // Last, because the move empties the entry that the printing above reads.
  if (GCapture) GCapture->Entries_.push_back(std::move(entry));
}
void Info(std::string_view message, const Object* context) { Write(LogLevel::Info, message, context); }
void Warning(std::string_view message, const Object* context) { Write(LogLevel::Warning, message, context); }
void Error(std::string_view message, const Object* context) { Write(LogLevel::Error, message, context); }
void SetContextNamer(std::function<std::string(const Object*)> namer) { GNamer = std::move(namer); }
void SetConsoleLevel(LogLevel level) { GConsoleLevel = level; }
}  // namespace Log

// Captures form a chain through Outer_, so they must be destroyed in reverse order of creation, as
// nested scopes do.
LogCapture::LogCapture(bool bEcho) : Outer_(GCapture), bEcho_(bEcho) { GCapture = this; }
LogCapture::~LogCapture() { GCapture = Outer_; }

int LogCapture::Count(LogLevel level, std::string_view message) const {
  int n = 0;
  for (const auto& e : Entries_)
    if (e.Level == level && e.Message == message) ++n;
  return n;
}

int LogCapture::CountLevel(LogLevel level) const {
  int n = 0;
  for (const auto& e : Entries_)
    if (e.Level == level) ++n;
  return n;
}

}  // namespace engine
