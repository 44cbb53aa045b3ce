// mapgen: a map's text grid into its scene file.
//
//   mapgen build MAP.map COMMON.json OUT.json    write the scene
//   mapgen check MAP.map                         parse only, report the first error
//
// Exit status 0 on success, 1 with "FILE:LINE:COLUMN: message" on stderr
// for a malformed map, 2 for a usage or file error.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/mapgen/MapBuild.h"
#include "tools/mapgen/MapSource.h"

namespace {

bool ReadText(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

int Usage() {
  std::cerr << "usage: mapgen build MAP.map COMMON.json OUT.json\n       mapgen check MAP.map\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  const std::string mapPath = argv[2];
  if ((command == "build" && argc != 5) || (command == "check" && argc != 3) ||
      (command != "build" && command != "check"))
    return Usage();

  std::string text;
  if (!ReadText(mapPath, text)) {
    std::cerr << mapPath << ": cannot read\n";
    return 2;
  }
  mapgen::ParseError error;
  auto map = mapgen::ParseMap(text, error);
  if (!map) {
    std::cerr << error.Text(mapPath) << "\n";
    return 1;
  }
  if (command == "check") return 0;

  std::string commonText;
  if (!ReadText(argv[3], commonText)) {
    std::cerr << argv[3] << ": cannot read\n";
    return 2;
  }
  auto common = nlohmann::json::parse(commonText, nullptr, false);
  if (common.is_discarded() || !common.is_object() || !common.contains("Objects") || !common["Objects"].is_array()) {
    std::cerr << argv[3] << ": not a scene document with \"Objects\"\n";
    return 2;
  }

  // The scene is found by its name, so the file must carry it.
  const std::filesystem::path out = argv[4];
  if (out.stem().string() != map->Name) {
    std::cerr << mapPath << ": the map is named '" << map->Name << "' but would be written as '"
              << out.stem().string() << "'\n";
    return 1;
  }
  const nlohmann::json scene = mapgen::BuildScene(*map, common);
  // Written beside the target and renamed, so a reader never sees half a file.
  std::error_code ec;
  if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ec);
  const std::filesystem::path tmp = out.string() + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f << scene.dump(1) << "\n";
    if (!f) {
      std::cerr << tmp.string() << ": cannot write\n";
      return 2;
    }
  }
  std::filesystem::rename(tmp, out, ec);
  if (ec) {
    std::cerr << out.string() << ": cannot write (" << ec.message() << ")\n";
    return 2;
  }
  return 0;
}
