// Locale: the language choice at start-up, the English fallback, look-ups,
// time postfixes and language changes, over a root whose config loader
// reads tables written by the test (no built-in tables).
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/ConfigLoader.h"
#include "game/framework/BinarySerializer.h"
#include "game/framework/SaveLoadData.h"
#include "game/framework/TimerFormat.h"
#include "game/ui/LobbyMode.h"
#include "game/ui/LocaleText.h"
#include "tests/game/core/RootFixture.h"

namespace game::test {
namespace {

using Lang = Constants::Lang;
using Entries = std::vector<std::pair<std::string, std::string>>;

// Copies the entries as given, in order, with duplicates and empty keys, because the look-up tests
// need such tables.
LocaleData Table(const std::string& code, const Entries& entries) {
  LocaleData data;
  data.LanguageCode = code;
  for (const auto& [sid, text] : entries) data.Data.push_back({sid, text});
  return data;
}

Locale::FEnvironment Env(std::map<std::string, std::string> vars) {
  // The map is captured by value, so the function stays usable after Env returns. A variable that
  // is not listed gives nullopt, while one listed as "" gives an empty text; the language choice
  // has to cope with both.
  return [vars](const char* name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

// Gives each test a root with a config loader and an empty folder in place of the built-in tables.
// A test writes its tables, sets the stored language or the environment, calls RunInit, and then
// looks at the locale, the stored choice and the text widgets.
class LocaleTest : public RootTest {
 protected:
  void SetUp() override {
    RootTest::SetUp();
    // No built-in tables: each test writes the ones it needs.
    fs::create_directories(Dir / "builtin");
    SaveLoadData::SetResourceFolders({Dir / "builtin"});
    MakeRoot();
    // The loader is on the hub before InitFirst runs, so the services set up there can find it.
    Hub->ConfigLoader = Hub->GetGameObject().AddComponent<ConfigLoader>();
    Root->InitFirst();
    Loc = Root->Locale();
    ASSERT_NE(Loc, nullptr);
    // Replaces the real environment with an empty one; otherwise the LANG of the machine would
    // decide the language in tests that store none.
    Loc->SetEnvironment(Env({}));
  }
  // Resource folders and time postfixes are static, so they are put back before the root goes.
  void TearDown() override {
    SaveLoadData::SetResourceFolders({});
    TimerFormat::ResetTimePostfixes();
    RootTest::TearDown();
  }

  void WriteTable(const std::string& code, const Entries& entries) { WriteData(code, Table(code, entries)); }
  // The code in the file name and the one inside the data are given separately, so a test can
  // write a table whose content names another language than its file.
  void WriteData(const std::string& code, const LocaleData& data) {
    ASSERT_TRUE(SaveLoadData::SaveBytesToFile(std::string(Constants::LOCALE_FILE_PREFIX) + code,
                                              Constants::DirectoryPath::CONFIG_PATH(),
                                              BinarySerializer::ToByteArray(data), ".bytes"));
  }

  // Runs the start-up load to its end; none when OnInitDone never came.
  std::optional<bool> RunInit() {
    std::optional<bool> result;
    // Subscribed before Init, so that an answer given at once is not missed. The result has three
    // states: true, false, and empty when the event never came.
    Loc->OnInitDone.Add([&result](bool b) { result = b; });
    Loc->Init();
    // The load runs over several frames, so they are stepped before the result is read.
    Step(3);
    return result;
  }

  // A text widget with a LocaleText of kind T under `parent`, showing `key`.
  template <class T = LocaleText>
  T* AddText(engine::GameObject* parent, const std::string& name, const std::string& key) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->GetTransform().SetParent(&parent->GetTransform());
    go->AddComponent<engine::RectTransform>();
    // The key is put into the widget before the locale component is added, because the component
    // takes its key from there at its first frame.
    go->AddComponent<engine::Text>()->SetText(key);
    return go->AddComponent<T>();
  }
  engine::GameObject* MakeMainCanvas() {
    engine::GameObject* go = engine::GameObject::Create("MainCanvas");
    // The tag marks the canvas whose texts a language change goes through.
    go->SetTag(std::string(Constants::Tags::MainCanvas));
    go->AddComponent<engine::RectTransform>();
    go->AddComponent<engine::Canvas>();
    return go;
  }
  static std::string Shown(const LocaleText* t) { return t->GetGameObject().GetComponent<engine::Text>()->Value(); }

  Locale* Loc = nullptr;
};

TEST(LocaleLanguageTest, DesktopLocaleNamesMapToLanguages) {
  // Case, the codeset after "." and the modifier after "@" do not matter, and an unsupported
  // language such as nl gives English. Chinese needs a region or a script: CN, SG and Hans give
  // zh_s, TW, HK and Hant give zh_t, and a bare "zh" gives English. In "zh-Hans-HK" the script
  // outweighs the region.
  const std::vector<std::pair<std::string, Lang>> cases = {
      {"pt_BR.UTF-8", Lang::pt_eu}, {"pt_PT", Lang::pt_eu},      {"nl_NL.UTF-8", Lang::en},
      {"ru_RU.UTF-8", Lang::ru},    {"ja_JP.eucJP", Lang::ja},   {"de_AT@euro", Lang::de},
      {"es_MX", Lang::es_eu},       {"fr_CA.UTF-8", Lang::fr},   {"ko_KR", Lang::ko},
      {"zh_CN.UTF-8", Lang::zh_s},  {"zh_SG", Lang::zh_s},       {"zh_Hans", Lang::zh_s},
      {"zh-Hans-HK", Lang::zh_s},   {"zh_TW.Big5", Lang::zh_t},  {"zh_HK", Lang::zh_t},
      {"zh_Hant", Lang::zh_t},      {"zh", Lang::en},            {"zh.UTF-8", Lang::en},
      {"C", Lang::en},              {"C.UTF-8", Lang::en},       {"POSIX", Lang::en},
      {"", Lang::en},               {"EN_us", Lang::en},         {"RU", Lang::ru},
  };
  for (const auto& [name, lang] : cases) EXPECT_EQ(Locale::SystemLanguageToLang(name), lang) << name;
}

TEST(LocaleLanguageTest, TheFirstSetLocaleVariableWins) {
  struct FCase {
    std::map<std::string, std::string> Vars;
    Lang Expected;
  };
  // The order is LC_ALL, LC_MESSAGES, LANG. An empty variable counts as not set, so the second
  // case moves on to de_DE; "C" is a value, so the fourth gives English although LANG names
  // French.
  const std::vector<FCase> cases = {
      {{{"LC_ALL", "ja_JP"}, {"LC_MESSAGES", "de_DE"}, {"LANG", "fr_FR"}}, Lang::ja},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", "de_DE"}, {"LANG", "fr_FR"}}, Lang::de},
      {{{"LANG", "fr_FR"}}, Lang::fr},
      {{{"LC_ALL", "C"}, {"LANG", "fr_FR"}}, Lang::en},  // set, so it rules
      {{}, Lang::en},
  };
  Locale loc;
  for (const FCase& c : cases) {
    loc.SetEnvironment(Env(c.Vars));
    EXPECT_EQ(loc.SystemLanguageToStr(), c.Expected);
  }
  // Starts with a language no call below asks for, so a write is visible. Failed conversions must
  // leave it alone: after "ES_LATAM" and "NUM" it still holds es_latam.
  Lang out = Lang::ko;
  EXPECT_TRUE(Locale::StrToLang("es_latam", out));
  EXPECT_EQ(out, Lang::es_latam);
  EXPECT_FALSE(Locale::StrToLang("ES_LATAM", out));
  EXPECT_FALSE(Locale::StrToLang("NUM", out));
  EXPECT_EQ(out, Lang::es_latam);
}

TEST(LocaleLookupTest, TrimsAndGivesTheTableTextInCapitals) {
  Locale loc;
  EXPECT_EQ(loc.Get(" SID_OK "), "SID_OK") << "no table yet: the trimmed key";
  // The table tries the edges: a key given twice keeps its first text, an entry with an empty key
  // is never found, and a lower-case key matches only in lower case.
  loc.InitLocaleDictionary(Table("de", {{"SID_OK", "Ok"},
                                        {"SID_STREET", "Straße"},
                                        {"SID_TWICE", "first"},
                                        {"SID_TWICE", "second"},
                                        {"", "no key"},
                                        {"sid_lower", "lower key"}}));
  // Blanks and tabs around the key are trimmed before the search; a key without an entry comes
  // back trimmed but otherwise unchanged. Capitals can lengthen a text, as in "Straße" to
  // "STRASSE".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {" SID_OK\t", "OK"},         {"SID_STREET", "STRASSE"}, {"SID_TWICE", "FIRST"},
      {"  SID_MISSING ", "SID_MISSING"}, {"", ""},             {"   ", ""},
      {"SID_LOWER", "SID_LOWER"},  {"sid_lower", "LOWER KEY"},
  };
  for (const auto& [key, text] : cases) EXPECT_EQ(loc.Get(key), text) << "'" << key << "'";

  // Each language's own casing rules.
  EXPECT_EQ(Locale::ToUpper("привет, ёж", Lang::ru), "ПРИВЕТ, ЁЖ");
  EXPECT_EQ(Locale::ToUpper("Fußball", Lang::de), "FUSSBALL");
  EXPECT_EQ(Locale::ToUpper("déjà vu", Lang::fr), "DÉJÀ VU");
  EXPECT_EQ(Locale::ToUpper("日本語 ok", Lang::ja), "日本語 OK");

  // A table without entries leaves the dictionary as it was.
  loc.InitLocaleDictionary(Table("ru", {}));
  EXPECT_EQ(loc.Get("SID_OK"), "OK");
}

TEST(LocaleLookupTest, TimePostfixesNeedFourParts) {
  struct FCase {
    std::string Text;
    TimerFormat::Postfixes Expected;
  };
  // The text is cut at the commas and the first four parts are used, blanks included: "w,
  // x,y,z,extra" gives "W", " X", "Y", "Z". With fewer than four the lower-case defaults stay;
  // parts from a table come in capitals because they pass through the look-up.
  const std::vector<FCase> cases = {
      {"д,ч,м,с", {"Д", "Ч", "М", "С"}},
      {"a,b,c", {"d", "h", "m", "s"}},
      {"w, x,y,z,extra", {"W", " X", "Y", "Z"}},
      {"", {"d", "h", "m", "s"}},
  };
  for (const FCase& c : cases) {
    // The postfixes are static; without the reset, a case that should show the defaults would show
    // those of the case before.
    TimerFormat::ResetTimePostfixes();
    Locale loc;
    if (!c.Text.empty()) loc.InitLocaleDictionary(Table("ru", {{"SID_TIME_FORMAT", c.Text}}));
    loc.SetTimePostfixes();
    EXPECT_EQ(TimerFormat::TimeIds(), c.Expected) << c.Text;
  }
  TimerFormat::ResetTimePostfixes();
}

TEST_F(LocaleTest, FirstStartStoresTheDesktopLanguage) {
  Loc->SetEnvironment(Env({{"LANG", "pt_BR.UTF-8"}}));
  WriteTable("pt_eu", {{"SID_OK", "Está bem"}, {"SID_TIME_FORMAT", "d,h,m,s"}});
  // The environment is asked only when no language is stored, so the test first makes sure that
  // none is.
  ASSERT_FALSE(Persist->IsHasSavedLang());
  EXPECT_EQ(RunInit(), true);
  EXPECT_TRUE(Persist->IsHasSavedLang());
  EXPECT_EQ(Persist->Lang(), Lang::pt_eu);
  EXPECT_EQ(Loc->CurrentLanguage(), Lang::pt_eu);
  EXPECT_EQ(Loc->Get("SID_OK"), "ESTÁ BEM");
  EXPECT_EQ(TimerFormat::TimeIds(), (TimerFormat::Postfixes{"D", "H", "M", "S"}));
}

// The start-up's outcomes for a stored language ja and what the folder holds.
TEST_F(LocaleTest, StartUpFallsBackToEnglishKeepingTheStoredChoice) {
  struct FCase {
    std::string Name;
    // No value means that no file is written; an empty list means a file without entries. The two
    // lead to different messages.
    std::optional<Entries> Ja, En;
    std::optional<bool> Result;
    Lang Current;
    std::string Ok;  // Get("SID_OK") after
    std::vector<std::string> Errors;
  };
  const std::string noJa = std::string(Locale::kCantLoadData) + "ja";
  const std::string fallback = std::string(Locale::kCantLoadLocale) + "ja" + std::string(Locale::kTryEnglish);
  const std::string emptyJa = std::string(Locale::kEmptyTable) + "Locale_ja";
  const std::string emptyEn = std::string(Locale::kEmptyTable) + "Locale_en";
  const std::string noEn = std::string(Locale::kCantLoadData) + "en";
  // With no ja table, the loader's error comes first, then the notice that English is tried;
  // English loads, so the result is true and the current language is en. If English fails as well,
  // the result is false, the current language stays ja and look-ups return the key.
  const std::vector<FCase> cases = {
      {"own table", Entries{{"SID_OK", "はい"}}, Entries{{"SID_OK", "Ok"}}, true, Lang::ja, "はい", {}},
      {"no ja table", std::nullopt, Entries{{"SID_OK", "Ok"}}, true, Lang::en, "OK", {noJa, fallback}},
      {"empty ja table", Entries{}, Entries{{"SID_OK", "Ok"}}, true, Lang::en, "OK", {emptyJa, fallback}},
      {"no table at all", std::nullopt, std::nullopt, false, Lang::ja, "SID_OK", {noJa, fallback, noEn}},
      {"empty tables", Entries{}, Entries{}, false, Lang::ja, "SID_OK", {emptyJa, fallback, emptyEn}},
  };
  for (const FCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case needs a fresh root, store and folder, or tables written for one would be found by
    // the next. The framework's own TearDown closes the last round.
    TearDown();
    SetUp();
    Persist->SetLang(Lang::ja);
    if (c.Ja) WriteTable("ja", *c.Ja);
    if (c.En) WriteTable("en", *c.En);
    engine::LogCapture log;
    EXPECT_EQ(RunInit(), c.Result);
    EXPECT_EQ(Loc->CurrentLanguage(), c.Current);
    EXPECT_EQ(Persist->Lang(), Lang::ja) << "the next start tries the stored language again";
    EXPECT_EQ(Loc->Get("SID_OK"), c.Ok);
    std::vector<std::string> errors;
    // Only errors are compared, but all of them and in order, so an additional or missing message
    // fails the case too.
    for (const auto& e : log.Entries())
      if (e.Level == engine::LogLevel::Error) errors.push_back(e.Message);
    EXPECT_EQ(errors, c.Errors);
  }
}

TEST_F(LocaleTest, ATableOfAnotherOrNoLanguageIsNotTaken) {
  // Both files have the right names; only the language code inside is wrong, empty in one and
  // "english" in the other. Neither is taken, so the start-up reports false and the key stays the
  // text.
  WriteData("ja", Table("", {{"SID_OK", "はい"}}));
  WriteData("en", Table("english", {{"SID_OK", "Ok"}}));
  Persist->SetLang(Lang::ja);
  engine::LogCapture log;
  EXPECT_EQ(RunInit(), false);
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, std::string(Locale::kBadTableCode) + "Locale_en"));
  EXPECT_EQ(Loc->Get("SID_OK"), "SID_OK");
}

