/*
 * Gives each owner a uniquely named folder and deletes it with its contents on destruction;
 * copying is disabled so that two owners cannot share one.
 */
#pragma once
// A temporary folder per test, removed at the end.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace engine::test {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kvstore-XXXXXX").string();
    // If mkdtemp fails, Path_ stays empty and the destructor removes nothing.
    if (char* made = ::mkdtemp(pattern.data())) Path_ = made;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!Path_.empty()) std::filesystem::remove_all(Path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return Path_; }

 private:
  std::string Path_;
};

}  // namespace engine::test
