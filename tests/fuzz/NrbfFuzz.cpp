// Fuzz entry for the MS-NRBF reader: parse, the generic JSON view, binding to
// the test records, and for whatever binds, a write and a second read that
// must succeed. Any crash, sanitizer report or failed re-read is a bug.
#include <cstdint>
#include <cstdlib>
#include <span>

#include <nlohmann/json.hpp>

#include "engine/formats/Nrbf.h"
#include "tests/engine/formats/NrbfTestRecords.h"

namespace {

template <class T>
void BindWriteRead(const engine::nrbf::Graph& g) {
  T value{};
  if (!engine::nrbf::Bind(g, value)) return;
  std::vector<std::uint8_t> bytes;
  std::string error;
  // A bound record may hold what the writer refuses (a dictionary is never
  // bound, but text is checked again); that is an error result, not a bug.
  if (!engine::nrbf::Write(value, bytes, &error)) return;
  if (!engine::nrbf::Read<T>(bytes)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::nrbf::Graph g;
  if (!engine::nrbf::Parse(std::span<const std::uint8_t>(data, size), g)) return 0;
  nlohmann::json j;
  engine::nrbf::ToJson(g, j, nullptr, true);
  BindWriteRead<nrbftest::ItemTable>(g);
  BindWriteRead<nrbftest::AllPrimitives>(g);
  BindWriteRead<std::vector<nrbftest::IntPair>>(g);
  return 0;
}
