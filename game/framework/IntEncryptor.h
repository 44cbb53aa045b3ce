#pragma once
// An int that is never held in memory in plain form: the stored `_value` is
// the plain value plus a random offset `_increment`, drawn again at every
// write and every read, so a memory scanner never sees the same number
// twice. All sums wrap around in 32 bits, so every int comes back exactly.
//
// One random source of its own serves every encryptor; it is seeded from
// the clock on first use (it hides values, it is not part of the game's
// seeded randomness, and never draws from it).
#include <cstdint>
#include <string_view>

#include "engine/formats/Reflect.h"

namespace game {

class IntEncryptor {
 public:
  static constexpr std::string_view TypeName = "CommonTypes.Encryption.IntEncryptor";
  static constexpr std::string_view LibraryName = "CommonTypes";

  IntEncryptor() = default;
  explicit IntEncryptor(std::int32_t value) { Value(value); }

  // Reads the plain value and masks it again with a new offset.
  std::int32_t Value();
  // Reads the plain value and leaves the mask as it is (a read every frame
  // need not draw a new offset each time).
  std::int32_t Peek() const;
  // Stores a new value, masked.
  void Value(std::int32_t value);

  // Adds a new offset to the stored value.
  void Encrypt();
  // Leaves the plain value in memory (offset 0).
  void Decrypt();

  std::int32_t RawValue() const { return _value; }
  std::int32_t RawIncrement() const { return _increment; }

  template <class A>
  void Reflect(A& a) {
    a.Field("_value", _value);
    a.Field("_increment", _increment);
  }

 private:
  std::int32_t _value = 0;
  std::int32_t _increment = 0;
};

}  // namespace game
