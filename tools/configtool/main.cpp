// configtool: the content compiler's command line.
//   configtool encode KIND IN.json OUT     source -> built config (.bytes, or the JSON text of a text resource)
//   configtool decode IN.bytes             a built config of any kind -> readable JSON on stdout
//   configtool check KIND IN.json          reads a source strictly, writes nothing
//   configtool verify CONFIG_DIR RESOURCE_DIR [STAMP]
//                                          loads the whole set and checks every cross-reference
//   configtool keys CONFIG_DIR RESOURCE_DIR
//                                          the localisation keys the content needs
//   configtool locale CODE IN.json OUT     a language table's source -> its built config,
//                                          checked to name language CODE
//   configtool kinds                       lists the kinds
// Exit code 0 on success, 1 on a bad input, 2 on a usage error.
#include <cstdio>
#include <iostream>
#include <string>
#include <type_traits>

#include "engine/formats/Json.h"
#include "engine/formats/JsonStream.h"
#include "engine/formats/Nrbf.h"
#include "game/data/ConfigTable.h"
#include "game/data/EnumText.h"
#include "game/framework/LocaleData.h"
#include "tools/configtool/ConfigKinds.h"
#include "tools/configtool/ContentCheck.h"
#include "tools/configtool/LocaleTable.h"

namespace {

// ---- decode: a bound record printed straight to stdout ----
// The readable form of WriteSource (SourceJson.h), member for member, but
// streamed: a large config never becomes a JSON tree.

template <class T>
void PrintSource(const T& v, engine::JsonStream& out);

struct PrintArchive {
  engine::JsonStream& Out;
  template <class V>
  void Field(std::string_view name, V& v) {
    Out.Key(name);
    PrintSource(v, Out);
  }
  template <class V>
  void Property(std::string_view name, V& v) {
    Field(name, v);
  }
  template <class... G>
  void ReadOnly(std::string_view, G&&...) {}
};

// A map key as WriteSource spells it: texts and enumeration names as they are, numbers as their text.
template <class K>
std::string KeyText(const K& k) {
  if constexpr (std::is_same_v<K, std::string>) return k;
  else if constexpr (std::is_enum_v<K>) {
    if constexpr (game::NamedEnum<K>) return game::EnumToString(k);
    else return std::to_string(static_cast<std::int64_t>(k));
  } else if constexpr (std::is_same_v<K, bool>) return k ? "true" : "false";
  else return std::to_string(k);
}

template <class T>
void PrintSource(const T& v, engine::JsonStream& out) {
  using namespace engine::nrbf;
  if constexpr (kIsOptional<T> || kIsShared<T>) {
    if (v) PrintSource(*v, out);
    else out.Null();
  } else if constexpr (std::is_same_v<T, bool>) {
    out.Bool(v);
  } else if constexpr (std::is_same_v<T, float>) {
    out.Double(engine::jsondetail::FloatAsDouble(v));
  } else if constexpr (std::is_floating_point_v<T>) {
    out.Double(static_cast<double>(v));
  } else if constexpr (std::is_enum_v<T>) {
    if constexpr (game::NamedEnum<T>) {
      for (const auto& m : game::EnumMembers<T>::Items)
        if (m.Value == v) return out.String(m.Name);
    }
    out.Int(static_cast<std::int64_t>(v));
  } else if constexpr (std::is_integral_v<T>) {
    if constexpr (std::is_signed_v<T>) out.Int(v);
    else out.UInt(v);
  } else if constexpr (std::is_same_v<T, std::string>) {
    out.String(v);
  } else if constexpr (kIsVector<T>) {
    out.BeginArray();
    for (const auto& item : v) PrintSource(static_cast<const typename T::value_type&>(item), out);
    out.EndArray();
  } else if constexpr (kIsMap<T>) {
    out.BeginObject();
    for (const auto& [k, item] : v) {
      out.Key(KeyText(k));
      PrintSource(item, out);
    }
    out.EndObject();
  } else if constexpr (kIsRecord<T>) {
    out.BeginObject();
    PrintArchive a{out};
    const_cast<T&>(v).Reflect(a);  // this archive only reads
    out.EndObject();
  } else {
    static_assert(sizeof(T) == 0, "type has no source shape");
  }
}

// Binds the graph as T and prints it when the root is T's class; false when it is not.
template <class T>
bool PrintAs(const engine::nrbf::Graph& graph, int& code, const char* file) {
  if (engine::nrbf::RootClassName(graph) != engine::NetName<T>::Name) return false;
  T record{};
  std::string error;
  if (!engine::nrbf::Bind(graph, record, &error)) {
    std::cerr << file << ": " << error << '\n';
    code = 1;
    return true;
  }
  {
    engine::JsonStream out(stdout);
    PrintSource(record, out);
  }
  std::fputc('\n', stdout);
  code = std::fflush(stdout) == 0 ? 0 : 1;
  return true;
}

// Every config of the table, then the language tables.
bool PrintAsAnyConfig(const engine::nrbf::Graph& graph, int& code, const char* file) {
  bool printed = false;
  game::ForEachConfig([&](const auto& row) {
    using Record = typename std::decay_t<decltype(row)>::Record;
    printed = printed || PrintAs<Record>(graph, code, file);
  });
  return printed || PrintAs<game::LocaleData>(graph, code, file);
}

int Decode(const char* file) {
  using namespace configtool;
  std::string error;
  auto bytes = ReadFileBytes(file, error);
  if (!bytes) {
    std::cerr << error << '\n';
    return 1;
  }
  engine::nrbf::Graph graph;
  if (!engine::nrbf::Parse(*bytes, graph, &error)) {
    std::cerr << file << ": not an MS-NRBF config: " << error << '\n';
    return 1;
  }
  int code = 0;
  if (FindKindByRootClass(engine::nrbf::RootClassName(graph)) &&
      PrintAsAnyConfig(graph, code, file))
    return code;
  // Any other root: the kinds table's own decode (small files, a generic tree when the kind is unknown).
  Json j;
  std::string kind;
  if (!DecodeBytes(*bytes, j, kind, error)) {
    std::cerr << file << ": " << error << '\n';
    return 1;
  }
  if (kind.empty()) std::cerr << file << ": not a known config kind; printed as a generic tree\n";
  std::cout << j.dump(2) << '\n';
  return 0;
}

constexpr const char* kUsage =
    "usage: configtool encode KIND IN.json OUT\n"
    "       configtool decode IN.bytes\n"
    "       configtool check KIND IN.json\n"
    "       configtool verify CONFIG_DIR RESOURCE_DIR [STAMP]\n"
    "       configtool keys CONFIG_DIR RESOURCE_DIR\n"
    "       configtool locale CODE IN.json OUT\n"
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
    return Decode(argv[2]);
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
  if (cmd == "locale") {
    if (argc != 5) return Usage();
    Bytes out;
    if (!EncodeLocaleFile(argv[2], argv[3], out, error) || !WriteFileBytes(argv[4], out, error)) {
      std::cerr << error << '\n';
      return 1;
    }
    return 0;
  }
  if (cmd == "kinds") {
    for (const auto& k : AllKinds())
      std::cout << k.Name << '\t' << (k.Form == KindForm::Binary ? "binary" : "text") << '\t' << k.RootClass << '\n';
    return 0;
  }
  return Usage();
}
