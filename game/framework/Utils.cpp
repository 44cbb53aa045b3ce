/*
 * Opens the game's web pages: an address from the settings passes a syntax check, then goes to the
 * installed opener, or to xdg-open when none is installed. Settings and opener each live in a
 * function-local static, built at first use and replaced as a whole by their setters. The page
 * methods drop OpenUrl's result, so a failure there shows only in the log.
 */
#include "game/framework/Utils.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace game {

namespace {

UtilsSettings DefaultsWithEnvironment() {
  UtilsSettings s;
  auto take = [](const char* name, std::string& into) {
    // An unset or empty variable keeps the built-in default.
    if (const char* v = std::getenv(name); v && *v) into = v;
  };
  take("GAME_URL_PRIVACY_POLICY", s.PrivacyPolicyUrl);
  take("GAME_URL_PRIVACY_SECTION", s.PrivacySectionUrl);
  take("GAME_URL_TERMS", s.TermsOfUseUrl);
  take("GAME_URL_INSTAGRAM", s.InstagramUrl);
  take("GAME_APP_ID", s.ApplicationId);
  take("GAME_STORE_URL_PREFIX", s.StoreUrlPrefix);
  return s;
}

UtilsSettings& SettingsSlot() {
  static UtilsSettings s = DefaultsWithEnvironment();
  return s;
}

Utils::UrlOpener& OpenerSlot() {
  static Utils::UrlOpener opener;
  return opener;
}

}  // namespace

const UtilsSettings& Utils::Settings() { return SettingsSlot(); }
void Utils::SetSettings(UtilsSettings settings) { SettingsSlot() = std::move(settings); }
void Utils::SetUrlOpener(UrlOpener opener) { OpenerSlot() = std::move(opener); }

bool Utils::IsOpenableUrl(std::string_view url) {
  // scheme ":" rest, the scheme a letter then letters, digits, '+', '-', '.'
  auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == url.size()) return false;
  auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  // Requiring a letter first also refuses a leading '-', which xdg-open could read as an option.
  if (!isAlpha(url[0])) return false;
  for (std::size_t i = 1; i < colon; ++i) {
    char c = url[i];
    if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and be
  // refused as control characters.
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

bool Utils::OpenWithDesktop(const std::string& url) {
  // posix_spawnp wants writable char pointers, hence the local copies of both texts.
  std::string program = "xdg-open";
  std::string arg = url;
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = 0;
  // Non-zero means that no process was started. The exit status of xdg-open is not looked at, so
  // true says nothing about the page itself.
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
  // The opener hands the address to the browser and exits; reap it so it
  // does not linger as a zombie.
  std::thread([pid] {
    int status = 0;
    // This blocks until the opener exits, so it runs on a detached thread that holds its own copy
    // of pid.
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

bool Utils::OpenUrl(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    engine::Log::Error(std::string(kRefusedUrl) + url);
    return false;
  }
  const UrlOpener& opener = OpenerSlot();
  // An empty std::function tests false; calling it would throw.
  bool bStarted = opener ? opener(url) : OpenWithDesktop(url);
  if (!bStarted) engine::Log::Error(std::string(kOpenFailed) + url);
  return bStarted;
}

void Utils::OpenTermsAndPrivacyUrl(int Type) {
  const UtilsSettings& s = Settings();
  if (Type == 2) OpenUrl(s.PrivacySectionUrl);
  else if (Type == 1) OpenUrl(s.TermsOfUseUrl);
  else OpenUrl(s.PrivacyPolicyUrl);
}

void Utils::OpenGameStoreUrl() { OpenUrl(Settings().StoreUrlPrefix + Settings().ApplicationId); }

void Utils::OpenInstagramUrl() { OpenUrl(Settings().InstagramUrl); }

}  // namespace game