TEST_F(LocaleTest, ChangeLanguageRelocalisesEveryTextUnderTheMainCanvas) {
  // "\\n" in the source is a backslash and an n in the table. The look-up turns it into \N, and a
  // text with IsCheckForNewline shows it as a line break.
  WriteTable("en", {{"SID_OK", "Ok"}, {"SID_LVL", "level"}, {"SID_OF", "of"}, {"SID_TWO", "one\\ntwo"},
                    {"SID_TIME_FORMAT", "d,h,m,s"}});
  WriteTable("ru", {{"SID_OK", "Ладно"}, {"SID_LVL", "уровень"}, {"SID_OF", "из"}, {"SID_TWO", "раз\\nдва"},
                    {"SID_TIME_FORMAT", "д,ч,м,с"}});
  Persist->SetLang(Lang::en);
  ASSERT_EQ(RunInit(), true);

  engine::GameObject* canvas = MakeMainCanvas();
  LocaleText* plain = AddText(canvas, "Plain", "SID_OK");
  LocaleText* lines = AddText(canvas, "Lines", "SID_TWO");
  lines->IsCheckForNewline = true;
  engine::GameObject* hidden = engine::GameObject::Create("Hidden");
  hidden->GetTransform().SetParent(&canvas->GetTransform());
  auto* level = AddText<LocaleTextWithFStr>(hidden, "Level", "");
  level->SetTextWithFStr("SID_LVL", "{0} 7", "LEVEL 7");
  auto* pair = AddText<LocaleTextWithFStrArray>(hidden, "Pair", "");
  // The last argument is the text to show now; the keys and the format are kept so that the text
  // can be built again in another language.
  pair->SetTextWithFStr({"SID_LVL", "SID_OF"}, "{0} 1 {1} ", "LEVEL 1 OF ");
  // The added part counts on from the keys already there: the first two are {0} and {1}, so this
  // one is {2}.
  pair->AddTextWithFStr("SID_OK", "{2}", "OK");
  // Hidden before the first frame, so the language change has to reach texts on an inactive object
  // as well.
  hidden->SetActive(false);
  Step(1);
  EXPECT_EQ(Shown(plain), "OK");
  EXPECT_EQ(Shown(lines), "ONE\nTWO");
  EXPECT_EQ(Shown(pair), "LEVEL 1 OF OK");

  int changed = 0;
  Loc->OnLanguageChangedEvent.Add([&changed] { ++changed; });
  // The change needs frames to load the table, so the effects are checked only after stepping.
  Loc->ChangeLanguage(Lang::ru);
  Step(2);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(Loc->CurrentLanguage(), Lang::ru);
  EXPECT_EQ(Persist->Lang(), Lang::ru);
  EXPECT_EQ(Shown(plain), "ЛАДНО");
  EXPECT_EQ(Shown(lines), "РАЗ\nДВА");
  EXPECT_EQ(Shown(level), "УРОВЕНЬ 7") << "a hidden panel opens in the new language";
  EXPECT_EQ(Shown(pair), "УРОВЕНЬ 1 ИЗ ЛАДНО");
  EXPECT_EQ(TimerFormat::TimeIds(), (TimerFormat::Postfixes{"Д", "Ч", "М", "С"}));

  // A language without a table changes nothing at all.
  engine::LogCapture log;
  // The missing table must stop the change before anything is replaced: the event count stays 1,
  // and the current and stored language, the texts and the postfixes all remain Russian.
  Loc->ChangeLanguage(Lang::ko);
  Step(2);
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, std::string(Locale::kCantLoadData) + "ko"));
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(Loc->CurrentLanguage(), Lang::ru);
  EXPECT_EQ(Persist->Lang(), Lang::ru);
  EXPECT_EQ(Shown(plain), "ЛАДНО");
  EXPECT_EQ(Loc->Get("SID_OK"), "ЛАДНО");
  EXPECT_EQ(TimerFormat::TimeIds(), (TimerFormat::Postfixes{"Д", "Ч", "М", "С"}));
}

