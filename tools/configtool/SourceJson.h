/*
 * Converts between ordered JSON and C++ values by recursing over the static type: each Read or
 * Write picks its branch at compile time, and a record hands its members back to that recursion
 * through an archive passed to Reflect. Reading carries the path and the depth down with it. The
 * first misfit throws SourceError and ends the whole read, which can leave the target record
 * partly filled, so a caller should drop the target after a throw.
 */
#pragma once
// Config sources as JSON, read strictly and written readably.
//
// The sources under content/ are authored by hand, so the reader is stricter
// than the game's runtime JSON binding: every member must be one the record
// describes (a typo is an error, not a silently kept default), numbers must
// be numbers (no texts turned into numbers), whole-number members must hold
// whole numbers in range, and every error names the path of the value it is
// about ("Data[2].Rarity: expected a number"). Members a source leaves out
// keep the record's defaults.
//
// Enumerations are read from their member name ("EPIC") or their number (4)
// and written by name, so decoded configs read like the sources. Automatic
// properties (UID) are written and read under their plain name.
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/formats/Json.h"
#include "engine/formats/NrbfTypes.h"
#include "engine/formats/Reflect.h"
#include "game/data/EnumText.h"

namespace configtool {

using Json = nlohmann::ordered_json;

// A source value that does not fit its record: Path is "Data[2].Rarity".
struct SourceError : std::runtime_error {
  // The base is built before the member, so `path` is still whole when the message is put together
  // and is moved from only afterwards.
  SourceError(std::string path, const std::string& what)
      : std::runtime_error(path.empty() ? what : path + ": " + what), Path(std::move(path)) {}
  // Empty when the root value itself is at fault; the message then carries no prefix.
  std::string Path;
};

namespace source_detail {

using engine::nrbf::kIsMap;
using engine::nrbf::kIsOptional;
using engine::nrbf::kIsShared;
using engine::nrbf::kIsVector;

template <class T>
concept Record = engine::Reflectable<T>;

// An empty path is the root, so "Data" gets no leading dot, while "Data[2]" and "Rarity" give
// "Data[2].Rarity".
inline std::string Join(const std::string& path, std::string_view member) {
  return path.empty() ? std::string(member) : path + "." + std::string(member);
}

// The default case takes both the signed and the unsigned integer types.
inline std::string Kind(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::string: return "a text";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    case Json::value_t::number_float: return "a number";
    default: return "a whole number";
  }
}

// Being noreturn lets callers go on as if the check had held, with no return after each failure.
[[noreturn]] inline void Fail(const std::string& path, const std::string& what) { throw SourceError(path, what); }

template <class E>
std::string EnumNames() {
  std::string out;
  if constexpr (game::NamedEnum<E>) {
    for (const auto& m : game::EnumMembers<E>::Items) {
      if (!out.empty()) out += ", ";
      out += m.Name;
    }
  }
  return out;
}

template <class I>
I ReadInteger(const Json& j, const std::string& path) {
  if (!j.is_number()) Fail(path, "expected a number, found " + Kind(j));
  // A number written with a fraction or an exponent arrives as a float: 3.0 is accepted for 3, and
  // 3.5 is refused.
  if (j.is_number_float()) {
    double d = j.get<double>();
    if (!std::isfinite(d) || std::trunc(d) != d) Fail(path, "expected a whole number, found " + j.dump());
    if (d < static_cast<double>(std::numeric_limits<I>::min()) || d > static_cast<double>(std::numeric_limits<I>::max()))
      Fail(path, "number out of range: " + j.dump());
    return static_cast<I>(d);
  }
  // Only the upper bound matters here. 200 read into an 8-bit signed member fails, as 200 > 127.
  if (j.is_number_unsigned()) {
    auto u = j.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) Fail(path, "number out of range: " + j.dump());
    return static_cast<I>(u);
  }
  auto s = j.get<std::int64_t>();
  // The sign is tested before the cast to unsigned: for a 64-bit member, -1 would become
  // 18446744073709551615, which equals the maximum and would pass.
  if constexpr (std::is_unsigned_v<I>) {
    if (s < 0) Fail(path, "number out of range: " + j.dump());
    if (static_cast<std::uint64_t>(s) > static_cast<std::uint64_t>(std::numeric_limits<I>::max()))
      Fail(path, "number out of range: " + j.dump());
  } else {
    if (s < static_cast<std::int64_t>(std::numeric_limits<I>::min()) ||
        s > static_cast<std::int64_t>(std::numeric_limits<I>::max()))
      Fail(path, "number out of range: " + j.dump());
  }
  return static_cast<I>(s);
}

