#include "game/framework/IntEncryptor.h"

#include <unistd.h>

#include <chrono>
#include <cstdint>

#include "engine/core/Random.h"
#include "game/framework/WrappingInt.h"

namespace game {

namespace {

// A non-negative offset below 2^31 - 1. The offsets only hide values, they
// never reach play: a generator of their own, so masking a counter never
// moves the game's seeded stream, seeded from the clock and the process so
// that two runs mask differently.
std::int32_t NextOffset() {
  static engine::Random source(
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (static_cast<std::uint64_t>(::getpid()) << 32) ^ 0x1E2C0DE5ull);
  return source.Range(0, 0x7FFFFFFF);
}

}  // namespace

std::int32_t IntEncryptor::Value() {
  const std::int32_t plain = WrapSub(_value, _increment);
  _value = plain;
  _increment = 0;
  Encrypt();
  return plain;
}

std::int32_t IntEncryptor::Peek() const { return WrapSub(_value, _increment); }

void IntEncryptor::Value(std::int32_t value) {
  _value = value;
  _increment = 0;
  Encrypt();
}

void IntEncryptor::Encrypt() {
  const std::int32_t r = NextOffset();
  _value = WrapAdd(_value, r);
  _increment = r;
}

void IntEncryptor::Decrypt() {
  _value = WrapSub(_value, _increment);
  _increment = 0;
}

}  // namespace game
