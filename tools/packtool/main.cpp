// packtool: builds the asset packs of the content bundles.
//   packtool build SOURCE_ROOT OUT_DIR PINS_CPP NAME...
//       packs SOURCE_ROOT/NAME into OUT_DIR/NAME.pack for every NAME, writes
//       OUT_DIR/manifest.json and the pinned digests as C++ (PINS_CPP)
//   packtool list FILE.pack
//       checks a pack and lists its entries with their sizes
// Exit code 0 on success, 1 on a bad input, 2 on a usage error.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/formats/Pack.h"
#include "tools/packtool/PackBuilder.h"

namespace {

int Usage() {
  std::cerr << "usage: packtool build SOURCE_ROOT OUT_DIR PINS_CPP NAME...\n"
               "       packtool list FILE.pack\n";
  return 2;
}

int Build(int argc, char** argv) {
  if (argc < 6) return Usage();
  std::vector<std::string> names(argv + 5, argv + argc);
  std::vector<packtool::FBuiltPack> built;
  std::string error;
  const std::filesystem::path out = argv[3];
  if (!packtool::BuildPacks(argv[2], names, out, built, error) ||
      !packtool::WriteFile(argv[4], packtool::PinsSource(built, std::filesystem::absolute(out).string()),
                                error)) {
    std::cerr << "packtool: " << error << '\n';
    return 1;
  }
  return 0;
}

int List(int argc, char** argv) {
  if (argc != 3) return Usage();
  std::ifstream in(argv[2], std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string digest = engine::Sha256Hex(bytes);
  std::string error;
  auto pack = engine::Pack::Parse(std::move(bytes), &error);
  if (!pack) {
    std::cerr << "packtool: " << argv[2] << ": " << error << '\n';
    return 1;
  }
  std::cout << "sha256 " << digest << '\n';
  for (const std::string& name : pack->Names()) std::cout << pack->Find(name)->size() << ' ' << name << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  if (command == "build") return Build(argc, argv);
  if (command == "list") return List(argc, argv);
  return Usage();
}
