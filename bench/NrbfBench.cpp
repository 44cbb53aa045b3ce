// MS-NRBF reading and writing of a config-sized table: a few hundred records
// with strings, lists of strings, ints, floats and enumerations, and nested
// records, as the item configs hold them.
#include <benchmark/benchmark.h>

#include "engine/formats/Nrbf.h"
#include "tests/engine/formats/NrbfTestRecords.h"

namespace {

nrbftest::ItemTable ConfigSizedTable(int count) {
  nrbftest::ItemTable t;
  t.Name = "Bench";
  const nrbftest::Kind kinds[] = {nrbftest::Kind::A, nrbftest::Kind::B, nrbftest::Kind::BIG};
  for (int i = 0; i < count; ++i) {
    nrbftest::Item it;
    it.UID = "ITEM_" + std::to_string(i);
    it.Kind = kinds[i % 3];
    it.Weight = static_cast<float>(i) * 0.5f;
    it.bFlag = i % 2 == 0;
    it.Tags = {"GFire", "GunRarity_R", "Boost_" + std::to_string(i % 17)};
    it.Counts = std::vector<std::int32_t>{i, i * 2, i * 3};
    it.Values = {1.0f, 0.25f, static_cast<float>(i)};
    it.Kinds = {kinds[i % 3], kinds[(i + 1) % 3]};
    it.Range = nrbftest::IntPair{i, i + 10};
    t.Data.push_back(std::move(it));
  }
  return t;
}

void BM_NrbfWrite(benchmark::State& state) {
  auto table = ConfigSizedTable(static_cast<int>(state.range(0)));
  std::vector<std::uint8_t> out;
  for (auto _ : state) {
    engine::nrbf::Write(table, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_NrbfWrite)->Arg(300);

void BM_NrbfRead(benchmark::State& state) {
  std::vector<std::uint8_t> bytes;
  engine::nrbf::Write(ConfigSizedTable(static_cast<int>(state.range(0))), bytes);
  for (auto _ : state) {
    auto table = engine::nrbf::Read<nrbftest::ItemTable>(bytes);
    benchmark::DoNotOptimize(table);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_NrbfRead)->Arg(300);

void BM_NrbfParseOnly(benchmark::State& state) {
  std::vector<std::uint8_t> bytes;
  engine::nrbf::Write(ConfigSizedTable(static_cast<int>(state.range(0))), bytes);
  for (auto _ : state) {
    engine::nrbf::Graph g;
    engine::nrbf::Parse(bytes, g);
    benchmark::DoNotOptimize(g.Root);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_NrbfParseOnly)->Arg(300);

}  // namespace
