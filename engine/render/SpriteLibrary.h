#pragma once
// Finds sprite files by name: "<folder>/<name>.svg", else ".png".
//
// A name that has no file is reported once with the warning
// "Sprite not found: <name>" and then answers empty without touching the
// disk again, so a missing sprite costs nothing per frame.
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

 private:
  std::string Folder_;
  std::unordered_map<std::string, std::string> Known_;
};

}  // namespace engine
