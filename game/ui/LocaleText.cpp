/*
 * Puts localised text into a label and can look it up again when UpdateText is given a locale. The
 * label is bound on first use, and until a text has been set from code its own content serves as
 * the key. The setters display ready-made text and keep the keys and format behind it, from which
 * UpdateText later rebuilds the same line. The two format variants fill numbered placeholders with
 * one looked-up text or a list of them.
 */
#include "game/ui/LocaleText.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/core/Game.h"
#include "game/services/Locale.h"

namespace game {

namespace {

constexpr std::string_view kEscapedNewline = "\\N";

// A fixed message with {0} as the object it is about.
std::string About(std::string_view message, const engine::GameObject& go) {
  std::string out(message);
  if (const std::size_t at = out.find("{0}"); at != std::string::npos) out.replace(at, 3, go.Name());
  return out;
}

}  // namespace

// ---- LocaleText -------------------------------------------------------------------

std::string LocaleText::ApplyNewline(std::string text) const {
  if (!IsCheckForNewline) return text;
  // The replacement is one character long, so the search resumes just after it.
  for (std::size_t at = text.find(kEscapedNewline); at != std::string::npos; at = text.find(kEscapedNewline, at + 1))
    text.replace(at, kEscapedNewline.size(), "\n");
  return text;
}

// Replaces {n} with args[n] and copies everything else unchanged, including placeholders without
// an argument: "{0}: {1}" with only "Gold" gives "Gold: {1}". Inserted text is not scanned again,
// so braces inside an argument stay as they are.
std::string LocaleText::FormatWith(std::string_view format, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(format.size());
  for (std::size_t i = 0; i < format.size();) {
    if (format[i] == '{') {
      std::size_t end = i + 1;
      std::size_t index = 0;
      // At most nine digits are read, which keeps the index from overflowing; a longer number
      // stays as plain text.
      while (end < format.size() && format[end] >= '0' && format[end] <= '9' && end - i <= 9)
        index = index * 10 + static_cast<std::size_t>(format[end++] - '0');
      if (end > i + 1 && end < format.size() && format[end] == '}' && index < args.size()) {
        out += args[index];
        i = end + 1;
        continue;
      }
    }
    out += format[i++];
  }
  return out;
}

engine::Text* LocaleText::BindLabel() {
  if (engine::Text* label = Label.Get()) return label;
  engine::Text* label = GetGameObject().GetComponent<engine::Text>();
  if (!label) return nullptr;
  Label = label;
  // Read only at the first binding, because afterwards the label holds translated text instead of
  // the key.
  if (!IsInitialised) Sid = label->Value();  // the key typed into the template
  return label;
}

void LocaleText::Show(const std::string& text) {
  if (engine::Text* label = Label.Get()) label->SetText(text);
}

void LocaleText::Start() {
  // Text set from code before Start must not be overwritten by a lookup.
  if (IsInitialised) return;
  const Locale* locale = Locale::Current();
  if (!locale) {
    engine::Log::Error(About(kNoLocale, GetGameObject()), this);
    return;
  }
  if (!BindLabel()) {
    engine::Log::Error(About(kNoLabel, GetGameObject()), this);
    return;
  }
  Show(ApplyNewline(locale->Get(Sid)));
}

void LocaleText::UpdateText(const Locale& Loc) {
  if (BindLabel()) Show(ApplyNewline(Loc.Get(Sid)));
}

void LocaleText::SetText(const std::string& NewText, const std::string& SidToSet) {
  Sid = SidToSet;
  // Must precede BindLabel, which would otherwise replace the new Sid with the label's current
  // content.
  IsInitialised = true;
  if (BindLabel()) Show(ApplyNewline(NewText));
}

// ---- LocaleTextWithFStr -----------------------------------------------------------

void LocaleTextWithFStr::UpdateText(const Locale& Loc) {
  if (!BindLabel() || Sid.empty()) return;
  Show(ApplyNewline(FormatWith(FormatStr, {Loc.Get(Sid)})));
}

void LocaleTextWithFStr::SetTextWithFStr(const std::string& SidTemp, const std::string& FStr,
                                         const std::string& NewText) {
  // NewText is displayed without being formatted; FormatStr matters from the next UpdateText on.
  FormatStr = FStr;
  SetText(NewText, SidTemp);
}

// ---- LocaleTextWithFStrArray ------------------------------------------------------

void LocaleTextWithFStrArray::UpdateText(const Locale& Loc) {
  if (!BindLabel() || SidList.empty()) return;
  std::vector<std::string> texts;
  texts.reserve(SidList.size());
  for (const std::string& sid : SidList) texts.push_back(Loc.Get(sid));
  Show(ApplyNewline(FormatWith(FormatStr, texts)));
}

void LocaleTextWithFStrArray::SetTextWithFStr(const std::vector<std::string>& SidListTemp, const std::string& FStr,
                                              const std::string& NewText) {
  FormatStr = FStr;
  SidList = SidListTemp;
  // The keys live in SidList, so the single Sid is left empty.
  SetText(NewText, std::string());
}

void LocaleTextWithFStrArray::AddTextWithFStr(const std::string& SidToAdd, const std::string& FStr,
                                              const std::string& NewText) {
  // Placeholders count through the whole list: after one key is stored, the piece added next has
  // to refer to its own key as {1}.
  FormatStr += FStr;
  SidList.push_back(SidToAdd);
  IsInitialised = true;  // before binding: the widget's text is no key now
  if (engine::Text* label = BindLabel()) label->SetText(label->Value() + ApplyNewline(NewText));
}

// ---- registration -----------------------------------------------------------------

void RegisterLocaleTextComponents() {
  auto& r = engine::ComponentRegistry::Get();
  r.Register<LocaleText>();
  r.Register<LocaleTextWithFStr>();
  r.Register<LocaleTextWithFStrArray>();
}

namespace {
// Registers the three components during static initialisation; the comma expression runs the call
// and yields true.
[[maybe_unused]] const bool kRegistered = (RegisterLocaleTextComponents(), true);
}  // namespace

}  // namespace game
