#pragma once
// How C++ value shapes map to .NET types in MS-NRBF streams: the primitive
// type of each scalar, and the full and assembly-qualified names of records,
// enumerations, lists and maps. Included by the reader's binder and the writer.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/formats/Reflect.h"

namespace engine::nrbf {

enum class PrimitiveType : std::uint8_t;

// .NET scalars without a plain C++ counterpart.
struct NetDecimal {
  std::string Text = "0";  // invariant text, e.g. "-12.50"
  bool operator==(const NetDecimal&) const = default;
};
struct NetDateTime {
  std::int64_t Raw = 0;  // ticks in the low 62 bits, the kind in the top two
  bool operator==(const NetDateTime&) const = default;
};
struct NetTimeSpan {
  std::int64_t Ticks = 0;  // 100 ns units
  bool operator==(const NetTimeSpan&) const = default;
};

inline constexpr std::string_view kCoreLibrary = "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
inline constexpr std::string_view kSystemLibrary = "System, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

// The game's libraries carry no strong name: "Lib, Version=0.0.0.0, ...".
// A name that already holds its details is kept as given.
std::string FullLibraryName(std::string_view library);

namespace detail {
using engine::IsMap;
using engine::IsOptional;
using engine::IsShared;
using engine::IsVector;
}  // namespace detail

// The value an optional or shared_ptr holds.
template <class T> struct Held { using type = typename T::value_type; };
template <class T> struct Held<std::shared_ptr<T>> { using type = T; };
template <class T> using HeldType = typename Held<T>::type;

template <class T> inline constexpr bool kIsVector = detail::IsVector<T>::value;
template <class T> inline constexpr bool kIsMap = detail::IsMap<T>::value;
template <class T> inline constexpr bool kIsOptional = detail::IsOptional<T>::value;
template <class T> inline constexpr bool kIsShared = detail::IsShared<T>::value;
template <class T> inline constexpr bool kIsEnum = std::is_enum_v<T>;
template <class T> inline constexpr bool kIsRecord = Reflectable<T>;

// The primitive type of a scalar shape, 0 for every other shape.
template <class T>
constexpr std::uint8_t PrimitiveCode() {
  if constexpr (std::is_same_v<T, bool>) return 1;
  else if constexpr (std::is_same_v<T, std::uint8_t>) return 2;
  else if constexpr (std::is_same_v<T, char16_t>) return 3;
  else if constexpr (std::is_same_v<T, NetDecimal>) return 5;
  else if constexpr (std::is_same_v<T, double>) return 6;
  else if constexpr (std::is_same_v<T, std::int16_t>) return 7;
  else if constexpr (std::is_same_v<T, std::int32_t>) return 8;
  else if constexpr (std::is_same_v<T, std::int64_t>) return 9;
  else if constexpr (std::is_same_v<T, std::int8_t>) return 10;
  else if constexpr (std::is_same_v<T, float>) return 11;
  else if constexpr (std::is_same_v<T, NetTimeSpan>) return 12;
  else if constexpr (std::is_same_v<T, NetDateTime>) return 13;
  else if constexpr (std::is_same_v<T, std::uint16_t>) return 14;
  else if constexpr (std::is_same_v<T, std::uint32_t>) return 15;
  else if constexpr (std::is_same_v<T, std::uint64_t>) return 16;
  else return 0;
}
template <class T> inline constexpr bool kIsPrimitive = PrimitiveCode<T>() != 0;

// "System.Int32" for the primitive type code.
std::string_view PrimitiveNetName(std::uint8_t code);

template <class T> std::string FullName();
template <class T> std::string LibraryOf();

// "Name, Library, Version=..., Culture=..., PublicKeyToken=..."
template <class T>
std::string AssemblyQualifiedName() {
  return FullName<T>() + ", " + LibraryOf<T>();
}

// The full .NET class name a C++ shape is written as and expected under.
template <class T>
std::string FullName() {
  if constexpr (kIsPrimitive<T>) return std::string(PrimitiveNetName(PrimitiveCode<T>()));
  else if constexpr (std::is_same_v<T, std::string>) return "System.String";
  else if constexpr (kIsOptional<T> || kIsShared<T>) return FullName<HeldType<T>>();
  else if constexpr (kIsVector<T>)
    return "System.Collections.Generic.List`1[[" + AssemblyQualifiedName<typename T::value_type>() + "]]";
  else if constexpr (kIsMap<T>)
    return "System.Collections.Generic.SortedDictionary`2[[" + AssemblyQualifiedName<typename T::key_type>() + "],[" +
           AssemblyQualifiedName<typename T::mapped_type>() + "]]";
  else if constexpr (kIsEnum<T> || kIsRecord<T>) return std::string(NetName<T>::Name);
  else static_assert(sizeof(T) == 0, "type has no MS-NRBF shape");
}

// The full library name a C++ shape lives in.
template <class T>
std::string LibraryOf() {
  if constexpr (kIsOptional<T> || kIsShared<T>) return LibraryOf<HeldType<T>>();
  else if constexpr (kIsMap<T>) return std::string(kSystemLibrary);
  else if constexpr (kIsEnum<T> || kIsRecord<T>) return FullLibraryName(NetName<T>::Library);
  else return std::string(kCoreLibrary);
}

}  // namespace engine::nrbf
