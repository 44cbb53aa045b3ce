#pragma once
// Openers of the game's outside web pages, and a list-to-text helper.
//
// The addresses are settings (UtilsSettings): built-in defaults, each
// replaceable from the environment at first use (GAME_URL_PRIVACY_POLICY,
// GAME_URL_PRIVACY_SECTION, GAME_URL_TERMS, GAME_URL_INSTAGRAM, GAME_APP_ID,
// GAME_STORE_URL_PREFIX) or by SetSettings.
//
// Pages open through the desktop's URL opener, xdg-open, started directly
// with the address as its single argument (never through a shell). Only
// addresses with a scheme ("https:", "market:") and no control characters or
// leading '-' are handed over; others are refused and logged. The opener is a
// seam: tests (and headless runs) install their own.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct UtilsSettings {
  std::string PrivacyPolicyUrl = "https://tamrick.io/privacy-policy";
  std::string PrivacySectionUrl = "https://tamrick.io/privacy-policy#privacy";
  std::string TermsOfUseUrl = "https://tamrick.io/privacy-policy#terms";
  std::string InstagramUrl = "https://www.instagram.com/tamrick.io/";
  std::string ApplicationId = "io.tamrick.arena";
  std::string StoreUrlPrefix = "market://details?id=";
};

class Utils {
 public:
  static constexpr std::string_view kRefusedUrl = "Refused to open the address: ";
  static constexpr std::string_view kOpenFailed = "Unable to open the address: ";

  // Opens an address; true when the opener was started.
  using UrlOpener = std::function<bool(const std::string& url)>;

  // Type 2: the privacy section, 1: the terms-of-use section, else the
  // privacy-policy page.
  static void OpenTermsAndPrivacyUrl(int Type);
  // StoreUrlPrefix + ApplicationId ("market://details?id=...").
  static void OpenGameStoreUrl();
  static void OpenInstagramUrl();
  // Opens any address through the opener, after the checks above.
  static bool OpenUrl(const std::string& url);

  static const UtilsSettings& Settings();
  static void SetSettings(UtilsSettings settings);
  // An empty opener restores the desktop one.
  static void SetUrlOpener(UrlOpener opener);
  static bool IsOpenableUrl(std::string_view url);
  // Starts xdg-open with the address (posix_spawnp, no shell) and reaps it
  // in the background.
  static bool OpenWithDesktop(const std::string& url);

  // "( a\tb\t )" for the non-null elements; the empty text for a null or
  // empty list.
  template <class T>
  static std::string ListToString(const std::vector<T>* ListToProceed) {
    if (!ListToProceed || ListToProceed->empty()) return "";
    std::string out = "( ";
    for (const auto& e : *ListToProceed) {
      if constexpr (requires { e == nullptr; }) {
        if (e == nullptr) continue;
        out += TextOf(*e);
      } else {
        out += TextOf(e);
      }
      out += '\t';
    }
    return out + " )";
  }
  template <class T>
  static std::string ListToString(const std::vector<T>& ListToProceed) {
    return ListToString(&ListToProceed);
  }

 private:
  template <class T>
  static std::string TextOf(const T& v) {
    if constexpr (requires { std::string(v.ToString()); }) return std::string(v.ToString());
    else if constexpr (std::is_convertible_v<const T&, std::string_view>) return std::string(std::string_view(v));
    else if constexpr (std::is_same_v<T, bool>) return v ? "True" : "False";
    else return std::to_string(v);
  }
};

}  // namespace game
