#include "game/framework/IntEncryptor.h"

#include <random>

#include "game/framework/WrappingInt.h"

namespace game {

namespace {

// A non-negative offset below 2^31 - 1 from the shared source.
std::int32_t NextOffset() {
  static std::mt19937 source{std::random_device{}()};
  static std::uniform_int_distribution<std::int32_t> range(0, 0x7FFFFFFE);
  return range(source);
}

}  // namespace

std::int32_t IntEncryptor::Value() {
  const std::int32_t plain = WrapSub(_value, _increment);
  _value = plain;
  _increment = 0;
  Encrypt();
  return plain;
}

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