// Declared ahead because ReadArchive::Field calls it, while its own record branch needs
// ReadArchive.
template <class T>
void Read(const Json& j, T& out, const std::string& path, int depth);

// Collects the member names a record describes.
struct NamesArchive {
  std::vector<std::string_view> Names;
  template <class V>
  void Field(std::string_view name, V&) {
    Names.push_back(name);
  }
  template <class V>
  void Property(std::string_view name, V&) {
    Names.push_back(name);
  }
  // Adds no name, so a source that states a read-only member is refused as having an unknown one.
  template <class... G>
  void ReadOnly(std::string_view, G&&...) {}
};

// Holds references to the caller's object and path, so it must not outlive the Reflect call it is
// made for.
struct ReadArchive {
  const Json& Obj;
  const std::string& Path;
  int Depth;
  template <class V>
  void Field(std::string_view name, V& v) {
    // An absent member leaves `v` as it was; defaults therefore survive only if the record was
    // freshly constructed.
    auto it = Obj.find(std::string(name));
    if (it != Obj.end()) Read(*it, v, Join(Path, name), Depth + 1);
  }
  template <class V>
  void Property(std::string_view name, V& v) {
    Field(name, v);
  }
  template <class... G>
  void ReadOnly(std::string_view, G&&...) {}
};

// Bounds the recursion, counting Read calls and not just JSON levels. In "Data[2].Rarity" the root
// is 0, Data 1, the item 2 and Rarity 3; an optional or shared wrapper adds one more.
inline constexpr int kMaxDepth = 64;

// The order of branches matters: bool is also an integral type, so it must be matched before the
// integer branch, or 1 would be taken for true.
template <class T>
void Read(const Json& j, T& out, const std::string& path, int depth) {
  if (depth > kMaxDepth) Fail(path, "values are nested too deeply");
  // emplace() starts from a new value, so members the source leaves out get the type's defaults,
  // not what the optional held before.
  if constexpr (kIsOptional<T>) {
    if (j.is_null()) out.reset();
    else Read(j, out.emplace(), path, depth + 1);
  } else if constexpr (kIsShared<T>) {
    if (j.is_null()) out.reset();
    else {
      // A new object is filled and then swapped in, so other holders of the old one see no change
      // and a failed read keeps the old pointer.
      auto p = std::make_shared<typename T::element_type>();
      Read(j, *p, path, depth + 1);
      out = std::move(p);
    }
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) Fail(path, "expected true or false, found " + Kind(j));
    out = j.get<bool>();
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!j.is_number()) Fail(path, "expected a number, found " + Kind(j));
    double d = j.get<double>();
    // A finite double may exceed what a float can hold: 1e39 is refused, the limit being about
    // 3.4e38.
    if constexpr (std::is_same_v<T, float>) {
      if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
        Fail(path, "number out of range: " + j.dump());
    }
    out = static_cast<T>(d);
  } else if constexpr (std::is_enum_v<T>) {
    using U = std::underlying_type_t<T>;
    if (j.is_string()) {
      if constexpr (game::NamedEnum<T>) {
        // A matching name has already set `out`, so the return skips the number path below.
        if (game::EnumFromName(j.get<std::string>(), out)) return;
        Fail(path, "unknown name \"" + j.get<std::string>() + "\" (expected one of " + EnumNames<T>() + ")");
      } else {
        Fail(path, "expected a number, found a text");
      }
    }
    if (!j.is_number()) {
      if constexpr (game::NamedEnum<T>) Fail(path, "expected a number or one of " + EnumNames<T>() + ", found " + Kind(j));
      else Fail(path, "expected a number, found " + Kind(j));
    }
    // The number is checked against the underlying type only, not against the named members; Write
    // gives an unnamed value back as its number.
    out = static_cast<T>(ReadInteger<U>(j, path));
  } else if constexpr (std::is_integral_v<T>) {
    out = ReadInteger<T>(j, path);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) Fail(path, "expected a text, found " + Kind(j));
    out = j.get<std::string>();
  } else if constexpr (kIsVector<T>) {
    if (!j.is_array()) Fail(path, "expected an array, found " + Kind(j));
    // Elements gather in a local that replaces the old contents at the end, so reading never
    // appends, and a bad element leaves the caller's vector as it was.
    T items;
    items.reserve(j.size());
    std::size_t i = 0;
    for (const auto& e : j) {
      typename T::value_type item{};
      Read(e, item, path + "[" + std::to_string(i++) + "]", depth + 1);
      items.push_back(std::move(item));
    }
    out = std::move(items);
  } else if constexpr (kIsMap<T>) {
    if (!j.is_object()) Fail(path, "expected an object, found " + Kind(j));
    T items;
    for (auto it = j.begin(); it != j.end(); ++it) {
      std::string where = Join(path, it.key());
      typename T::key_type key{};
      // Other key types go through Read as a JSON text, so a named enumeration is accepted as a
      // key by its member name.
      if constexpr (std::is_same_v<typename T::key_type, std::string>) key = it.key();
      else Read(Json(it.key()), key, where, depth + 1);
      typename T::mapped_type item{};
      Read(it.value(), item, where, depth + 1);
      // If two JSON keys read to the same value, the later entry wins.
      items.insert_or_assign(std::move(key), std::move(item));
    }
    out = std::move(items);
  } else if constexpr (Record<T>) {
    if (!j.is_object()) Fail(path, "expected an object, found " + Kind(j));
    // Reflect runs twice: first to gather names, so that an unknown member fails before any field
    // of this record is changed, then to fill the fields.
    NamesArchive names;
    out.Reflect(names);
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool known = false;
      for (auto n : names.Names) known = known || n == it.key();
      if (!known) Fail(Join(path, it.key()), "unknown member of " + std::string(engine::NetName<T>::Name));
    }
    ReadArchive a{j, path, depth};
    out.Reflect(a);
  } else {
    // The condition depends on T, so it fails only when this branch is instantiated for an
    // unsupported type.
    static_assert(sizeof(T) == 0, "type has no source shape");
  }
}

