#pragma once
// Reading and writing a component's editor-set fields as JSON.
//
// A component type lists its fields once in a `Reflect` member template
// (see engine/core/Component.h); the same walk reads a scene file and writes
// a live object for `Instantiate`, so load and copy cannot drift.
//
// Value shapes in JSON:
//   bool, integers, float/double  JSON booleans and numbers
//   std::string, TemplateRef      strings
//   enumerations                  numbers, or names when EnumFieldNames<E> is specialised
//   Vec2 / Vec3                   [x, y] / [x, y, z] (or {"x":..,"y":..,"z":..})
//   Color                         [r, g, b] / [r, g, b, a] (0..1) or "#rrggbb" / "#rrggbbaa"
//   RectF                         [x, y, w, h]
//   std::vector<V>                arrays
//   records with a Reflect member objects
//   Handle<GameObject>            {"Ref": id} of an object in the same file (null for none)
//   Handle<SomeComponent>         {"Ref": id} of that component, or of an object (its first
//                                 component of the type)
// Bad data logs an error naming the field and keeps the field's default;
// unknown fields log an error and are skipped.
#include <array>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/TemplateRef.h"

namespace engine {

// Specialise to read and write an enumeration by name:
//   template <> struct EnumFieldNames<Team> {
//     static std::optional<Team> Parse(std::string_view s);
//     static std::string_view Name(Team t);
//   };
template <class E>
struct EnumFieldNames;

// For an enumeration whose values run 0..N-1: its value by name, and its
// name (empty for a value past the table), to implement EnumFieldNames with.
template <class E, std::size_t N>
std::optional<E> ParseEnumName(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == name) return static_cast<E>(i);
  return std::nullopt;
}
template <class E, std::size_t N>
std::string_view EnumNameOf(const std::array<std::string_view, N>& names, E value) {
  const auto i = static_cast<std::size_t>(value);
  return i < N ? names[i] : std::string_view{};
}

// Resolves and writes references to objects of the file being read or written.
class FieldContext {
 public:
  virtual ~FieldContext() = default;
  // The object or component a {"Ref": id} / {"Live": instanceId} names, or nullptr.
  virtual Object* Resolve(const nlohmann::json& ref) = 0;
  // The JSON reference for `target` (null for none).
  virtual nlohmann::json Reference(const Object* target) = 0;
};

// For data that names no scene objects (built-in tables): nothing resolves.
class NoReferences final : public FieldContext {
 public:
  Object* Resolve(const nlohmann::json&) override { return nullptr; }
  nlohmann::json Reference(const Object*) override { return nullptr; }
};

template <class V, class Enable = void>
struct FieldCodec;

class FieldArchive {
 public:
  // Reading takes the "Fields" object; writing fills it.
  FieldArchive(bool bReading, nlohmann::json& fields, FieldContext& context, std::string_view typeName,
               const Object* logContext)
      : bReading_(bReading), Json_(fields), Context_(context), TypeName_(typeName), LogContext_(logContext) {}

  bool IsReading() const { return bReading_; }
  FieldContext& Context() { return Context_; }

  template <class V>
  void Field(std::string_view name, V& value) {
    if (!bReading_) {
      Json_[std::string(name)] = FieldCodec<V>::Write(value, Context_);
      return;
    }
    Seen_.insert(std::string(name));
    if (!Json_.is_object()) return;
    auto it = Json_.find(name);
    if (it == Json_.end()) return;
    V parsed = value;
    if (FieldCodec<V>::Read(*it, parsed, Context_))
      value = std::move(parsed);
    else
      BadField(name);
  }
  // Reflect.h compatibility: properties are plain fields here; computed ones are skipped.
  template <class V>
  void Property(std::string_view name, V& value) {
    Field(name, value);
  }
  template <class G>
  void ReadOnly(std::string_view, G&&) {}

  // Logs every field of the file that the type does not declare.
  void ReportUnknownFields() const;

 private:
  void BadField(std::string_view name) const;

