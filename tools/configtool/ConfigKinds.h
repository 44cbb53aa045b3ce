#pragma once
// The config kinds the content pipeline knows, by config name and by the
// class name of their root record.
//
// Binary kinds are the built-in MS-NRBF configs of the game's config table
// (game/data/ConfigTable.h: "Hero" -> Hero.bytes, root
// VelkarTypeDefs.Config.HeroConfig), and the language tables ("Locale"). Text kinds are the JSON text resources
// the game reads with its full JSON binding ("Task", "Hats",
// "HatsCharactersTable", "HatToCharacterTable"); encoding one checks it
// strictly and writes the text that binding reads.
//
// Every error text starts with the source's label (normally its path) and
// names the value it is about:
//   "content/configs/Hero.json: Data[2].Rarity: expected a number, found a text"
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/configtool/SourceJson.h"

namespace configtool {

using Bytes = std::vector<std::uint8_t>;

enum class KindForm { Binary, Text };

struct ConfigKind {
  std::string_view Name;       // config name: file name without extension
  std::string_view RootClass;  // full class name of the root record
  KindForm Form = KindForm::Binary;
  // Parsed source -> file bytes. Throws SourceError for a value that does not fit.
  Bytes (*Encode)(const Json& source) = nullptr;
  // File bytes -> readable JSON. False with the reason in `error`.
  bool (*Decode)(std::span<const std::uint8_t> bytes, Json& out, std::string& error) = nullptr;
};

const std::vector<ConfigKind>& AllKinds();
const ConfigKind* FindKind(std::string_view name);
const ConfigKind* FindKindByRootClass(std::string_view rootClass);

// The names of the built-in binary configs: the config table's, in its order.
std::vector<std::string> BinaryConfigNames();
// The names of the JSON text resources.
std::vector<std::string> TextResourceNames();

// Encodes source text; `label` starts every error message.
bool EncodeText(const ConfigKind& kind, std::string_view text, std::string_view label, Bytes& out, std::string& error);
bool EncodeFile(const ConfigKind& kind, const std::filesystem::path& in, Bytes& out, std::string& error);

// Decodes a binary config of any known kind (found from its root class).
// A stream of an unknown root class still decodes, as a generic tree with
// "$type" members, and `kindName` stays empty.
bool DecodeBytes(std::span<const std::uint8_t> bytes, Json& out, std::string& kindName, std::string& error);

// Parses JSON text; throws SourceError with the parser's position.
Json ParseSourceText(std::string_view text);

std::optional<Bytes> ReadFileBytes(const std::filesystem::path& file, std::string& error);
bool WriteFileBytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes, std::string& error);

// A whole source file read into a record (strict reader); false with a labelled error.
template <class T>
bool LoadSourceFile(const std::filesystem::path& file, T& out, std::string& error) {
  auto bytes = ReadFileBytes(file, error);
  if (!bytes) return false;
  try {
    Json j = ParseSourceText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    T value{};
    ReadSource(j, value);
    out = std::move(value);
    return true;
  } catch (const std::exception& e) {
    error = file.string() + ": " + e.what();
  }
  return false;
}

}  // namespace configtool
