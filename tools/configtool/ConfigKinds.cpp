/*
 * Turns readable JSON into the game's config files and back, and reads and writes those files. One
 * static table pairs each config name with its root class and with encode and decode functions
 * instantiated for its record type. Encoding goes from text through ParseSourceText to the kind's
 * Encode; errors there travel as exceptions until EncodeText turns them into false and a labelled
 * message. Decoding goes the other way: DecodeBytes finds the kind from the root class inside the
 * bytes.
 */
#include "tools/configtool/ConfigKinds.h"

#include <fstream>
#include <type_traits>
#include <iterator>

#include "engine/formats/Nrbf.h"
#include "game/data/ConfigTable.h"
#include "game/data/HatPlacement.h"
#include "game/data/HatsConfig.h"
#include "game/data/TaskConfig.h"
#include "game/framework/LocaleData.h"

namespace configtool {

namespace {

template <class T>
Bytes EncodeBinary(const Json& source) {
  T record{};
  ReadSource(source, record);
  Bytes out;
  std::string why;
  if (!engine::nrbf::Write(record, out, &why)) throw SourceError("", "cannot be written as MS-NRBF: " + why);
  return out;
}

template <class T>
bool DecodeBinary(std::span<const std::uint8_t> bytes, Json& out, std::string& error) {
  std::string why;
  auto record = engine::nrbf::Read<T>(bytes, &why);
  if (!record) {
    error = why;
    return false;
  }
  out = WriteSource(*record);
  return true;
}

// Text resources are written as the game's full JSON binding writes them
// (enumerations as numbers), indented for diffs.
template <class T>
Bytes EncodeTextResource(const Json& source) {
  T record{};
  ReadSource(source, record);
  std::string text = engine::Json::ToJson(record, true);
  text += '\n';
  return Bytes(text.begin(), text.end());
}

template <class T>
bool DecodeTextResource(std::span<const std::uint8_t> bytes, Json& out, std::string& error) {
  std::string why;
  auto record = engine::Json::FromJson<T>(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &why);
  if (!record) {
    // FromJson can return nothing without giving a reason; this text stands in so the caller does
    // not get an empty error.
    error = why.empty() ? "the text is null" : why;
    return false;
  }
  out = WriteSource(*record);
  return true;
}

// The kind keeps name as a view, so the characters must outlive the static table; AllKinds passes
// literals and the config table's names.
template <class T>
ConfigKind Binary(std::string_view name) {
  return ConfigKind{name, engine::NetName<T>::Name, KindForm::Binary, &EncodeBinary<T>, &DecodeBinary<T>};
}

template <class T>
ConfigKind Text(std::string_view name) {
  return ConfigKind{name, engine::NetName<T>::Name, KindForm::Text, &EncodeTextResource<T>, &DecodeTextResource<T>};
}

}  // namespace

// Builds the table on the first call and leaves it unchanged, so the pointers FindKind and
// FindKindByRootClass return stay valid for the rest of the program.
const std::vector<ConfigKind>& AllKinds() {
  static const std::vector<ConfigKind> kinds = [] {
    std::vector<ConfigKind> out;
    // The game's config table, in its order, then the families and text resources.
    game::ForEachConfig([&out](const auto& row) {
      out.push_back(Binary<typename std::remove_cvref_t<decltype(row)>::Record>(row.Name));
    });
    out.push_back(Binary<game::LocaleData>("Locale"));
    out.push_back(Text<game::TempTaskConfig>("Task"));
    out.push_back(Text<game::HatsConfig>("Hats"));
    out.push_back(Text<game::HatsCharactersTable>("HatsCharactersTable"));
    out.push_back(Text<game::HatToCharacterTable>("HatToCharacterTable"));
    return out;
  }();
  return kinds;
}

const ConfigKind* FindKind(std::string_view name) {
  for (const auto& k : AllKinds())
    if (k.Name == name) return &k;
  return nullptr;
}

// Text kinds have a root class too, but their decoder expects JSON, so only binary kinds may match
// here. The first match in table order wins.
const ConfigKind* FindKindByRootClass(std::string_view rootClass) {
  for (const auto& k : AllKinds())
    if (k.Form == KindForm::Binary && k.RootClass == rootClass) return &k;
  return nullptr;
}

std::vector<std::string> BinaryConfigNames() {
  return std::vector<std::string>(game::kConfigNames.begin(), game::kConfigNames.end());
}

std::vector<std::string> TextResourceNames() {
  std::vector<std::string> out;
  for (const auto& k : AllKinds())
    if (k.Form == KindForm::Text) out.emplace_back(k.Name);
  return out;
}

Json ParseSourceText(std::string_view text) {
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    // The library's text starts with its own prefix; keep the part that says where.
    std::string what = e.what();
    if (auto at = what.find("parse error"); at != std::string::npos) what = what.substr(at);
    throw SourceError("", "not valid JSON: " + what);
  }
}

bool EncodeText(const ConfigKind& kind, std::string_view text, std::string_view label, Bytes& out, std::string& error) {
  try {
    out = kind.Encode(ParseSourceText(text));
    return true;
  } catch (const std::exception& e) {
    error = std::string(label) + ": " + e.what();
  }
  // Reached only after an exception; the buffer is emptied so that a caller's earlier bytes are
  // not taken for output.
  out.clear();
  return false;
}

bool EncodeFile(const ConfigKind& kind, const std::filesystem::path& in, Bytes& out, std::string& error) {
  auto bytes = ReadFileBytes(in, error);
  if (!bytes) return false;
  return EncodeText(kind, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), in.string(), out,
                    error);
}

bool DecodeBytes(std::span<const std::uint8_t> bytes, Json& out, std::string& kindName, std::string& error) {
  kindName.clear();
  // The bytes of a known kind are parsed twice: once here into a graph to learn the root class,
  // then again by the kind's decoder into its record. kindName is set only once that decoder
  // succeeds.
  engine::nrbf::Graph graph;
  std::string why;
  if (!engine::nrbf::Parse(bytes, graph, &why)) {
    error = "not an MS-NRBF config: " + why;
    return false;
  }
  std::string_view root = engine::nrbf::RootClassName(graph);
  if (const ConfigKind* kind = FindKindByRootClass(root)) {
    if (!kind->Decode(bytes, out, error)) return false;
    kindName = std::string(kind->Name);
    return true;
  }
  nlohmann::json generic;
  if (!engine::nrbf::ToJson(graph, generic, &why, true)) {
    error = why;
    return false;
  }
  // The dump and parse carry the generic tree over into this tool's Json type.
  out = Json::parse(generic.dump());
  return true;
}

std::optional<Bytes> ReadFileBytes(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot be opened";
    return std::nullopt;
  }
  Bytes out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  return out;
}

bool WriteFileBytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes, std::string& error) {
  std::error_code ec;
  // A failure here is not reported on its own; opening the temporary file then fails and gives the
  // message.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  // Written beside and renamed over, so a failed build never leaves half a config behind.
  std::filesystem::path tmp = file;
  // Hero.bytes becomes Hero.bytes.tmp in the same folder, so the rename stays within one file
  // system.
  tmp += ".tmp";
  {
    // The inner block closes the stream before the rename below.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = file.string() + ": cannot be written";
      return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      error = file.string() + ": cannot be written";
      return false;
    }
  }
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    error = file.string() + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace configtool
