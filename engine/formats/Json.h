#pragma once
// JSON bindings over nlohmann-json, walking the records' Reflect description
// (engine/formats/Reflect.h). Two bindings, because the game uses two:
//
//   engine::Json         "the full JSON library with default settings":
//                        public fields and properties (Field, Property), and
//                        computed ones (ReadOnly) written but ignored on read;
//                        absent values (empty optional / shared_ptr) as null;
//                        dictionaries as objects; enumerations as numbers;
//                        dates as ISO 8601 texts. Used for the user profile,
//                        server answers, the built-in JSON resources and the
//                        store's JSON values.
//   engine::JsonUtility  "the engine's field-only JSON": Field members only
//                        (no properties, no computed ones); no nulls: an
//                        absent record is written as its default value;
//                        dictionaries and dates are not serialised at all; the
//                        top level must be a record. Used for the engine's
//                        own JSON texts (e.g. the store's visit counts).
//
// Reading, both bindings: members match by name (the full binding falls back
// to a case-insensitive match, as the library it stands in for does);
// missing members keep the record's defaults; unknown members are ignored; a
// null reads as the default value, an empty text or list, or an absent
// optional / shared_ptr; lists and dictionaries are replaced, not appended
// to. An empty or all-blank text reads as null.
// The full binding also reads an enumeration from its member name when the
// enumeration's namespace offers EnumFromName(text, value).
// The full binding refuses a value of the wrong shape (a text where a number
// belongs, 3.5 or 3000000000 for an int); the field-only binding skips such a
// member and keeps its default, as the engine does.
//
// Nothing here throws or crashes on bad input: FromJson gives no value and,
// through `error`, the reason. FromJson of the text null gives no value and an
// empty `error`.
//
// The engine's JSON writes an absent record as a default one down to ten
// levels, then as null, so a record that can hold itself still ends.
//
// Writing is compact; floats use the shortest text that reads back as the
// same float (0.1f is written 0.1); invalid UTF-8 in a text is replaced, not
// fatal.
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

#include "engine/formats/DateTime.h"
#include "engine/formats/Reflect.h"

