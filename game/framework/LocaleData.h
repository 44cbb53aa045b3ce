#pragma once
// A localisation table: one language's texts by key. Synced as a binary
// config ("Locale_" + language code), so class and member names are fixed.
#include <string>
#include <string_view>
#include <vector>

#include "engine/formats/Reflect.h"

namespace game {

struct LocaleEntry {
  static constexpr std::string_view TypeName = "CommonTypes.Config.LocaleEntry";
  static constexpr std::string_view LibraryName = "CommonTypes";

  std::string SID;      // the text key
  std::string LString;  // the text in that language

  bool operator==(const LocaleEntry&) const = default;

  template <class A>
  void Reflect(A& a) {
    a.Field("SID", SID);
    a.Field("LString", LString);
  }
};

struct LocaleData {
  static constexpr std::string_view TypeName = "CommonTypes.Config.LocaleData";
  static constexpr std::string_view LibraryName = "CommonTypes";

  std::string LanguageCode;
  std::vector<LocaleEntry> Data;

  bool operator==(const LocaleData&) const = default;

  template <class A>
  void Reflect(A& a) {
    a.Field("LanguageCode", LanguageCode);
    a.Field("Data", Data);
  }
};

}  // namespace game
