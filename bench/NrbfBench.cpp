// MS-NRBF reading and writing of a config-sized table: a few hundred records
// with strings, lists of strings, ints, floats and enumerations, and nested
// records, as the item configs hold them. Then a large boost config (20000
// records, about 6 MB) written by Mono's formatter, read into the game's own
// records: the build makes it with the interop peer when mcs and mono are
// installed (bench/CMakeLists.txt), and the cases that need it skip otherwise.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

#include "engine/formats/Nrbf.h"
#include "game/data/BoostConfig.h"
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

// The Mono-written boost config; empty when the build could not make it.
const std::vector<std::uint8_t>& MonoBoosts() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::ifstream in(NRBF_BENCH_MONO_BOOSTS, std::ios::binary);
    return std::vector<std::uint8_t>{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }();
  return bytes;
}

bool HaveMonoBoosts(benchmark::State& state) {
  if (!MonoBoosts().empty()) return true;
  state.SkipWithError("no Mono-written boost config (" NRBF_BENCH_MONO_BOOSTS "): mcs or mono not installed");
  return false;
}

// Parse and bind, as the game loads a config.
void BM_NrbfReadMonoBoosts(benchmark::State& state) {
  if (!HaveMonoBoosts(state)) return;
  const auto& bytes = MonoBoosts();
  std::string error;
  for (auto _ : state) {
    auto config = engine::nrbf::Read<game::BoostConfig>(bytes, &error);
    if (!config) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(config->Data.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_NrbfReadMonoBoosts)->Unit(benchmark::kMillisecond);

void BM_NrbfParseMonoBoosts(benchmark::State& state) {
  if (!HaveMonoBoosts(state)) return;
  const auto& bytes = MonoBoosts();
  for (auto _ : state) {
    engine::nrbf::Graph g;
    if (!engine::nrbf::Parse(bytes, g)) {
      state.SkipWithError("the boost config does not parse");
      return;
    }
    benchmark::DoNotOptimize(g.Root);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_NrbfParseMonoBoosts)->Unit(benchmark::kMillisecond);

}  // namespace
