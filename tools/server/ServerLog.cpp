/*
 * Passes each message to the engine's log while holding one mutex that all three levels share.
 */
#include "tools/server/ServerLog.h"

#include "engine/core/Log.h"

#include <mutex>

namespace gameserver::ServerLog {
namespace {
// A function-local static is built on first use, so logging during static initialisation works
// too.
std::mutex& Lock() {
  static std::mutex mutex;
  return mutex;
}
}  // namespace

void Info(std::string_view message) {
  std::lock_guard lock(Lock());
  engine::Log::Info(message);
}
void Warning(std::string_view message) {
  std::lock_guard lock(Lock());
  engine::Log::Warning(message);
}
void Error(std::string_view message) {
  std::lock_guard lock(Lock());
  engine::Log::Error(message);
}
}  // namespace gameserver::ServerLog