TEST_F(LocaleTest, TheLobbysCharacteristicsPanelFollowsOnlyWhileTheLobbyIsLoaded) {
  WriteTable("en", {{"SID_HP", "health"}});
  WriteTable("ru", {{"SID_HP", "здоровье"}});
  WriteTable("de", {{"SID_HP", "Leben"}});
  Persist->SetLang(Lang::en);
  ASSERT_EQ(RunInit(), true);
  // The panel sits on a canvas of its own, outside the main canvas.
  engine::GameObject* panel = engine::GameObject::Create("CharacteristicsTotal");
  panel->AddComponent<engine::RectTransform>();
  panel->AddComponent<engine::Canvas>();
  LocaleText* hp = AddText(panel, "HP", "SID_HP");
  Step(1);
  ASSERT_EQ(Shown(hp), "HEALTH");
  // The panel is handed over through a function, as a search under the main canvas would not find
  // it.
  Loc->CharacteristicsTotal = [panel] { return panel; };

  // The language does change to Russian here, but the panel is left out, so its text stays
  // English.
  Loc->ChangeLanguage(Lang::ru);
  Step(2);
  EXPECT_EQ(Shown(hp), "HEALTH") << "no lobby loaded";

  engine::GameObject::Create("Lobby")->AddComponent<LobbyMode>();
  // Creating the component is not enough; this call is what makes the root know its lobby, and
  // only then does the panel follow.
  Root->OnLobbySceneLoaded();
  ASSERT_NE(Root->Lobby(), nullptr);
  Loc->ChangeLanguage(Lang::de);
  Step(2);
  EXPECT_EQ(Shown(hp), "LEBEN");
}

