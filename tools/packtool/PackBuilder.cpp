#include "tools/packtool/PackBuilder.h"

#include <cstdio>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace packtool {

namespace fs = std::filesystem;

namespace {

const std::set<std::string> kDataExtensions = {".json", ".svg", ".png", ".wav", ".ogg", ".txt"};

bool ReadFile(const fs::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool CheckTemplate(const std::string& name, const std::string& text, std::string& error) {
  auto doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    error = name + ": not valid JSON";
    return false;
  }
  if (!doc.is_object() || !doc.contains("Objects") || !doc["Objects"].is_array() || doc["Objects"].size() != 1 ||
      !doc["Objects"][0].is_object()) {
    error = name + ": a template holds exactly one root object in \"Objects\"";
    return false;
  }
  return true;
}

// A string literal of C++ for `s` (names and digests are plain ASCII; the
// folder may hold anything).
std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", static_cast<unsigned char>(c));
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

bool CollectBundle(const fs::path& folder, std::vector<engine::FPackEntry>& entries, std::string& error) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    error = folder.string() + ": no such bundle folder";
    return false;
  }
  std::map<std::string, std::string> assetNames;  // asset name -> entry name
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string leaf = it->path().filename().string();
    if (!leaf.empty() && leaf.front() == '.') {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (it->is_directory()) continue;
    if (!it->is_regular_file()) {
      error = it->path().string() + ": not a regular file";
      return false;
    }
    files.push_back(it->path());
  }
  if (ec) {
    error = folder.string() + ": " + ec.message();
    return false;
  }
  // In name order, so errors (and the packs) do not depend on the file system.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const std::string name = fs::relative(file, folder).generic_string();
    if (!engine::IsValidPackEntryName(name)) {
      error = name + ": not a plain entry name (letters, digits, '_', '-', '.', '/')";
      return false;
    }
    const std::string ext = file.extension().string();
    if (!kDataExtensions.count(ext)) {
      error = name + ": not a data file (.json, .svg, .png, .wav, .ogg, .txt)";
      return false;
    }
    const std::string asset = file.stem().string();
    if (auto [it, bNew] = assetNames.emplace(asset, name); !bNew) {
      error = name + ": asset name \"" + asset + "\" already used by " + it->second;
      return false;
    }
    engine::FPackEntry entry{name, {}};
    if (!ReadFile(file, entry.Data)) {
      error = name + ": cannot be read";
      return false;
    }
    if (ext == ".json" && !CheckTemplate(name, entry.Data, error)) return false;
    entries.push_back(std::move(entry));
  }
  return true;
}

bool WriteFile(const fs::path& file, const std::string& bytes, std::string& error) {
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  // Written beside the target and renamed over it, so a reader never sees
  // half a pack.
  const fs::path tmp = file.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      error = file.string() + ": cannot be written";
      return false;
    }
  }
  fs::rename(tmp, file, ec);
  if (ec) {
    error = file.string() + ": " + ec.message();
    return false;
  }
  return true;
}

bool BuildPacks(const fs::path& sourceRoot, const std::vector<std::string>& names, const fs::path& outDir,
                std::vector<FBuiltPack>& built, std::string& error) {
  built.clear();
  for (const std::string& name : names) {
    if (!engine::IsValidPackEntryName(name) || name.find('/') != std::string::npos) {
      error = name + ": not a plain bundle name";
      return false;
    }
    std::vector<engine::FPackEntry> entries;
    if (!CollectBundle(sourceRoot / name, entries, error)) {
      error = "bundle " + name + ": " + error;
      return false;
    }
    std::string bytes;
    if (!engine::WritePack(std::move(entries), bytes, &error)) {
      error = "bundle " + name + ": " + error;
      return false;
    }
    if (!WriteFile(outDir / (name + ".pack"), bytes, error)) return false;
    built.push_back(FBuiltPack{name, engine::Sha256Hex(bytes), bytes.size()});
  }
  return WriteFile(outDir / "manifest.json", ManifestJson(built), error);
}

std::string ManifestJson(const std::vector<FBuiltPack>& built) {
  nlohmann::ordered_json doc;
  doc["Version"] = 1;
  doc["Packs"] = nlohmann::ordered_json::array();
  for (const FBuiltPack& p : built)
    doc["Packs"].push_back(nlohmann::ordered_json{{"Name", p.Name}, {"Sha256", p.Sha256}, {"Size", p.Size}});
  return doc.dump(2) + "\n";
}

std::string PinsSource(const std::vector<FBuiltPack>& built, const std::string& packsFolder) {
  std::ostringstream s;
  s << "// Written by packtool at build time: the digest of every asset pack of\n"
       "// this build. Not a source file; do not edit.\n"
       "#include \"engine/formats/PackPins.h\"\n\n"
       "namespace game {\n\n"
       "engine::FPackPinSet BuiltPackPins();\n\n"
       "namespace {\n"
       "constexpr engine::FPackPin kPins[] = {\n";
  for (const FBuiltPack& p : built)
    s << "    {" << Quote(p.Name) << ", " << Quote(p.Sha256) << ", " << p.Size << "u},\n";
  if (built.empty()) s << "    {\"\", \"\", 0u},\n";
  s << "};\n"
       "}  // namespace\n\n"
       "engine::FPackPinSet BuiltPackPins() {\n"
       "  return {std::span<const engine::FPackPin>(kPins, "
    << built.size() << "), " << Quote(packsFolder)
    << "};\n"
       "}\n\n"
       "}  // namespace game\n";
  return s.str();
}

}  // namespace packtool
