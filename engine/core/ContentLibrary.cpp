/*
 * Turns a document name into parsed JSON. Load looks in the memory documents, then in the cache,
 * and only then asks Locate for a file, which it parses and caches. Locate checks the name before
 * it touches the disk, and the folders it walks are chosen when the library is constructed or
 * replaced by SetSearchPath.
 */
#include "engine/core/ContentLibrary.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
fs::path ExecutableDir() {
  char buf[4096];
  // readlink writes no terminator, so one byte is held back for it.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0) return {};
  buf[n] = '\0';
  return fs::path(buf).parent_path();
}

std::shared_ptr<const nlohmann::json> Parse(std::string_view text) {
  // The false argument turns off exceptions: bad text gives a discarded value. A root that is not
  // an object, such as [1, 2], is refused as well.
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return nullptr;
  return std::make_shared<const nlohmann::json>(std::move(doc));
}
}  // namespace

// The member initialiser sets Kind_ before the body runs, which matters because DefaultSearchPath
// appends it to each root.
ContentLibrary::ContentLibrary(std::string kind) : Kind_(std::move(kind)) { Folders_ = DefaultSearchPath(); }

std::vector<fs::path> ContentLibrary::DefaultSearchPath() const {
  std::vector<fs::path> roots;
  if (const char* env = std::getenv("GAME_CONTENT_DIR"); env && *env) roots.emplace_back(env);
#ifdef GAME_BUILT_CONTENT_DIR_DEFAULT
  // What the build compiles from content sources (the maps' scenes).
  roots.emplace_back(GAME_BUILT_CONTENT_DIR_DEFAULT);
#endif
#ifdef GAME_CONTENT_DIR_DEFAULT
  roots.emplace_back(GAME_CONTENT_DIR_DEFAULT);
#endif
  if (const char* src = std::getenv("GAME_SOURCE_DIR"); src && *src) roots.push_back(fs::path(src) / "content");
  fs::path exe = ExecutableDir();
  if (!exe.empty()) {
    roots.push_back(exe / "content");
    roots.push_back(exe / ".." / "share" / "game" / "content");
  }
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& r : roots) {
    fs::path folder = r / Kind_;
    // The error_code overload does not throw, so an unreadable root is skipped like an absent one.
    if (fs::is_directory(folder, ec)) out.push_back(folder);
  }
  return out;
}

void ContentLibrary::SetSearchPath(std::vector<fs::path> folders) {
  Folders_ = std::move(folders);
  // Cached documents may have come from folders that are no longer searched.
  Cache_.clear();
}

bool ContentLibrary::IsValidName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return false;
  // No ".." path element anywhere.
  size_t start = 0;
  // The <= lets a trailing slash produce one last empty part: for "a/" start becomes 2, equal to
  // the size, and the name is refused.
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    std::string_view part = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part == ".." || part == "." || part.empty()) return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

bool ContentLibrary::RegisterFromMemory(std::string name, std::string_view jsonText) {
  if (!IsValidName(name)) {
    Log::Error("Bad " + Kind_ + " name '" + name + "'");
    return false;
  }
  auto doc = Parse(jsonText);
  if (!doc) {
    Log::Error("Cannot parse '" + name + "' in " + Kind_);
    return false;
  }
  // Replacing an entry swaps only the map's pointer; callers still holding the earlier document
  // keep it alive and unchanged.
  Memory_[std::move(name)] = std::move(doc);
  return true;
}

void ContentLibrary::UnregisterFromMemory(std::string_view name) {
  if (auto it = Memory_.find(name); it != Memory_.end()) Memory_.erase(it);
}

void ContentLibrary::ClearMemory() { Memory_.clear(); }

fs::path ContentLibrary::Locate(std::string_view name) const {
  if (!IsValidName(name)) return {};
  std::error_code ec;
  for (const auto& folder : Folders_) {
    // The extension is appended as text, so a dot in the name survives: "a.b" becomes "a.b.json".
    fs::path p = folder / (std::string(name) + ".json");
    if (fs::is_regular_file(p, ec)) return p;
  }
  return {};
}

bool ContentLibrary::Exists(std::string_view name) const {
  return Memory_.find(name) != Memory_.end() || !Locate(name).empty();
}

std::shared_ptr<const nlohmann::json> ContentLibrary::Load(std::string_view name) {
  // Memory is checked before the cache, so a registered document hides a file loaded earlier, and
  // unregistering it brings that file back.
  if (auto it = Memory_.find(name); it != Memory_.end()) return it->second;
  if (auto it = Cache_.find(name); it != Cache_.end()) return it->second;
  fs::path p = Locate(name);
  if (p.empty()) {
    Log::Error("Cannot find '" + std::string(name) + "' in " + Kind_);
    return nullptr;
  }
  std::ifstream in(p, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  auto doc = Parse(text.str());
  if (!doc) {
    Log::Error("Cannot parse '" + std::string(name) + "' in " + Kind_);
    return nullptr;
  }
  // Only successes are cached, so a missing or broken file is tried again on the next call.
  Cache_.emplace(std::string(name), doc);
  return doc;
}

ContentLibrary& SceneLibrary() {
  // Constructed on first use, which is also when the environment variables for its search path are
  // read.
  static ContentLibrary library("scenes");
  return library;
}

ContentLibrary& TemplateLibrary() {
  static ContentLibrary library("templates");
  return library;
}

}  // namespace engine