namespace engine {

using JsonValue = nlohmann::ordered_json;

enum class JsonBinding { Full, FieldsOnly };

namespace jsondetail {

struct BindError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using engine::IsMap;
using engine::IsOptional;
using engine::IsShared;
using engine::IsVector;

template <class T> inline constexpr bool kIsVector = IsVector<T>::value;
template <class T> inline constexpr bool kIsMap = IsMap<T>::value;
template <class T> inline constexpr bool kIsOptional = IsOptional<T>::value;
template <class T> inline constexpr bool kIsShared = IsShared<T>::value;
template <class T> inline constexpr bool kIsInteger = std::is_integral_v<T> && !std::is_same_v<T, bool>;
template <class T>
concept Record = requires(T& t) { T::TypeName; };

[[noreturn]] void Fail(const std::string& message);
std::string Describe(const JsonValue& j);
// A float as the double whose shortest text is the float's shortest text.
double FloatAsDouble(float f);
// Parses text; empty or blank text gives null. Throws BindError with the parser's message.
JsonValue Parse(std::string_view text);
std::string Dump(const JsonValue& j, bool bIndented);
std::int64_t ReadSigned(const JsonValue& j, std::int64_t lo, std::int64_t hi, bool bLenient);
std::uint64_t ReadUnsigned(const JsonValue& j, std::uint64_t hi, bool bLenient);
double ReadDouble(const JsonValue& j, bool bLenient);
// A number beyond the float range is refused rather than made infinite.
float ReadFloat(const JsonValue& j, bool bLenient);
std::string ReadString(const JsonValue& j, bool bLenient);
bool ReadBool(const JsonValue& j);
DateTime ReadDate(const JsonValue& j);
// The member of that name: exact match first, then (when asked) ignoring ASCII case.
const JsonValue* FindMember(const JsonValue& obj, std::string_view name, bool bIgnoreCase);

template <class T> struct Held { using type = typename T::value_type; };
template <class T> struct Held<std::shared_ptr<T>> { using type = T; };
template <class T> using HeldOf = typename Held<T>::type;

// Whether the binding serialises a value of this shape at all.
template <JsonBinding B, class T>
constexpr bool Serialised() {
  if constexpr (B == JsonBinding::FieldsOnly) {
    if constexpr (kIsMap<T> || std::is_same_v<T, DateTime>) return false;
    else if constexpr (kIsOptional<T>) return Serialised<B, typename T::value_type>();
    else if constexpr (kIsShared<T>) return Serialised<B, typename T::element_type>();
    else return true;
  } else {
    return true;
  }
}

template <class K>
std::string KeyText(const K& k) {
  if constexpr (std::is_same_v<K, std::string>) return k;
  else if constexpr (std::is_enum_v<K>) return std::to_string(static_cast<std::int64_t>(k));
  else if constexpr (kIsInteger<K>) return std::to_string(k);
  else static_assert(sizeof(K) == 0, "dictionary key has no JSON text");
}

template <JsonBinding B, class T>
void Write(const T& v, JsonValue& out, int depth = 0);

// The engine's JSON writes an absent record as a default one, but only this
// deep: a record that can hold itself would otherwise never end. Deeper, an
// absent record is written as null (which reads back as absent).
inline constexpr int kMaxDefaultDepth = 10;

template <JsonBinding B>
struct WriteArchive {
  JsonValue& Obj;
  int Depth;
  template <class V>
  void Field(std::string_view name, V& v) {
    if constexpr (Serialised<B, V>()) Write<B>(v, Obj[std::string(name)], Depth + 1);
  }
  template <class V>
  void Property(std::string_view name, V& v) {
    if constexpr (B == JsonBinding::Full) Write<B>(v, Obj[std::string(name)], Depth + 1);
  }
  template <class G>
  void ReadOnly(std::string_view name, G&& getter) {
    if constexpr (B == JsonBinding::Full) {
      const auto value = getter();
      Write<B>(value, Obj[std::string(name)], Depth + 1);
    }
  }
};

template <JsonBinding B, class T>
void Write(const T& v, JsonValue& out, int depth) {
  if constexpr (std::is_same_v<T, bool>) out = v;
  else if constexpr (std::is_same_v<T, float>) out = FloatAsDouble(v);
  else if constexpr (std::is_floating_point_v<T>) out = static_cast<double>(v);
  else if constexpr (std::is_enum_v<T>) out = static_cast<std::int64_t>(v);
  else if constexpr (kIsInteger<T> && std::is_signed_v<T>) out = static_cast<std::int64_t>(v);
  else if constexpr (kIsInteger<T>) out = static_cast<std::uint64_t>(v);
  else if constexpr (std::is_same_v<T, std::string>) out = v;
  else if constexpr (std::is_same_v<T, DateTime>) out = v.FormatIso8601();
  else if constexpr (kIsOptional<T> || kIsShared<T>) {
    if (v) Write<B>(*v, out, depth + 1);
    else if constexpr (B == JsonBinding::Full) out = nullptr;
    else if (depth >= kMaxDefaultDepth) out = nullptr;
    else Write<B>(HeldOf<T>{}, out, depth + 1);  // the engine's JSON has no null
  } else if constexpr (kIsVector<T>) {
    out = JsonValue::array();
    for (const auto& item : v) {
      JsonValue j;
      Write<B>(static_cast<const typename T::value_type&>(item), j, depth + 1);
      out.push_back(std::move(j));
    }
  } else if constexpr (kIsMap<T>) {
    out = JsonValue::object();
    for (const auto& [k, item] : v) Write<B>(item, out[KeyText(k)], depth + 1);
  } else if constexpr (Record<T>) {
    out = JsonValue::object();
    WriteArchive<B> a{out, depth};
    const_cast<T&>(v).Reflect(a);  // Reflect only reads through this archive
  } else {
    static_assert(sizeof(T) == 0, "type has no JSON shape");
  }
}

template <JsonBinding B, class T>
void Read(const JsonValue& j, T& out, int depth);

inline constexpr int kMaxDepth = 200;

template <JsonBinding B>
struct ReadArchive {
  const JsonValue& Obj;
  int Depth;
  template <class V>
  void Member(std::string_view name, V& v) {
    const JsonValue* m = FindMember(Obj, name, B == JsonBinding::Full);
    if (!m) return;
    if constexpr (B == JsonBinding::Full) {
      try {
        Read<B>(*m, v, Depth + 1);
      } catch (const BindError& e) {
        Fail(std::string(name) + ": " + e.what());
      }
    } else {
      // The engine's reader keeps the default of a member it cannot read.
      V tmp{};
      try {
        Read<B>(*m, tmp, Depth + 1);
        v = std::move(tmp);
      } catch (const BindError&) {
      }
    }
  }
  template <class V>
  void Field(std::string_view name, V& v) {
    if constexpr (Serialised<B, V>()) Member(name, v);
  }
  template <class V>
  void Property(std::string_view name, V& v) {
    if constexpr (B == JsonBinding::Full) Member(name, v);
  }
  template <class... G>
  void ReadOnly(std::string_view, G&&...) {}
};

template <class K>
K KeyFromText(const std::string& text) {
  if constexpr (std::is_same_v<K, std::string>) return text;
  else {
    JsonValue j = text;
    if constexpr (std::is_enum_v<K>) {
      using U = std::underlying_type_t<K>;
      return static_cast<K>(ReadSigned(j, std::numeric_limits<U>::min(), std::numeric_limits<U>::max(), true));
    } else if constexpr (std::is_signed_v<K>) {
      return static_cast<K>(ReadSigned(j, std::numeric_limits<K>::min(), std::numeric_limits<K>::max(), true));
    } else {
      return static_cast<K>(ReadUnsigned(j, std::numeric_limits<K>::max(), true));
    }
  }
}

template <JsonBinding B, class T>
void Read(const JsonValue& j, T& out, int depth) {
  constexpr bool bLenient = B == JsonBinding::Full;  // the full library converts texts to numbers
  if (depth > kMaxDepth) Fail("values are nested too deeply");
  if constexpr (kIsOptional<T>) {
    if (j.is_null()) out.reset();
    else Read<B>(j, out.emplace(), depth + 1);
  } else if constexpr (kIsShared<T>) {
    if (j.is_null()) out.reset();
    else {
      auto p = std::make_shared<typename T::element_type>();
      Read<B>(j, *p, depth + 1);
      out = std::move(p);
    }
  } else if (j.is_null()) {
    out = T{};
  } else if constexpr (std::is_same_v<T, bool>) {
    out = ReadBool(j);
  } else if constexpr (std::is_same_v<T, float>) {
    out = ReadFloat(j, bLenient);
  } else if constexpr (std::is_floating_point_v<T>) {
    out = static_cast<T>(ReadDouble(j, bLenient));
  } else if constexpr (std::is_enum_v<T>) {
    using U = std::underlying_type_t<T>;
    // A member name, when the enumeration's own namespace can name its
    // members (found by argument-dependent look-up, e.g. game::EnumFromName).
    if constexpr (B == JsonBinding::Full && requires(T& e) { EnumFromName(std::string_view{}, e); }) {
      if (j.is_string() && EnumFromName(std::string_view(j.get_ref<const std::string&>()), out)) return;
    }
    if constexpr (std::is_signed_v<U>)
      out = static_cast<T>(ReadSigned(j, std::numeric_limits<U>::min(), std::numeric_limits<U>::max(), bLenient));
    else
      out = static_cast<T>(ReadUnsigned(j, std::numeric_limits<U>::max(), bLenient));
  } else if constexpr (kIsInteger<T> && std::is_signed_v<T>) {
    out = static_cast<T>(ReadSigned(j, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), bLenient));
  } else if constexpr (kIsInteger<T>) {
    out = static_cast<T>(ReadUnsigned(j, std::numeric_limits<T>::max(), bLenient));
  } else if constexpr (std::is_same_v<T, std::string>) {
    out = ReadString(j, bLenient);
  } else if constexpr (std::is_same_v<T, DateTime>) {
    out = ReadDate(j);
  } else if constexpr (kIsVector<T>) {
    if (!j.is_array()) Fail("expected an array, found " + Describe(j));
    T items;
    items.reserve(j.size());
    for (const auto& e : j) {
      typename T::value_type item{};
      Read<B>(e, item, depth + 1);
      items.push_back(std::move(item));
    }
    out = std::move(items);
  } else if constexpr (kIsMap<T>) {
    if (!j.is_object()) Fail("expected an object, found " + Describe(j));
    T items;
    for (auto it = j.begin(); it != j.end(); ++it) {
      typename T::mapped_type item{};
      Read<B>(it.value(), item, depth + 1);
      items.insert_or_assign(KeyFromText<typename T::key_type>(it.key()), std::move(item));
    }
    out = std::move(items);
  } else if constexpr (Record<T>) {
    if (!j.is_object()) Fail("expected an object, found " + Describe(j));
    ReadArchive<B> a{j, depth};
    out.Reflect(a);
  } else {
    static_assert(sizeof(T) == 0, "type has no JSON shape");
  }
}

template <JsonBinding B, class T>
bool ReadText(std::string_view text, T& out, bool& bNull, std::string* error) {
  bNull = false;
  try {
    JsonValue j = Parse(text);
    if (j.is_null()) {
      bNull = true;
      if (error) error->clear();
      return false;
    }
    if constexpr (B == JsonBinding::FieldsOnly) {
      if (!j.is_object()) Fail("the engine's JSON reads only objects, found " + Describe(j));
    }
    Read<B>(j, out, 0);
    return true;
  } catch (const BindError& e) {
    if (error) *error = e.what();
  } catch (const std::exception& e) {  // allocation failures and the like
    if (error) *error = e.what();
  }
  return false;
}

}  // namespace jsondetail