  bool bReading_;
  nlohmann::json& Json_;
  FieldContext& Context_;
  std::string TypeName_;
  const Object* LogContext_;
  std::unordered_set<std::string> Seen_;
};

template <class T>
concept HasReflect = requires(T& t, FieldArchive& a) { t.Reflect(a); };

// ---- codecs ----------------------------------------------------------------

template <>
struct FieldCodec<bool> {
  static bool Read(const nlohmann::json& j, bool& v, FieldContext&) {
    if (!j.is_boolean()) return false;
    v = j.get<bool>();
    return true;
  }
  static nlohmann::json Write(const bool& v, FieldContext&) { return v; }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
  static bool Read(const nlohmann::json& j, V& v, FieldContext&) {
    if (j.is_number_integer()) {
      if constexpr (std::is_signed_v<V>) {
        // Past INT64_MAX the number is stored unsigned: read as int64 it would wrap negative.
        if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<V>::max()))
          return false;
        auto x = j.get<int64_t>();
        if (x < static_cast<int64_t>(std::numeric_limits<V>::min()) ||
            x > static_cast<int64_t>(std::numeric_limits<V>::max()))
          return false;
        v = static_cast<V>(x);
      } else {
        if (j.is_number_unsigned() || j.get<int64_t>() >= 0) {
          auto x = j.get<uint64_t>();
          if (x > static_cast<uint64_t>(std::numeric_limits<V>::max())) return false;
          v = static_cast<V>(x);
        } else {
          return false;
        }
      }
      return true;
    }
    return false;
  }
  static nlohmann::json Write(const V& v, FieldContext&) { return v; }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_floating_point_v<V>>> {
  static bool Read(const nlohmann::json& j, V& v, FieldContext&) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    // A double past the float range has no float value (the conversion is undefined).
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<V>::max())) return false;
    v = static_cast<V>(d);
    return true;
  }
  static nlohmann::json Write(const V& v, FieldContext&) { return v; }
};

template <>
struct FieldCodec<std::string> {
  static bool Read(const nlohmann::json& j, std::string& v, FieldContext&) {
    if (!j.is_string()) return false;
    v = j.get<std::string>();
    return true;
  }
  static nlohmann::json Write(const std::string& v, FieldContext&) { return v; }
};

template <>
struct FieldCodec<TemplateRef> {
  static bool Read(const nlohmann::json& j, TemplateRef& v, FieldContext&) {
    if (j.is_null()) {
      v.Name.clear();
      return true;
    }
    if (!j.is_string()) return false;
    v.Name = j.get<std::string>();
    return true;
  }
  static nlohmann::json Write(const TemplateRef& v, FieldContext&) { return v.Name; }
};

template <class E>
concept NamedEnum = requires(std::string_view s, E e) {
  { EnumFieldNames<E>::Parse(s) } -> std::same_as<std::optional<E>>;
  { EnumFieldNames<E>::Name(e) };
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  using U = std::underlying_type_t<E>;
  static bool Read(const nlohmann::json& j, E& v, FieldContext& c) {
    if constexpr (NamedEnum<E>) {
      if (j.is_string()) {
        auto e = EnumFieldNames<E>::Parse(j.get<std::string>());
        if (!e) return false;
        v = *e;
        return true;
      }
    }
    U u{};
    if (!FieldCodec<U>::Read(j, u, c)) return false;
    v = static_cast<E>(u);
    return true;
  }
  static nlohmann::json Write(const E& v, FieldContext&) {
    if constexpr (NamedEnum<E>)
      return std::string(EnumFieldNames<E>::Name(v));
    else
      return static_cast<U>(v);
  }
};

namespace detail {
// Reads n floats from [a, b, ...] or {"x":..} style objects (keys in `names`).
bool ReadFloats(const nlohmann::json& j, float* out, int minCount, int maxCount, const char* const* names);
}  // namespace detail

template <>
struct FieldCodec<Vec2> {
  static bool Read(const nlohmann::json& j, Vec2& v, FieldContext&) {
    static const char* const names[] = {"x", "y"};
    float f[2] = {v.x, v.y};
    if (!detail::ReadFloats(j, f, 2, 2, names)) return false;
    v = {f[0], f[1]};
    return true;
  }
  static nlohmann::json Write(const Vec2& v, FieldContext&) { return nlohmann::json::array({v.x, v.y}); }
};