TEST_F(LocaleTest, TextComponentsShowTheirKeyAtTheirFirstFrame) {
  WriteTable("en", {{"SID_TWO", "one\\ntwo"}});
  Persist->SetLang(Lang::en);
  ASSERT_EQ(RunInit(), true);
  engine::GameObject* canvas = MakeMainCanvas();
  // The same key in three ways: with the flag, \N becomes a line break; without it, the backslash
  // and N are shown as they are; the third gets its text from code.
  LocaleText* flagged = AddText(canvas, "Flagged", "SID_TWO");
  flagged->IsCheckForNewline = true;
  LocaleText* unflagged = AddText(canvas, "Unflagged", "SID_TWO");
  LocaleText* coded = AddText(canvas, "Coded", "SID_TWO");
  // Called before the first frame, so the component must notice that it already has a text and not
  // replace it with the look-up of its key.
  coded->SetText("GIVEN", "SID_OTHER");
  Step(1);
  EXPECT_EQ(Shown(flagged), "ONE\nTWO");
  EXPECT_EQ(Shown(unflagged), "ONE\\NTWO");
  EXPECT_EQ(Shown(coded), "GIVEN") << "a text given by code is left alone";
  EXPECT_EQ(coded->Sid, "SID_OTHER");

  // No text widget: said once, nothing shown.
  engine::GameObject* bare = engine::GameObject::Create("Bare");
  bare->GetTransform().SetParent(&canvas->GetTransform());
  bare->AddComponent<LocaleText>();
  engine::LogCapture log;
  Step(1);
  // An exact count of one shows that the message is neither lost nor repeated.
  EXPECT_EQ(log.Count(engine::LogLevel::Error,
                      "[ERROR] Bare Locale Text must be added to a scene object that carries a text widget!"),
            1);
}

