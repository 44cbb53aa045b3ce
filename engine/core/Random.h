#pragma once
// Seeded random numbers, identical on every platform for a given seed
// (own generator and mappings, no std distributions).
//
// - Range(int min, int max) is in [min, max) (min when max <= min).
// - Range(float min, float max) is in [min, max], both ends included.
// - Instances are independent: a match owns one, seeded from the run's seed
//   (SeedFromArgs), so nothing outside it shifts its sequence.
// - The engine instance `Random::Global()` is seeded from --seed (see
//   SeedGlobalFromArgs) and back to kDefaultSeed with ResetEngine.
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

class Random {
 public:
  static constexpr uint64_t kDefaultSeed = 0x5EED;

  explicit Random(uint64_t seed = kDefaultSeed) { Seed(seed); }
  void Seed(uint64_t seed);
  uint64_t SeedValue() const { return Seed_; }

  uint64_t NextU64();
  int Range(int min, int max);
  float Range(float min, float max);
  // In [0, 1], both ends included.
  float Value() { return Range(0.0f, 1.0f); }
  bool Chance(float probability) { return Value() < probability; }

  static Random& Global();
  // The seed given as "--seed N" or "--seed=N"; nullopt when none is given
  // or the number is malformed (that logs an error).
  static std::optional<uint64_t> SeedFromArgs(int argc, const char* const* argv);
  // Seeds Global() from "--seed N" or "--seed=N"; returns true when given.
  // A malformed number logs an error and leaves the seed alone.
  static bool SeedGlobalFromArgs(int argc, const char* const* argv);

 private:
  uint64_t Seed_ = 0;
  uint64_t S_[4] = {};
};

}  // namespace engine
