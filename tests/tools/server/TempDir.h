/*
 * Gives a test a scratch folder that one object owns, with helpers that name and fill files inside
 * it.
 */
#pragma once
// A fresh folder under /tmp, removed with everything in it at scope exit.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace gameserver::test {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "game_server_test_XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer; on failure Path_
    // stays empty.
    if (char* made = ::mkdtemp(pattern.data())) Path_ = made;
  }
  ~TempDir() {
    std::error_code ec;
    if (!Path_.empty()) std::filesystem::remove_all(Path_, ec);
  }
  // A copy would remove the same folder a second time, perhaps while it is still in use.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return Path_; }
  std::string Sub(const std::string& name) const { return Path_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(Sub(name)).parent_path());
    std::ofstream(Sub(name), std::ios::binary) << bytes;
  }

 private:
  std::string Path_;
};

}  // namespace gameserver::test
