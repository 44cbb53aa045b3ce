#pragma once
// Turns the content bundle folders into asset packs.
//
// Rules:
// - A bundle is a folder; every regular file under it becomes one entry,
//   named by its path relative to the folder ("sprites/T_Coin.svg").
//   Hidden files (a name starting with '.') are left out.
// - Only data goes in: templates (.json), images (.svg, .png), sounds
//   (.wav, .ogg) and texts (.txt). Any other file fails the build.
// - An asset's name is its file name without the extension; two files of
//   one bundle with the same asset name fail the build.
// - A template must be the engine's template document: a JSON object whose
//   "Objects" array holds exactly one root object.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/formats/Pack.h"

namespace packtool {

struct FBuiltPack {
  std::string Name;
  std::string Sha256;
  std::uint64_t Size = 0;
};

// The entries of one bundle folder; false and `error` for a bad file.
bool CollectBundle(const std::filesystem::path& folder, std::vector<engine::FPackEntry>& entries,
                   std::string& error);

// Packs each named bundle of `sourceRoot` into `outDir`/NAME.pack and writes
// `outDir`/manifest.json. A named bundle without a folder fails.
bool BuildPacks(const std::filesystem::path& sourceRoot, const std::vector<std::string>& names,
                const std::filesystem::path& outDir, std::vector<FBuiltPack>& built, std::string& error);

// {"Version": 1, "Packs": [{"Name", "Sha256", "Size"}, ...]}
std::string ManifestJson(const std::vector<FBuiltPack>& built);
// The C++ source of game::BuiltPackPins() for these packs.
std::string PinsSource(const std::vector<FBuiltPack>& built, const std::string& packsFolder);

// Writes `bytes` to a file beside `file` and renames it over `file`.
bool WriteFile(const std::filesystem::path& file, const std::string& bytes, std::string& error);

}  // namespace packtool