TEST(LocaleTextTest, ScenesAndTemplatesCanNameTheThreeKinds) {
  // Scenes and templates name components by text, so each of the three kinds must be registered
  // under exactly this name.
  for (const char* name : {"LocaleText", "LocaleTextWithFStr", "LocaleTextWithFStrArray"})
    EXPECT_NE(engine::ComponentRegistry::Get().Find(name), nullptr) << name;
}

TEST(LocaleTextTest, WithoutTheRootTheWidgetKeepsItsKey) {
  // Clears the engine first, so that no root left by an earlier test can supply a locale.
  engine::ResetEngine();
  engine::GameObject* go = engine::GameObject::Create("Orphan");
  go->AddComponent<engine::RectTransform>();
  go->AddComponent<engine::Text>()->SetText("SID_OK");
  go->AddComponent<LocaleText>();
  engine::LogCapture log;
  engine::Loop::Step(1.0f / 60.0f);
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "[ERROR] Orphan Locale Text -> Locale Manager is not initialized!"));
  // The failed look-up must not empty the widget; the key stays visible.
  EXPECT_EQ(go->GetComponent<engine::Text>()->Value(), "SID_OK");
  engine::ResetEngine();
}

TEST(LocaleTextTest, PlaceholdersAreReplacedLiterallyInOnePass) {
  // The second argument looks like a placeholder itself: a second pass over the result would
  // replace it again, and "{0} of {1}" must end as "A of {1}".
  const std::vector<std::string> args = {"A", "{1}"};
  // Only digits between braces count, read as a number, so "{00}" is 0 and gives "A". A number
  // with no argument, such as 2, or one too large to hold stays in the text, and so does "{ 0}"
  // with its blank.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{0} of {1}", "A of {1}"},   // a replaced text is not read again
      {"{1}{0}{0}", "{1}AA"},       {"{2} {x} {} { 0} {0", "{2} {x} {} { 0} {0"},
      {"{{0}}", "{A}"},             {"no placeholders", "no placeholders"},
      {"{00}", "A"},                {"{99999999999999999999}", "{99999999999999999999}"},
      {"", ""},
  };
  for (const auto& [format, shown] : cases) EXPECT_EQ(LocaleText::FormatWith(format, args), shown) << format;
}

}  // namespace
}  // namespace game::test
