#pragma once
// Small shared records of the config and user data: pairs of numbers and
// strings. They live in the CommonTypes library of the config files, so their
// class names and member names are part of those formats.
//
//   IntInt     a progress and its goal, a range of levels      "[3-10]"
//   FloatPair  a range of floats
//   StrInt     an item identifier with a level or an amount
//   StrPair    two identifiers
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/formats/Reflect.h"
#include "game/data/NumberText.h"

namespace game {

struct FloatPair {
  static constexpr std::string_view TypeName = "CommonTypes.GeneralTypes.FloatPair";
  static constexpr std::string_view LibraryName = "CommonTypes";

  float F1 = 0.0f;
  float F2 = 0.0f;

  FloatPair() = default;
  FloatPair(float f1, float f2) : F1(f1), F2(f2) {}

  bool operator==(const FloatPair&) const = default;

  template <class A>
  void Reflect(A& a) {
    a.Field("F1", F1);
    a.Field("F2", F2);
  }
};

struct IntInt {
  static constexpr std::string_view TypeName = "CommonTypes.GeneralTypes.IntInt";
  static constexpr std::string_view LibraryName = "CommonTypes";

  std::int32_t I1 = 0;
  std::int32_t I2 = 0;

  IntInt() = default;
  IntInt(std::int32_t i1, std::int32_t i2) : I1(i1), I2(i2) {}

  // "[I1-I2]", e.g. "[3-10]"
  std::string ToString() const { return "[" + std::to_string(I1) + "-" + std::to_string(I2) + "]"; }

  bool operator==(const IntInt&) const = default;

  template <class A>
  void Reflect(A& a) {
    a.Field("I1", I1);
    a.Field("I2", I2);
  }
};

struct StrInt {
  static constexpr std::string_view TypeName = "CommonTypes.GeneralTypes.StrInt";
  static constexpr std::string_view LibraryName = "CommonTypes";

  std::string S;  // a null text reads as empty
  std::int32_t I = 0;

  StrInt() = default;
  StrInt(std::string s, std::int32_t i) : S(std::move(s)), I(i) {}

  bool operator==(const StrInt&) const = default;

  template <class A>
  void Reflect(A& a) {
    a.Field("S", S);
    a.Field("I", I);
  }
};

struct StrPair {
  static constexpr std::string_view TypeName = "CommonTypes.GeneralTypes.StrPair";
  static constexpr std::string_view LibraryName = "CommonTypes";

  std::string Str1;
  std::string Str2;

  StrPair() = default;
  StrPair(std::string s1, std::string s2) : Str1(std::move(s1)), Str2(std::move(s2)) {}

  bool operator==(const StrPair&) const = default;

  template <class A>
  void Reflect(A& a) {
    a.Field("Str1", Str1);
    a.Field("Str2", Str2);
  }
};

// A weight and a text: one weighted entry of the gacha's reward categories.
struct FloatString {
  static constexpr std::string_view TypeName = "CommonTypes.GeneralTypes.FloatString";
  static constexpr std::string_view LibraryName = "CommonTypes";

  float F = 0.0f;
  std::string S;

  FloatString() = default;
  FloatString(float f, std::string s) : F(f), S(std::move(s)) {}

  // "FloatString:[S, F]"
  std::string ToString() const { return "FloatString:[" + S + ", " + FloatText(F) + "]"; }

  bool operator==(const FloatString&) const = default;

  template <class A>
  void Reflect(A& a) {
    a.Field("F", F);
    a.Field("S", S);
  }
};

}  // namespace game
