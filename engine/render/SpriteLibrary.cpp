#include "engine/render/SpriteLibrary.h"

#include <filesystem>

#include "engine/core/Log.h"

namespace engine {

namespace {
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

const std::string& SpriteLibrary::Resolve(const std::string& name) {
  auto it = Known_.find(name);
  if (it != Known_.end()) return it->second;
  std::string found;
  if (SafeName(name)) {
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
