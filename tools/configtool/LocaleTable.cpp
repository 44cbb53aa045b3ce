/*
 * Turns one language's table from its JSON source into encoded bytes, and lists keys that occur
 * twice. Encoding goes through the reading step, so a table is written only once its code,
 * language name and keys have passed; the duplicate listing stands apart and stops nothing.
 */
#include "tools/configtool/LocaleTable.h"

#include <set>

#include "engine/formats/Nrbf.h"
#include "game/core/Constants.h"

namespace configtool {

bool ReadLocaleSource(std::string_view code, const std::filesystem::path& in, game::LocaleData& out, std::string& error) {
  game::Constants::Lang lang;
  // NUM is refused even when the lookup succeeds, so it cannot pass as a language.
  if (!game::Constants::LangFromCode(code, lang) || lang == game::Constants::Lang::NUM) {
    error = in.string() + ": \"" + std::string(code) + "\" is not a language code";
    return false;
  }
  game::LocaleData table;
  if (!LoadSourceFile(in, table, error)) return false;
  if (table.LanguageCode != code) {
    error = in.string() + ": LanguageCode: \"" + table.LanguageCode + "\" in the table of \"" + std::string(code) + "\"";
    return false;
  }
  for (std::size_t i = 0; i < table.Data.size(); ++i)
    if (table.Data[i].SID.empty()) {
      error = in.string() + ": Data[" + std::to_string(i) + "].SID: empty key";
      return false;
    }
  // The caller's table is replaced only after every check; a failed read leaves it untouched.
  out = std::move(table);
  return true;
}

bool EncodeLocaleFile(std::string_view code, const std::filesystem::path& in, Bytes& out, std::string& error) {
  game::LocaleData table;
  if (!ReadLocaleSource(code, in, table, error)) return false;
  std::string why;
  if (!engine::nrbf::Write(table, out, &why)) {
    error = in.string() + ": cannot be written as MS-NRBF: " + why;
    return false;
  }
  return true;
}

std::vector<std::string> DuplicateKeys(const game::LocaleData& table) {
  std::set<std::string> seen, reported;
  std::vector<std::string> out;
  // Keys A, B, B, A, A give B, A: `reported` drops the third A.
  for (const game::LocaleEntry& e : table.Data)
    if (!seen.insert(e.SID).second && reported.insert(e.SID).second) out.push_back(e.SID);
  return out;
}

}  // namespace configtool
