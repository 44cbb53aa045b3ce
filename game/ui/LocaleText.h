#pragma once
// LocaleText and its two variants: components on a text widget's object
// that show a localised key, alone or inside a format string, and show it
// again when the language changes.
//
// Rules:
// - At its first frame a LocaleText that code has not given a text takes
//   the key typed into its text widget (the template's text) and shows that
//   key's text. Without the root's Locale, or without a text widget on its
//   object, it logs why and leaves the widget as it is.
// - The widget is found on the component's own object; a component that
//   code reaches before its first frame finds it then, so SetText and a
//   language change work on objects that have never been shown.
// - Newline rule (IsCheckForNewline, set in the template): the two
//   characters backslash and capital N become a line break. Tables write a
//   break as a backslash and a small n, which the look-up's capitals turn
//   into exactly that.
// - Placeholders {0}, {1}, ... are replaced by the texts of their keys in
//   one pass; anything else in a format string (a stray brace, a number
//   with no text) stays as written. A replaced text is not read again.
// - UpdateText (a language change) re-reads every key; SetText shows a text
//   the caller has already localised and remembers its key for the next
//   change.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

namespace game {

class Locale;

class LocaleText : public engine::Component {
 public:
  static constexpr std::string_view kNoLocale = "[ERROR] {0} Locale Text -> Locale Manager is not initialized!";
  static constexpr std::string_view kNoLabel =
      "[ERROR] {0} Locale Text must be added to a scene object that carries a text widget!";

  std::string Sid;
  engine::Handle<engine::Text> Label;
  bool IsInitialised = false;
  bool IsCheckForNewline = false;

  template <class A>
  void Reflect(A& a) {
    a.Field("IsCheckForNewline", IsCheckForNewline);
  }

  // Shows Loc.Get(Sid) (with the newline rule).
  virtual void UpdateText(const Locale& Loc);
  // Shows NewText (already localised) and remembers Sid.
  virtual void SetText(const std::string& NewText, const std::string& SidToSet);

  // `text` with the newline rule applied when IsCheckForNewline is set.
  std::string ApplyNewline(std::string text) const;
  // `format` with each {i} replaced by args[i] (see the rules).
  static std::string FormatWith(std::string_view format, const std::vector<std::string>& args);

 protected:
  void Start() override;
  // Label, else the text widget of this object; binding it takes the key
  // from its text unless code gave one.
  engine::Text* BindLabel();
  void Show(const std::string& text);
};

// A key shown inside FormatStr at {0}.
class LocaleTextWithFStr : public LocaleText {
 public:
  std::string FormatStr;

  template <class A>
  void Reflect(A& a) {
    LocaleText::Reflect(a);
    a.Field("FormatStr", FormatStr);
  }

  // FormatStr with {0} replaced by Loc.Get(Sid); nothing without a key.
  // Hidden objects are updated too, so a hidden panel opens in the new
  // language.
  void UpdateText(const Locale& Loc) override;
  void SetTextWithFStr(const std::string& SidTemp, const std::string& FStr, const std::string& NewText);
};

// Several keys shown inside FormatStr at {0}, {1}, ..., one per key of
// SidList in order.
class LocaleTextWithFStrArray : public LocaleText {
 public:
  std::string FormatStr;
  std::vector<std::string> SidList;

  template <class A>
  void Reflect(A& a) {
    LocaleText::Reflect(a);
    a.Field("FormatStr", FormatStr);
    a.Field("SidList", SidList);
  }

  // FormatStr with {i} replaced by Loc.Get(SidList[i]); nothing without keys.
  void UpdateText(const Locale& Loc) override;
  void SetTextWithFStr(const std::vector<std::string>& SidListTemp, const std::string& FStr,
                       const std::string& NewText);
  // Appends FStr to FormatStr, Sid to SidList and NewText (newline rule
  // applied) to the shown text.
  void AddTextWithFStr(const std::string& SidToAdd, const std::string& FStr, const std::string& NewText);
};

// Registers the three components with the scene loader (idempotent).
void RegisterLocaleTextComponents();

}  // namespace game
