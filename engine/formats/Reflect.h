#pragma once
// Serialisable records describe their members once; every format walks the
// same description, so binary configs, JSON texts and the store cannot drift.
//
//   struct Resource {
//     static constexpr std::string_view TypeName = "VelkarTypeDefs.General.Resource.Resource";
//     static constexpr std::string_view LibraryName = "VelkarTypeDefs";
//     ResType Type = ResType::NONE;
//     int Amount = 0;
//     int MaxAmount = 0;
//     template <class A> void Reflect(A& a) {
//       a.Field("Type", Type);
//       a.Field("Amount", Amount);
//       a.Field("MaxAmount", MaxAmount);
//     }
//   };
//
// Member kinds an archive is given:
//   a.Field(name, value)     a public field, present in every format.
//   a.Property(name, value)  an automatic property: the binary format stores it as
//                            "<name>k__BackingField", the full JSON binding by name,
//                            the field-only JSON binding skips it.
//   a.ReadOnly(name, getter) a computed property: written by the full JSON binding,
//                            ignored on read, absent from the binary format.
// A derived record calls its base's Reflect first; inherited members keep their
// plain names.
//
// Value shapes: bool, the fixed-width integers, float, double, std::string,
// enumerations (with a NetName specialisation), nested records, std::vector,
// std::map, and std::optional / std::shared_ptr where "absent" must be told
// apart from a default value (a null reads as a default value otherwise).
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// The .NET full class name and library of a type. Records give them as
// static members; enumerations specialise this template (see NET_ENUM).
template <class T>
struct NetName {
  static constexpr std::string_view Name = T::TypeName;
  static constexpr std::string_view Library = T::LibraryName;
};

// Shape tests every archive needs to pick how a member is walked.
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsMap : std::false_type {};
template <class K, class V, class C, class A> struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsShared : std::false_type {};
template <class T> struct IsShared<std::shared_ptr<T>> : std::true_type {};

template <class T>
concept Reflectable = requires(T& t) { T::TypeName; };

}  // namespace engine

#define NET_ENUM(E, NAME, LIBRARY)                        \
  template <>                                             \
  struct engine::NetName<E> {                             \
    static constexpr std::string_view Name = NAME;        \
    static constexpr std::string_view Library = LIBRARY;  \
  }
