#pragma once
// Named JSON documents (scenes, templates) found on a search path or
// registered from memory.
//
// Rules:
// - A name is a relative path without extension ("Lobby", "test/Basic"); it
//   maps to "<folder>/<name>.json" in the first folder of the search path
//   that holds it. Names with "..", absolute names and empty names are
//   refused, so a name can never leave the content folders.
// - Documents registered from memory win over files of the same name.
// - Parsed documents are cached; `ClearCache` forgets them.
// - The default search path, in order: $GAME_CONTENT_DIR/<kind>, the build
//   tree's content/<kind> (what the build compiles, GAME_BUILT_CONTENT_DIR_DEFAULT),
//   the source tree's content/<kind> (compile definition GAME_CONTENT_DIR_DEFAULT),
//   $GAME_SOURCE_DIR/content/<kind>, then content/<kind> next to the
//   executable and ../share/game/content/<kind>.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class ContentLibrary {
 public:
  // `kind` is the sub-folder of each content root ("scenes", "templates").
  explicit ContentLibrary(std::string kind);

  void SetSearchPath(std::vector<std::filesystem::path> folders);
  const std::vector<std::filesystem::path>& SearchPath() const { return Folders_; }
  // The default folders for this kind (see above), existing ones only.
  std::vector<std::filesystem::path> DefaultSearchPath() const;

  // Registers (or replaces) a document; false and an error for invalid JSON.
  bool RegisterFromMemory(std::string name, std::string_view jsonText);
  void UnregisterFromMemory(std::string_view name);
  void ClearMemory();

  bool Exists(std::string_view name) const;
  // The parsed document, or nullptr (with an error) when absent or invalid.
  std::shared_ptr<const nlohmann::json> Load(std::string_view name);
  void ClearCache() { Cache_.clear(); }

  static bool IsValidName(std::string_view name);

 private:
  std::filesystem::path Locate(std::string_view name) const;

  std::string Kind_;
  std::vector<std::filesystem::path> Folders_;
  std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> Memory_;
  std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> Cache_;
};

// The engine's two libraries.
ContentLibrary& SceneLibrary();
ContentLibrary& TemplateLibrary();

}  // namespace engine