// The full binding ("the full JSON library with default settings").
namespace Json {

template <class T>
JsonValue ToTree(const T& value) {
  JsonValue j;
  jsondetail::Write<JsonBinding::Full>(value, j);
  return j;
}

template <class T>
std::string ToJson(const T& value, bool bIndented = false) {
  return jsondetail::Dump(ToTree(value), bIndented);
}

// A new T read from text; none on an error (reason in `error`) or for null.
template <class T>
std::optional<T> FromJson(std::string_view text, std::string* error = nullptr) {
  T out{};
  bool bNull = false;
  if (!jsondetail::ReadText<JsonBinding::Full>(text, out, bNull, error)) return std::nullopt;
  return out;
}

// Reads text over an existing value: members the text lacks stay as they are.
// False on an error; a null text changes nothing and gives true.
template <class T>
bool PopulateObject(std::string_view text, T& target, std::string* error = nullptr) {
  T copy = target;
  bool bNull = false;
  if (!jsondetail::ReadText<JsonBinding::Full>(text, copy, bNull, error)) return bNull;
  target = std::move(copy);
  return true;
}

template <class T>
bool FromTree(const JsonValue& j, T& out, std::string* error = nullptr) {
  try {
    T copy{};
    jsondetail::Read<JsonBinding::Full>(j, copy, 0);
    out = std::move(copy);
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
  }
  return false;
}

}  // namespace Json

// The engine's field-only binding.
namespace JsonUtility {

template <jsondetail::Record T>
std::string ToJson(const T& value, bool bPrettyPrint = false) {
  JsonValue j;
  jsondetail::Write<JsonBinding::FieldsOnly>(value, j);
  return jsondetail::Dump(j, bPrettyPrint);
}

template <jsondetail::Record T>
std::optional<T> FromJson(std::string_view text, std::string* error = nullptr) {
  T out{};
  bool bNull = false;
  if (!jsondetail::ReadText<JsonBinding::FieldsOnly>(text, out, bNull, error)) return std::nullopt;
  return out;
}

// Reads text over an existing record: members the text lacks stay as they are.
template <jsondetail::Record T>
bool FromJsonOverwrite(std::string_view text, T& target, std::string* error = nullptr) {
  T copy = target;
  bool bNull = false;
  if (!jsondetail::ReadText<JsonBinding::FieldsOnly>(text, copy, bNull, error)) return bNull;
  target = std::move(copy);
  return true;
}

}  // namespace JsonUtility

}  // namespace engine
