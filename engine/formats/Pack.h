#pragma once
// Asset packs: one file of named data entries (templates, images, sounds).
//
// Layout, all integers little-endian:
//   "APAK"                 4 bytes, the magic
//   u32 version            1
//   u32 count              number of entries
//   count x { u16 nameLength, name bytes, u32 dataSize }   the table
//   the entries' data, back to back, in table order
// The file ends exactly after the last entry's data.
//
// Rules:
// - The reader trusts nothing: every length and count is checked against
//   the bytes left before it is used, against the limits below, and the
//   file must end where the table says it ends. A bad pack is refused as a
//   whole with a reason; nothing of it is kept.
// - Entry names are plain relative names: ASCII letters, digits, '_', '-',
//   '.' and '/' only, no empty, "." or ".." part, no leading or trailing
//   '/'. A name appears once.
// - The writer checks the same rules and orders entries by name, so the same
//   inputs always give the same bytes (and the same digest).
// - Packs hold data only; what an entry means is up to the reader's caller.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct FPackLimits {
  std::size_t MaxEntries = 4096;
  std::size_t MaxNameLength = 255;
  std::size_t MaxEntrySize = std::size_t{64} << 20;   // 64 MiB
  std::size_t MaxPackSize = std::size_t{256} << 20;   // 256 MiB
};

struct FPackEntry {
  std::string Name;
  std::string Data;
};

inline constexpr std::string_view PackMagic = "APAK";
inline constexpr std::uint32_t PackVersion = 1;

// True for a name the format accepts (see the rules above).
bool IsValidPackEntryName(std::string_view name, const FPackLimits& limits = {});

// Builds the bytes of a pack; false (and `error`) for a bad name, a name
// given twice, or anything over the limits.
bool WritePack(std::vector<FPackEntry> entries, std::string& out, std::string* error = nullptr,
               const FPackLimits& limits = {});

// A parsed pack. It owns its bytes; entries are read from them on demand.
class Pack {
 public:
  // The pack in `bytes`, or none (and `error`) when it breaks any rule.
  static std::optional<Pack> Parse(std::string bytes, std::string* error = nullptr, const FPackLimits& limits = {});

  std::size_t Count() const { return Entries_.size(); }
  // Entry names in file order.
  std::vector<std::string> Names() const;
  bool Has(std::string_view name) const { return Index(name) >= 0; }
  // The entry's data; none for a name the pack does not hold. The view
  // lives as long as this pack.
  std::optional<std::string_view> Find(std::string_view name) const;
  std::size_t SizeInBytes() const { return Bytes_.size(); }

 private:
  struct Entry {
    std::string Name;
    std::size_t Offset = 0;
    std::size_t Size = 0;
  };
  int Index(std::string_view name) const;

  std::string Bytes_;
  std::vector<Entry> Entries_;  // file order
  std::map<std::string, std::size_t, std::less<>> ByName_;
};

// SHA-256 of `bytes` as 64 lower-case hexadecimal digits (OpenSSL).
std::string Sha256Hex(std::string_view bytes);

}  // namespace engine
