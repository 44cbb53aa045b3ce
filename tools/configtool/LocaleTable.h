#pragma once
// The language tables' sources: content/locale/<code>.json, the JSON shape
// of LocaleData, one entry per line:
//   {"LanguageCode": "en", "Data": [
//     {"SID": "SID_OK", "LString": "Ok"},
//     ...]}
// A break inside a text is written as a backslash and a small n ("\\n" in
// JSON); the game's text components turn it into a line break.
//
// A source is good when it reads strictly as LocaleData, names the language
// of its file and gives every entry a key. Duplicate keys do not stop the
// build (the game keeps the first); the content test lists them.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "game/framework/LocaleData.h"
#include "tools/configtool/ConfigKinds.h"

namespace configtool {

// Reads and checks the source of language `code`; false with a labelled error.
bool ReadLocaleSource(std::string_view code, const std::filesystem::path& in, game::LocaleData& out, std::string& error);
// The source encoded as the built-in config "Locale_" + code.
bool EncodeLocaleFile(std::string_view code, const std::filesystem::path& in, Bytes& out, std::string& error);
// Each key listed more than once, once, in the order of its second listing.
std::vector<std::string> DuplicateKeys(const game::LocaleData& table);

}  // namespace configtool
