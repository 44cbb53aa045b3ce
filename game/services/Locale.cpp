/*
 * Turns text keys into upper-cased texts of one language and swaps that language at run time.
 * Start-up and a language change both await LoadLanguageData, which fills a local record only from
 * a usable table; InitLocaleDictionary then builds the dictionary that Get reads. Until a first
 * table is in, look-ups answer with the key itself. The dictionary and CurrentLanguage_ are shared
 * by both paths and change only after a load has succeeded, apart from start-up choosing its
 * language beforehand.
 */
#include "game/services/Locale.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Game.h"
#include "game/data/ConfigLoader.h"
#include "game/data/Configs.h"
#include "game/data/Persistence.h"
#include "game/framework/BinarySerializer.h"
#include "game/framework/TimerFormat.h"
#include "game/ui/LocaleText.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {

using Lang = Constants::Lang;

// The desktop's language: the first of these that is set and not empty,
// as the C library itself picks the messages locale.
constexpr const char* kLocaleVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

// Once a non-blank character is found, the search from the end must find one too, so only the
// first search needs a check.
std::string_view Trim(std::string_view s) {
  constexpr std::string_view kBlanks = " \t\n\r\f\v";
  const std::size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// Changes ASCII letters only, so the result does not depend on the process's C locale.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

Game* Root() { return Game::Exist() ? Game::I() : nullptr; }

// A table worth taking in: it names a language and holds at least one text.
bool HasTexts(const LocaleData& data) {
  // Only the key is tested, so an entry with an empty text still counts. InitLocaleDictionary
  // skips the same empty keys, hence a table that passes here gives a dictionary with at least one
  // entry.
  for (const LocaleEntry& e : data.Data)
    if (!e.SID.empty()) return true;
  return false;
}

}  // namespace

// ---- languages ----------------------------------------------------------------

bool Locale::StrToLang(std::string_view code, Lang& out) {
  // Works on a local so that out keeps its value on failure; InitLocaleDictionary relies on this
  // to keep English for an unknown code.
  Lang lang;
  if (!Constants::LangFromCode(code, lang) || lang == Lang::NUM) return false;
  out = lang;
  return true;
}

Lang Locale::SystemLanguageToLang(std::string_view posixLocale) {
  // language[_territory][.codeset][@modifier]; BCP 47 spellings ("zh-Hant")
  // and script subtags ("zh_Hans_CN") read the same way.
  std::string_view name = posixLocale.substr(0, posixLocale.find_first_of(".@"));
  std::vector<std::string> parts;
  // Cuts "zh_Hant_TW" into "zh", "hant" and "tw". The <= lets even an empty name yield one empty
  // part, which parts.front() below needs, and min turns "no separator left" into the end of the
  // name.
  for (std::size_t start = 0; start <= name.size();) {
    const std::size_t end = std::min(name.find_first_of("_-", start), name.size());
    parts.push_back(Lower(name.substr(start, end - start)));
    start = end + 1;
  }
  const std::string& language = parts.front();
  if (language == "ru") return Lang::ru;
  if (language == "ja") return Lang::ja;
  if (language == "de") return Lang::de;
  if (language == "es") return Lang::es_eu;
  if (language == "fr") return Lang::fr;
  if (language == "pt") return Lang::pt_eu;
  if (language == "ko") return Lang::ko;
  if (language == "zh") {
    // The script decides when it is named; else the region. Plain "zh"
    // says neither, and gets English rather than a guess.
    for (std::size_t i = 1; i < parts.size(); ++i) {
      if (parts[i] == "hans") return Lang::zh_s;
      if (parts[i] == "hant") return Lang::zh_t;
    }
    // Runs only when no script was named: "zh_HK" gives zh_t here, while "zh_Hans_HK" has already
    // returned zh_s.
    for (std::size_t i = 1; i < parts.size(); ++i) {
      if (parts[i] == "cn" || parts[i] == "sg") return Lang::zh_s;
      if (parts[i] == "tw" || parts[i] == "hk" || parts[i] == "mo") return Lang::zh_t;
    }
  }
  return Lang::en;  // also "C", "POSIX" and anything unknown
}

Lang Locale::SystemLanguageToStr() const {
  for (const char* variable : kLocaleVariables) {
    std::optional<std::string> value;
    // An injected environment replaces the process's one completely: a variable it does not know
    // is not looked up with getenv.
    if (Environment_) {
      value = Environment_(variable);
    } else if (const char* v = std::getenv(variable)) {
      value = v;
    }
    // An empty variable is passed over, but the first filled one decides: LC_ALL set to "C" gives
    // English whatever LANG says.
    if (value && !value->empty()) return SystemLanguageToLang(*value);
  }
  return Lang::en;
}

