#pragma once
// Finds sprite files by name: "<folder>/<name>.svg", else ".png".
//
// A name that has no file is reported once with the warning
// "Sprite not found: <name>" and then answers empty without touching the
// disk again, so a missing sprite costs nothing per frame.
//
// Sprites can also be given as bytes (from an asset pack): they are shared by
// every library and win over files of the same name. Resolve answers
// "memory:<name><ext>" for them and MemoryBytes turns that back into bytes.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

class SpriteLibrary {
 public:
  void SetFolder(std::string folder);
  const std::string& Folder() const { return Folder_; }
  // The file of `name`, or empty when there is none (or the name is unsafe:
  // empty, absolute, or with a ".." part).
  const std::string& Resolve(const std::string& name);
  void Forget() { Known_.clear(); }

  // `ext` is ".svg" or ".png"; replaces an earlier sprite of that name.
  static void AddFromMemory(const std::string& name, const std::string& ext, std::shared_ptr<const std::string> bytes);
  static void RemoveFromMemory(const std::string& name);
  // The bytes behind a "memory:" answer of Resolve; null for anything else.
  static std::shared_ptr<const std::string> MemoryBytes(const std::string& resolved);
  // Grows whenever a sprite from memory is added, replaced or removed.
  static std::uint64_t MemoryGeneration();

 private:
  std::string Folder_;
  std::uint64_t MemoryGeneration_ = 0;
  std::unordered_map<std::string, std::string> Known_;
};

}  // namespace engine
