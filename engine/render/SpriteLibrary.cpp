/*
 * Maps sprite names to files or to in-memory bytes and caches each answer per library. The
 * in-memory sprites sit in one process-wide table, while the folder and the Known_ cache belong to
 * the instance. Each change to the shared table bumps a generation number, and Resolve compares it
 * with its own copy and drops its cache when they differ.
 */
#include "engine/render/SpriteLibrary.h"

#include <filesystem>

#include "engine/core/Log.h"

namespace engine {

namespace {
struct MemorySprites {
  std::unordered_map<std::string, std::shared_ptr<const std::string>> ByPath;  // "memory:<name><ext>"
  std::unordered_map<std::string, std::string> PathOf;                        // name -> path
  std::uint64_t Generation = 1;  // bumped on every change, so libraries re-resolve
};
MemorySprites& Memory() {
  static MemorySprites memory;
  return memory;
}

// Checks whole path parts, so "a..b" passes while "a/../b" fails.
bool SafeName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
  for (const auto& part : std::filesystem::path(name))
    if (part == "..") return false;
  return true;
}
}  // namespace

void SpriteLibrary::SetFolder(std::string folder) {
  Folder_ = std::move(folder);
  Known_.clear();
}

void SpriteLibrary::AddFromMemory(const std::string& name, const std::string& ext,
                                  std::shared_ptr<const std::string> bytes) {
  if (!SafeName(name) || !bytes) return;
  // The old entry must go first: replacing a .svg by a .png changes the path key, and the .svg
  // bytes would stay in ByPath.
  RemoveFromMemory(name);
  std::string path = "memory:" + name + ext;
  Memory().ByPath[path] = std::move(bytes);
  Memory().PathOf[name] = std::move(path);
  ++Memory().Generation;
}

void SpriteLibrary::RemoveFromMemory(const std::string& name) {
  auto it = Memory().PathOf.find(name);
  if (it == Memory().PathOf.end()) return;
  Memory().ByPath.erase(it->second);
  Memory().PathOf.erase(it);
  ++Memory().Generation;
}

std::shared_ptr<const std::string> SpriteLibrary::MemoryBytes(const std::string& resolved) {
  auto it = Memory().ByPath.find(resolved);
  return it == Memory().ByPath.end() ? nullptr : it->second;
}

std::uint64_t SpriteLibrary::MemoryGeneration() { return Memory().Generation; }

// The reference points into Known_ and holds only until the cache is cleared by SetFolder, Forget
// or a Resolve after a generation change.
const std::string& SpriteLibrary::Resolve(const std::string& name) {
  if (MemoryGeneration_ != Memory().Generation) {
    Known_.clear();
    MemoryGeneration_ = Memory().Generation;
  }
  auto it = Known_.find(name);
  if (it != Known_.end()) return it->second;
  std::string found;
  if (auto mem = Memory().PathOf.find(name); mem != Memory().PathOf.end()) {
    found = mem->second;
  } else if (SafeName(name)) {
    std::error_code ec;
    for (const char* ext : {".svg", ".png"}) {
      std::string path = Folder_ + "/" + name + ext;
      if (std::filesystem::is_regular_file(path, ec)) {
        found = std::move(path);
        break;
      }
    }
  }
  if (found.empty()) Log::Warning("Sprite not found: " + name);
  return Known_.emplace(name, std::move(found)).first->second;
}

}  // namespace engine
