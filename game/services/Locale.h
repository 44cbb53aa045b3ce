#pragma once
// Locale: the root's localisation. It picks the language at start-up, loads
// that language's table through the config loader, answers look-ups and
// switches the language while the game runs, re-localising the texts on
// screen.
//
// Rules:
// - The language is the stored "Lang" choice; a first start stores the
//   desktop's language first (LC_ALL, LC_MESSAGES, LANG, the first one set).
//   Every Spanish is es_eu and every Portuguese pt_eu (only the language
//   panel reaches es_latam and pt_br); Chinese needs its script or region
//   (Hans, CN, SG: zh_s; Hant, TW, HK, MO: zh_t), plain "zh" is English, as
//   are "C", "POSIX" and every language the game has no table for.
// - A table is the config "Locale_" + code, synced with the game server
//   first. It counts as loaded only when it names its language and holds at
//   least one text: an empty table is as good as a missing one, so start-up
//   tries English instead of running on keys.
// - Start-up falls back to English when the stored language has no table,
//   keeping the stored choice (the next start tries it again). OnInitDone
//   is raised once, false only when English has no table either.
// - Get trims the key, and gives the table's text in capitals (upper-cased
//   by the table language's casing rules when the table is taken in), or
//   the trimmed key itself when there is no such text. An empty key comes
//   back empty.
// - ChangeLanguage changes nothing when the new table does not load. Once
//   it does: dictionary, language, stored choice, then every text component
//   under the main canvas and under the lobby's characteristics panel,
//   hidden ones included, then the time postfixes, then
//   OnLanguageChangedEvent. Two changes each apply when their own load
//   ends; the later one wins.
// - Main thread only; the loads are tasks of this component.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/events/Event.h"
#include "engine/loop/Task.h"
#include "game/core/Constants.h"
#include "game/framework/LocaleData.h"

namespace engine {
class GameObject;
}

namespace game {

class LocaleText;

class Locale : public engine::Component {
 public:
  static constexpr std::string_view kCantLoadLocale = "Can't load locale ";
  static constexpr std::string_view kTryEnglish = ". Try to load English";
  static constexpr std::string_view kCantLoadData = "[ERROR] Can't load Language Data with Lang = ";
  static constexpr std::string_view kEmptyTable = "Language table has no texts, not used: ";
  static constexpr std::string_view kBadTableCode = "Language table names no known language: ";
  static constexpr std::string_view kTimeFormatSid = "SID_TIME_FORMAT";

  // The value of an environment variable, none when it is unset.
  using FEnvironment = std::function<std::optional<std::string>(const char* name)>;

  engine::Event<Constants::Delegates::OnSomethingHappens> OnInitDone;
  engine::Event<void()> OnLanguageChangedEvent;
  // Set once Init's load has ended (whatever its result).
  bool bInitialized = false;

  // Key to text (already in capitals) of the current language; absent until
  // a table with texts has been taken in.
  const std::optional<std::map<std::string, std::string, std::less<>>>& CurrentLocaleDictionary() const {
    return Dictionary_;
  }
  Constants::Lang CurrentLanguage() const { return CurrentLanguage_; }

  // Starts the start-up load; its end raises OnInitDone. Subscribe first.
  void Init();
  // The text of `SID` in the current language (see the rules).
  std::string Get(std::string_view SID) const;
  // The root's localisation, else one a scene carries (the widget gallery
  // runs without the root); null when neither exists.
  static const Locale* Current();
  // Current()'s text for `SID`; the key itself while there is none.
  static std::string Lookup(std::string_view SID);
  // Starts the language change (see the rules).
  void ChangeLanguage(Constants::Lang NewLanguage);
  // Hands the postfixes of "SID_TIME_FORMAT" to TimerFormat.
  void SetTimePostfixes();

  // Takes a table in: a new dictionary from its entries in list order (the
  // first of equal keys wins; empty keys are skipped), its texts in
  // capitals. A table without entries leaves the current dictionary.
  void InitLocaleDictionary(const LocaleData& LData);

  // Where the desktop's language is read from; unset: the process's
  // environment.
  void SetEnvironment(FEnvironment env) { Environment_ = std::move(env); }
  // The desktop's language under the environment in use.
  Constants::Lang SystemLanguageToStr() const;
  // A POSIX locale name ("pt_BR.UTF-8", "zh_Hant_TW", "C") as a language.
  static Constants::Lang SystemLanguageToLang(std::string_view posixLocale);
  // A language code by its exact name; false for anything else (NUM too).
  static bool StrToLang(std::string_view code, Constants::Lang& out);
  // The locale whose casing rules a language's texts follow ("de", "pt_BR").
  static const char* IcuLocaleOf(Constants::Lang lang);
  // `text` in capitals by the casing rules of `lang` (ß becomes SS).
  static std::string ToUpper(std::string_view text, Constants::Lang lang);

  // The lobby's characteristics panel, whose texts a language change
  // re-localises and whose layout it rebuilds at once. The lobby sets this
  // while it is loaded; unset, or none returned, skips the step.
  std::function<engine::GameObject*()> CharacteristicsTotal;

 private:
  engine::Task StartUpLoad();
  engine::Task ChangeLanguageTask(Constants::Lang NewLanguage);
  // Syncs and loads "Locale_" + Lang into `LocaleDReturn`; a table that did
  // not come back leaves it untouched.
  engine::Task LoadLanguageData(std::string Lang, LocaleData& LocaleDReturn);
  // A load filled the record (LoadLanguageData fills it only with a table
  // of a known language that holds texts).
  static bool IsLoaded(const LocaleData& LData);
  void UpdateTexts(const std::vector<LocaleText*>& TextArray);

  std::optional<std::map<std::string, std::string, std::less<>>> Dictionary_;
  Constants::Lang CurrentLanguage_ = Constants::Lang::en;
  FEnvironment Environment_;
};

}  // namespace game
