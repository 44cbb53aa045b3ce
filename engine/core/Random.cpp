/*
 * Generates repeatable random numbers from one 64-bit seed. Seeding expands the seed into four
 * state words, NextU64 advances them, and both ranges map its output onto their interval. The
 * command line helpers find a seed in the arguments and can pass it to the one shared instance.
 */
#include "engine/core/Random.h"

#include <charconv>
#include <cstring>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
// k must stay within 1 to 63, since shifting a 64-bit value by 64 is undefined.
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
  Seed_ = seed;
  uint64_t x = seed;
  for (auto& s : S_) s = SplitMix(x);
}

// xoshiro256**
uint64_t Random::NextU64() {
  const uint64_t result = Rotl(S_[1] * 5, 7) * 9;
  const uint64_t t = S_[1] << 17;
  S_[2] ^= S_[0];
  S_[3] ^= S_[1];
  S_[1] ^= S_[2];
  S_[0] ^= S_[3];
  S_[2] ^= t;
  S_[3] = Rotl(S_[3], 45);
  return result;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Widened to 64 bits because max - min can overflow an int. Range(-2, 3) has span 5, so r % span
  // is 0 to 4 and the result -2 to 2.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
  // Reject the top sliver so every value is equally likely.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do r = NextU64();
  while (r >= limit);
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

float Random::Range(float min, float max) {
  // 24 random bits over 2^24 - 1 steps: both ends are reachable.
  const float u = static_cast<float>(NextU64() >> 40) / 16777215.0f;
  // Rounding can carry the sum just past an end, so it is clamped; lo and hi are sorted first
  // because min may be the larger.
  float v = min + (max - min) * u;
  const float lo = min < max ? min : max, hi = min < max ? max : min;
  return v < lo ? lo : (v > hi ? hi : v);
}

Random& Random::Global() {
  static Random instance;
  return instance;
}

std::optional<uint64_t> Random::SeedFromArgs(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string_view value;
    if (arg == "--seed" && i + 1 < argc)
      value = argv[i + 1];
    else if (arg.starts_with("--seed="))
      value = arg.substr(7);
    else
      continue;
    int64_t n = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (ec != std::errc() || end != value.data() + value.size()) {
      Log::Error("Bad --seed value '" + std::string(value) + "'");
      return std::nullopt;
    }
    // A negative seed wraps, so -1 becomes 2^64 - 1.
    return static_cast<uint64_t>(n);
  }
  return std::nullopt;
}

bool Random::SeedGlobalFromArgs(int argc, const char* const* argv) {
  const std::optional<uint64_t> seed = SeedFromArgs(argc, argv);
  if (seed) Global().Seed(*seed);
  return seed.has_value();
}

}  // namespace engine