const char* Locale::IcuLocaleOf(Lang lang) {
  // There is no default label, so a language added without a case here is upper-cased by English
  // rules.
  switch (lang) {
    case Lang::ru: return "ru";
    case Lang::ja: return "ja";
    case Lang::de: return "de";
    case Lang::es_eu: return "es_ES";
    case Lang::es_latam: return "es_419";
    case Lang::fr: return "fr";
    case Lang::pt_eu: return "pt_PT";
    case Lang::pt_br: return "pt_BR";
    case Lang::zh_s: return "zh_Hans";
    case Lang::zh_t: return "zh_Hant";
    case Lang::ko: return "ko";
    case Lang::en:
    case Lang::NUM: break;
  }
  return "en";
}

std::string Locale::ToUpper(std::string_view text, Lang lang) {
  // ICU works on UTF-16, so the text is converted there and back. Its length can change, as one
  // character may become two.
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  s.toUpper(icu::Locale(IcuLocaleOf(lang)));
  std::string out;
  s.toUTF8String(out);
  return out;
}

// ---- look-up ------------------------------------------------------------------

const Locale* Locale::Current() {
  if (const Game* root = Root())
    if (const Locale* locale = root->Locale()) return locale;
  return engine::FindFirstObjectOfType<Locale>(true);
}

std::string Locale::Lookup(std::string_view SID) {
  if (const Locale* locale = Current()) return locale->Get(SID);
  // Without a Locale the key comes back exactly as given, surrounding blanks included, whereas Get
  // trims it.
  return std::string(SID);
}

std::string Locale::Get(std::string_view SID) const {
  if (SID.empty()) return {};
  const std::string_view key = Trim(SID);
  // The map's transparent comparison lets find take the string_view without building a string.
  if (Dictionary_)
    if (auto it = Dictionary_->find(key); it != Dictionary_->end()) return it->second;
  return std::string(key);
}

void Locale::InitLocaleDictionary(const LocaleData& LData) {
  if (LData.Data.empty()) return;
  Lang lang = Lang::en;
  StrToLang(LData.LanguageCode, lang);
  // Upper-cased once here rather than at every look-up: the dictionary is
  // replaced whole with each table, so its texts always match its language.
  std::map<std::string, std::string, std::less<>> dictionary;
  for (const LocaleEntry& e : LData.Data) {
    // The first of equal keys would win in emplace anyway; testing beforehand saves upper-casing a
    // text that is then dropped.
    if (e.SID.empty() || dictionary.contains(e.SID)) continue;
    dictionary.emplace(e.SID, ToUpper(e.LString, lang));
  }
  Dictionary_ = std::move(dictionary);
}

void Locale::SetTimePostfixes() {
  const std::string text = Get(kTimeFormatSid);
  std::vector<std::string> parts;
  // Cuts at every comma and keeps empty pieces, so "D,H,,S" gives four parts and later postfixes
  // hold their position. If the table lacks this text, Get returns the key and the only part is
  // that key.
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  TimerFormat::SetTimePostfixes(parts);
}

// ---- loading ------------------------------------------------------------------

// Every task awaited below is a named local: GCC 12 destroys temporaries of
// a co_await expression twice.

engine::Task Locale::LoadLanguageData(std::string Lang, LocaleData& LocaleDReturn) {
  Game* root = Root();
  // The sync below suspends this task, and the Configs may be gone when it resumes. The handle is
  // therefore asked again before the loader is used.
  engine::Handle<Configs> hub(root ? root->GameConfigs() : nullptr);
  if (Configs* configs = hub.Get()) {
    engine::Task sync = configs->SyncLocaleWithServer(Lang);
    co_await std::move(sync);  // whatever its outcome
  }
  const std::string name = std::string(Constants::LOCALE_FILE_PREFIX) + Lang;
  ConfigLoader* loader = hub ? hub->ConfigLoader.Get() : nullptr;
  std::optional<ConfigLoader::Bytes> bytes = loader ? loader->GetLoadedConfigBytes(name) : std::nullopt;
  std::optional<LocaleData> table = bytes ? BinarySerializer::FromByteArray<LocaleData>(*bytes) : std::nullopt;
  if (!table) {
    engine::Log::Error(std::string(kCantLoadData) + Lang, this);
    co_return;
  }
  // The parameter named Lang hides the type here, so the type is spelled out.
  game::Constants::Lang named;
  // Checks that the code is a known one, not that it is the one requested. Callers therefore take
  // the current language from the table.
  if (!StrToLang(table->LanguageCode, named)) {
    engine::Log::Error(std::string(kBadTableCode) + name, this);
    co_return;
  }
  // A table without texts would leave the game on bare keys: not a table.
  if (!HasTexts(*table)) {
    engine::Log::Error(std::string(kEmptyTable) + name, this);
    co_return;
  }
  // Written only after every check has passed, because IsLoaded takes a filled LanguageCode as the
  // sign of success. The caller's record must live until this task ends; both callers keep it in
  // their own coroutine and await the load.
  LocaleDReturn.LanguageCode = std::move(table->LanguageCode);
  LocaleDReturn.Data = std::move(table->Data);
}