template <class T>
Json Write(const T& v);

// The ordered JSON type keeps insertion order, so members come out in the order Reflect visits
// them.
struct WriteArchive {
  Json& Obj;
  template <class V>
  void Field(std::string_view name, V& v) {
    Obj[std::string(name)] = Write(v);
  }
  template <class V>
  void Property(std::string_view name, V& v) {
    Field(name, v);
  }
  // Read-only members are left out, which keeps the output acceptable to the reader's
  // unknown-member check.
  template <class... G>
  void ReadOnly(std::string_view, G&&...) {}
};

template <class T>
Json Write(const T& v) {
  if constexpr (kIsOptional<T> || kIsShared<T>) {
    // An empty value becomes null, which Read turns back into an empty one.
    return v ? Write(*v) : Json(nullptr);
  } else if constexpr (std::is_same_v<T, bool>) {
    return Json(v);
  } else if constexpr (std::is_same_v<T, float>) {
    return Json(engine::jsondetail::FloatAsDouble(v));
  } else if constexpr (std::is_floating_point_v<T>) {
    return Json(static_cast<double>(v));
  } else if constexpr (std::is_enum_v<T>) {
    if constexpr (game::NamedEnum<T>) {
      // Where two names share a value the first listed is written; a value with no name falls
      // through to its number.
      for (const auto& m : game::EnumMembers<T>::Items)
        if (m.Value == v) return Json(std::string(m.Name));
    }
    return Json(static_cast<std::int64_t>(v));
  } else if constexpr (std::is_integral_v<T>) {
    // Unsigned values keep an unsigned type, since a large 64-bit one would turn negative in the
    // signed type.
    if constexpr (std::is_signed_v<T>) return Json(static_cast<std::int64_t>(v));
    else return Json(static_cast<std::uint64_t>(v));
  } else if constexpr (std::is_same_v<T, std::string>) {
    return Json(v);
  } else if constexpr (kIsVector<T>) {
    Json out = Json::array();
    // The cast fixes the element type, so Write is not deduced on a proxy where iteration yields
    // one, as vector<bool> may.
    for (const auto& item : v) out.push_back(Write(static_cast<const typename T::value_type&>(item)));
    return out;
  } else if constexpr (kIsMap<T>) {
    Json out = Json::object();
    for (const auto& [k, item] : v) {
      Json key = Write(k);
      // A text key is used bare, because dump() would put quotes around it.
      out[key.is_string() ? key.get<std::string>() : key.dump()] = Write(item);
    }
    return out;
  } else if constexpr (Record<T>) {
    Json out = Json::object();
    WriteArchive a{out};
    const_cast<T&>(v).Reflect(a);  // this archive only reads
    return out;
  } else {
    static_assert(sizeof(T) == 0, "type has no source shape");
  }
}

}  // namespace source_detail

// Fills `out` from a parsed source; throws SourceError naming the bad value.
template <class T>
void ReadSource(const Json& j, T& out) {
  source_detail::Read(j, out, "", 0);
}

// The readable JSON of a record (enumerations by name).
template <class T>
Json WriteSource(const T& v) {
  return source_detail::Write(v);
}

}  // namespace configtool
