#pragma once
// The server logs from its worker threads; the engine's log expects one
// thread at a time, so every server message goes through one lock.
#include <string_view>

namespace gameserver::ServerLog {
void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);
}  // namespace gameserver::ServerLog