template <>
struct FieldCodec<Vec3> {
  static bool Read(const nlohmann::json& j, Vec3& v, FieldContext&) {
    static const char* const names[] = {"x", "y", "z"};
    float f[3] = {v.x, v.y, 0.0f};
    if (!detail::ReadFloats(j, f, 2, 3, names)) return false;
    v = {f[0], f[1], f[2]};
    return true;
  }
  static nlohmann::json Write(const Vec3& v, FieldContext&) { return nlohmann::json::array({v.x, v.y, v.z}); }
};

template <>
struct FieldCodec<RectF> {
  static bool Read(const nlohmann::json& j, RectF& v, FieldContext&) {
    static const char* const names[] = {"x", "y", "w", "h"};
    float f[4] = {};
    if (!detail::ReadFloats(j, f, 4, 4, names)) return false;
    v = {f[0], f[1], f[2], f[3]};
    return true;
  }
  static nlohmann::json Write(const RectF& v, FieldContext&) { return nlohmann::json::array({v.x, v.y, v.w, v.h}); }
};

template <>
struct FieldCodec<Color> {
  static bool Read(const nlohmann::json& j, Color& v, FieldContext&);
  static nlohmann::json Write(const Color& v, FieldContext&) { return nlohmann::json::array({v.r, v.g, v.b, v.a}); }
};

template <class V>
struct FieldCodec<std::vector<V>> {
  static bool Read(const nlohmann::json& j, std::vector<V>& v, FieldContext& c) {
    if (!j.is_array()) return false;
    std::vector<V> out;
    out.reserve(j.size());
    for (const auto& e : j) {
      V x{};
      if (!FieldCodec<V>::Read(e, x, c)) return false;
      out.push_back(std::move(x));
    }
    v = std::move(out);
    return true;
  }
  static nlohmann::json Write(const std::vector<V>& v, FieldContext& c) {
    auto a = nlohmann::json::array();
    for (const auto& e : v) a.push_back(FieldCodec<V>::Write(e, c));
    return a;
  }
};

template <class T>
struct FieldCodec<Handle<T>> {
  static bool Read(const nlohmann::json& j, Handle<T>& v, FieldContext& c) {
    if (j.is_null()) {
      v = nullptr;
      return true;
    }
    Object* o = c.Resolve(j);
    if (!o) return false;
    T* t = nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
      t = dynamic_cast<GameObject*>(o);
      if (!t)
        if (auto* comp = dynamic_cast<Component*>(o)) t = &comp->GetGameObject();
    } else {
      t = dynamic_cast<T*>(o);
      if (!t)
        if (auto* go = dynamic_cast<GameObject*>(o)) t = go->GetComponent<T>();
    }
    if (!t) return false;
    v = Handle<T>(t);
    return true;
  }
  static nlohmann::json Write(const Handle<T>& v, FieldContext& c) {
    T* t = v.Get();
    if (!t) return nullptr;
    if constexpr (std::is_base_of_v<Object, T>)
      return c.Reference(t);
    else
      return c.Reference(dynamic_cast<const Object*>(t));
  }
};

// Nested records (plain structs with a Reflect member).
template <class V>
struct FieldCodec<V, std::enable_if_t<HasReflect<V> && !std::is_base_of_v<Object, V>>> {
  static bool Read(const nlohmann::json& j, V& v, FieldContext& c) {
    if (!j.is_object()) return false;
    nlohmann::json copy = j;
    FieldArchive a(true, copy, c, "record", nullptr);
    v.Reflect(a);
    a.ReportUnknownFields();
    return true;
  }
  static nlohmann::json Write(const V& v, FieldContext& c) {
    nlohmann::json out = nlohmann::json::object();
    FieldArchive a(false, out, c, "record", nullptr);
    const_cast<V&>(v).Reflect(a);
    return out;
  }
};

}  // namespace engine
