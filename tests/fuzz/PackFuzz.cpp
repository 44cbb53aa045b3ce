// Fuzz entry for the asset pack reader: whatever it accepts must be
// readable entry by entry and must survive a write and a second read with
// the same entries. Any crash, sanitizer report or abort is a bug.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/formats/Pack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto pack = engine::Pack::Parse(std::string(reinterpret_cast<const char*>(data), size));
  if (!pack) return 0;
  std::vector<engine::FPackEntry> entries;
  for (const std::string& name : pack->Names()) {
    if (!engine::IsValidPackEntryName(name)) std::abort();
    auto bytes = pack->Find(name);
    if (!bytes) std::abort();
    entries.push_back({name, std::string(*bytes)});
  }
  std::string again;
  if (!engine::WritePack(entries, again)) std::abort();
  auto reread = engine::Pack::Parse(again);
  if (!reread || reread->Count() != entries.size()) std::abort();
  for (const auto& e : entries)
    if (reread->Find(e.Name) != std::optional<std::string_view>(e.Data)) std::abort();
  return 0;
}
