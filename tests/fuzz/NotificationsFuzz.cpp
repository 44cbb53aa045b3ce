// Fuzz entry for what the notifications read from outside: the stored
// schedule (the store's text) and the titles and bodies of downloaded locale
// tables. What the schedule writes must read back to the same text (invalid
// UTF-8 is replaced once, at the first write); filling and unescaping never throw and never grow a text beyond
// what its placeholders allow. Any crash, sanitizer report or abort is a bug.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/platform/LocalNotifications.h"
#include "game/services/GameNotificationsManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto read = engine::DesktopLocalNotifications::FromText(text);
  const std::string written = engine::DesktopLocalNotifications::ToText(read);
  if (engine::DesktopLocalNotifications::ToText(engine::DesktopLocalNotifications::FromText(written)) != written)
    std::abort();

  const std::string title = game::GameNotificationsManager::FormatTitle(text, 123456, -7);
  if (title.size() > text.size() * 3 + 1) std::abort();
  const std::string body = game::GameNotificationsManager::Unescape(text);
  if (body.size() > text.size()) std::abort();
  return 0;
}