bool Locale::IsLoaded(const LocaleData& LData) { return !LData.LanguageCode.empty(); }

void Locale::Init() { StartTask(StartUpLoad()); }

engine::Task Locale::StartUpLoad() {
  Game* root = Root();
  Persistence* store = root ? root->GamePersist() : nullptr;
  // Must come before the language is read below, so that a first start already uses the desktop's
  // language. Without a store the desktop is not asked and English is used.
  if (store && !store->IsHasSavedLang()) store->SetLang(SystemLanguageToStr());
  CurrentLanguage_ = store ? store->Lang() : Lang::en;

  const std::string code = Constants::LangCode(CurrentLanguage_);
  LocaleData record;
  engine::Task load = LoadLanguageData(code, record);
  co_await std::move(load);

  // English is not tried a second time when it was the language that failed. The record can be
  // reused because a failed load leaves it untouched.
  if (!IsLoaded(record) && CurrentLanguage_ != Lang::en) {
    engine::Log::Error(std::string(kCantLoadLocale) + code + std::string(kTryEnglish), this);
    engine::Task english = LoadLanguageData(Constants::LangCode(Lang::en), record);
    co_await std::move(english);
    // The stored choice stays: the next start tries that language again.
    if (IsLoaded(record)) CurrentLanguage_ = Lang::en;
  }

  bool bResult = false;
  if (IsLoaded(record)) {
    InitLocaleDictionary(record);
    StrToLang(record.LanguageCode, CurrentLanguage_);
    bResult = true;
  }
  // Set before the event so that its handlers already see it, after a failed load as well.
  bInitialized = true;
  OnInitDone.Invoke(bResult);
  SetTimePostfixes();
}

void Locale::ChangeLanguage(Lang NewLanguage) { StartTask(ChangeLanguageTask(NewLanguage)); }

engine::Task Locale::ChangeLanguageTask(Lang NewLanguage) {
  const std::string code = Constants::LangCode(NewLanguage);
  // Each change fills its own record, so overlapping changes cannot mix their tables.
  LocaleData record;
  engine::Task load = LoadLanguageData(code, record);
  co_await std::move(load);
  if (!IsLoaded(record)) co_return;  // the load's error line is the only trace

  // The dictionary and language must be in place before UpdateTexts, which hands this object to
  // every text.
  InitLocaleDictionary(record);
  StrToLang(record.LanguageCode, CurrentLanguage_);
  // Fetched after the load because the root may have changed or gone while the task was suspended.
  Game* root = Root();
  if (Persistence* store = root ? root->GamePersist() : nullptr) store->SetLang(CurrentLanguage_);

  if (UIManager* ui = root ? root->UI() : nullptr)
    if (engine::Canvas* canvas = ui->MainCanvas())
      UpdateTexts(canvas->GetGameObject().GetComponentsInChildren<LocaleText>(true));

  // The function itself is tested first: calling an empty std::function throws.
  if (root && root->Lobby() && CharacteristicsTotal) {
    if (engine::GameObject* panel = CharacteristicsTotal()) {
      UpdateTexts(panel->GetComponentsInChildren<LocaleText>(true));
      // New texts have new widths: lay the panel out now, not next frame.
      if (auto* rt = panel->GetComponent<engine::RectTransform>()) {
        rt->MarkLayoutDirty();
        if (engine::Canvas* canvas = rt->GetCanvas()) canvas->Refresh();
      }
    }
  }

  SetTimePostfixes();
  // Raised last, so listeners find the dictionary, stored choice, on-screen texts and time
  // postfixes already switched.
  OnLanguageChangedEvent.Invoke();
}

void Locale::UpdateTexts(const std::vector<LocaleText*>& TextArray) {
  for (LocaleText* text : TextArray)
    if (text) text->UpdateText(*this);
}

}  // namespace game
