// Fuzz entry for the MS-NRBF reader: parse, the generic JSON view, binding to
// the test records, and binding as every config record of the game through
// the game's own BinarySerializer (what loading a built-in or downloaded
// config does). For whatever binds, a write and a second read must succeed.
// Any crash, sanitizer report or failed re-read is a bug.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/formats/Nrbf.h"
#include "game/data/ConfigTable.h"
#include "game/framework/BinarySerializer.h"
#include "game/framework/LocaleData.h"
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

template <class T>
void LoadAsConfig(std::span<const std::uint8_t> bytes) {
  std::optional<T> config = game::BinarySerializer::FromByteArray<T>(bytes);
  if (!config) return;
  std::vector<std::uint8_t> again = game::BinarySerializer::ToByteArray(*config);
  if (again.empty()) return;  // refused by the writer, as above
  if (!game::BinarySerializer::FromByteArray<T>(again)) std::abort();
}

void LoadAsConfigs(std::span<const std::uint8_t> bytes) {
  game::ForEachConfig([&](const auto& row) {
    LoadAsConfig<typename std::decay_t<decltype(row)>::Record>(bytes);
  });
  LoadAsConfig<game::LocaleData>(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::LogCapture quiet;  // the serializer logs every refusal
  std::span<const std::uint8_t> bytes(data, size);
  LoadAsConfigs(bytes);
  engine::nrbf::Graph g;
  if (!engine::nrbf::Parse(bytes, g)) return 0;
  nlohmann::json j;
  engine::nrbf::ToJson(g, j, nullptr, true);
  BindWriteRead<nrbftest::ItemTable>(g);
  BindWriteRead<nrbftest::AllPrimitives>(g);
  BindWriteRead<std::vector<nrbftest::IntPair>>(g);
  return 0;
}
