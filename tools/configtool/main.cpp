// configtool: the content compiler's command line.
//   configtool encode KIND IN.json OUT     source -> built config (.bytes, or the JSON text of a text resource)
//   configtool decode IN.bytes             a built config of any kind -> readable JSON on stdout
//   configtool check KIND IN.json          reads a source strictly, writes nothing
//   configtool verify CONFIG_DIR RESOURCE_DIR [STAMP]
//                                          loads the whole set and checks every cross-reference
//   configtool keys CONFIG_DIR RESOURCE_DIR
//                                          the localisation keys the content needs
//   configtool kinds                       lists the kinds
// Exit code 0 on success, 1 on a bad input, 2 on a usage error.
#include <cstdio>
#include <iostream>
#include <string>

#include "tools/configtool/ConfigKinds.h"
#include "tools/configtool/ContentCheck.h"

namespace {

constexpr const char* kUsage =
    "usage: configtool encode KIND IN.json OUT\n"
    "       configtool decode IN.bytes\n"
    "       configtool check KIND IN.json\n"
    "       configtool verify CONFIG_DIR RESOURCE_DIR [STAMP]\n"
    "       configtool keys CONFIG_DIR RESOURCE_DIR\n"
    "       configtool kinds\n";

int Usage() {
  std::cerr << kUsage;
  return 2;
}

const configtool::ConfigKind* Kind(const std::string& name) {
  const configtool::ConfigKind* kind = configtool::FindKind(name);
  if (!kind) {
    std::cerr << "configtool: unknown kind \"" << name << "\"; known kinds:";
    for (const auto& k : configtool::AllKinds()) std::cerr << ' ' << k.Name;
    std::cerr << '\n';
  }
  return kind;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace configtool;
  if (argc < 2) return Usage();
  std::string cmd = argv[1];
  std::string error;
  if (cmd == "encode" || cmd == "check") {
    if ((cmd == "encode" && argc != 5) || (cmd == "check" && argc != 4)) return Usage();
    const ConfigKind* kind = Kind(argv[2]);
    if (!kind) return 2;
    Bytes out;
    if (!EncodeFile(*kind, argv[3], out, error)) {
      std::cerr << error << '\n';
      return 1;
    }
    if (cmd == "encode" && !WriteFileBytes(argv[4], out, error)) {
      std::cerr << error << '\n';
      return 1;
    }
    return 0;
  }
  if (cmd == "decode") {
    if (argc != 3) return Usage();
    auto bytes = ReadFileBytes(argv[2], error);
    if (!bytes) {
      std::cerr << error << '\n';
      return 1;
    }
    Json j;
    std::string kind;
    if (!DecodeBytes(*bytes, j, kind, error)) {
      std::cerr << argv[2] << ": " << error << '\n';
      return 1;
    }
    if (kind.empty()) std::cerr << argv[2] << ": not a known config kind; printed as a generic tree\n";
    std::cout << j.dump(2) << '\n';
    return 0;
  }
  if (cmd == "verify") {
    if (argc != 4 && argc != 5) return Usage();
    ContentSet set;
    std::vector<std::string> problems;
    if (LoadContentSet(argv[2], argv[3], set, problems)) problems = CheckContentSet(set);
    for (const auto& p : problems) std::cerr << p << '\n';
    if (!problems.empty()) {
      std::cerr << "configtool verify: " << problems.size() << " problem(s) in the content set\n";
      return 1;
    }
    if (argc == 5) {
      std::string ok = "ok\n";
      if (!WriteFileBytes(argv[4], std::span(reinterpret_cast<const std::uint8_t*>(ok.data()), ok.size()), error)) {
        std::cerr << error << '\n';
        return 1;
      }
    }
    return 0;
  }
  if (cmd == "keys") {
    if (argc != 4) return Usage();
    ContentSet set;
    std::vector<std::string> problems;
    if (!LoadContentSet(argv[2], argv[3], set, problems)) {
      for (const auto& p : problems) std::cerr << p << '\n';
      return 1;
    }
    for (const auto& k : LocalisationKeys(set)) std::cout << k << '\n';
    return 0;
  }
  if (cmd == "kinds") {
    for (const auto& k : AllKinds())
      std::cout << k.Name << '\t' << (k.Form == KindForm::Binary ? "binary" : "text") << '\t' << k.RootClass << '\n';
    return 0;
  }
  return Usage();
}
