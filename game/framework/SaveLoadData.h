#pragma once
// Files under a folder and the built-in resources, with their binary and JSON
// readers.
//
// Built-in resources are the files of the content folder's "resources"
// sub-folder, looked up by name: "<name>", then "<name>.json", "<name>.txt",
// "<name>.bytes". The content folder is, first match wins:
//   1. $GAME_CONTENT_DIR, when it names a folder;
//   2. the source tree's content/ this build was made from (compile
//      definition GAME_SOURCE_CONTENT_DIR), when present;
//   3. content/ next to the executable, then ../content (installed trees).
// Tests (and tools) may set the resource folders directly.
// A resource name is a relative path; names with "..", absolute names and
// empty names find nothing, so a name never leaves the resource folders.
//
// Framework rule: nothing here throws. A missing file or resource gives none
// without a log; a file that cannot be read or written logs kReadFailed or
// kWriteFailed and gives none / false; a resource that does not read as the
// wanted record logs kJsonFailed (with the reason in `error`).
// File names (Name + PostFix) must be plain names: one with a '/' or a
// NUL, "." and ".." are refused with kBadName (config names come from the
// server and must not reach another folder).
// Writes replace files through a temporary file and a rename, so a crash
// mid-write leaves the old file whole.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/formats/Json.h"
#include "game/framework/BinarySerializer.h"

namespace game {

class SaveLoadData {
 public:
  static constexpr std::string_view kReadFailed = "Unable to read file: ";
  static constexpr std::string_view kWriteFailed = "Unable to write file: ";
  static constexpr std::string_view kJsonFailed = "Unable to read JSON resource: ";
  static constexpr std::string_view kBadName = "Refused file name: ";

  using Bytes = std::vector<std::uint8_t>;

  // Creates Path when missing, then writes Path + Name + PostFix (plain
  // concatenation: Path ends with a separator), replacing it.
  static bool SaveBytesToFile(std::string_view Name, std::string_view Path, std::span<const std::uint8_t> Data,
                              std::string_view PostFix);
  // All bytes of Path + Name + PostFix; none when the file does not exist.
  static std::optional<Bytes> LoadBytesFromFile(std::string_view Name, std::string_view Path, std::string_view PostFix);

  static std::optional<Bytes> LoadBytesFromResourcesData(std::string_view fileName);
  static std::optional<std::string> LoadTextFileFromRes(std::string_view FileName);

  // The resource read as a T by the full JSON binding; none for a missing or
  // empty resource or one that does not read.
  template <class T>
  static std::optional<T> LoadObjectFromJSONRes(std::string_view FileName, std::string* error = nullptr) {
    auto text = LoadTextFileFromRes(FileName);
    if (!text || text->empty()) return std::nullopt;
    std::string why;
    auto value = engine::Json::FromJson<T>(*text, &why);
    if (!value && !why.empty()) {
      engine::Log::Error(std::string(kJsonFailed) + std::string(FileName));
      if (error) *error = why;
    }
    return value;
  }

  // The resource read into `out` by its reflected fields (a built-in table
  // that names no scene objects); false for a missing, empty or unreadable
  // one.
  template <class T>
  static bool LoadFieldsFromRes(std::string_view FileName, T& out) {
    const auto text = LoadTextFileFromRes(FileName);
    if (!text || text->empty()) return false;
    const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    engine::NoReferences refs;
    return !j.is_discarded() && engine::FieldCodec<T>::Read(j, out, refs);
  }

  template <class T>
  static Bytes ToByteArray(const T& data) {
    return BinarySerializer::ToByteArray(data);
  }
  template <class T>
  static std::optional<T> FromByteArray(std::span<const std::uint8_t> byteArray) {
    return BinarySerializer::FromByteArray<T>(byteArray);
  }

  // FromByteArray of every file of `path` whose name matches `pathPattern`
  // ('*' and '?' wildcards), in name order; none when no file matches. An
  // entry is none where a file does not hold a T.
  template <class T>
  static std::optional<std::vector<std::optional<T>>> LoadObjects(std::string_view path, std::string_view pathPattern) {
    auto files = MatchingFiles(path, pathPattern);
    if (files.empty()) return std::nullopt;
    std::vector<std::optional<T>> out;
    out.reserve(files.size());
    for (const auto& f : files) {
      auto bytes = ReadWholeFile(f);
      out.push_back(bytes ? FromByteArray<T>(*bytes) : std::nullopt);
    }
    return out;
  }

  // Writes the full JSON text of SaveData to Path + FileName + ".json".
  template <class T>
  static bool SaveAsJSON(const T& SaveData, std::string_view Path, std::string_view FileName) {
    std::string text = engine::Json::ToJson(SaveData);
    return WriteWholeFile(std::string(Path) + std::string(FileName) + ".json",
                          std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  }

  // The content folder (above); empty when none exists.
  static std::string FindContentFolder();
  // Where built-in resources are looked up, in order. By default
  // <content folder>/resources; setting an empty list restores the default.
  static void SetResourceFolders(std::vector<std::filesystem::path> folders);
  static std::vector<std::filesystem::path> ResourceFolders();
  // The file a resource name maps to; empty when there is none.
  static std::filesystem::path LocateResource(std::string_view name);

  static std::optional<Bytes> ReadWholeFile(const std::filesystem::path& file);
  static bool WriteWholeFile(const std::filesystem::path& file, std::span<const std::uint8_t> data);
  static std::vector<std::filesystem::path> MatchingFiles(std::string_view path, std::string_view pattern);
};

}  // namespace game
