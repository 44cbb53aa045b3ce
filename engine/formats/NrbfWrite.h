#pragma once
// Writing C++ records as MS-NRBF, laid out as the Mono formatter lays out the
// matching C# classes: the root class record first, primitives and strings
// inline, enumeration values as inline records with negative ids, nested
// records and lists as references to objects written afterwards in the order
// they were met. Metadata is written once per class and reused through
// ClassWithId; equal strings are written once and shared by reference.
// Included by Nrbf.h; use Write() from there.
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/formats/NrbfTypes.h"

namespace engine::nrbf {

namespace detail {

// The byte-level part of the writer.
class Emitter {
 public:
  Emitter();
  std::vector<std::uint8_t> Finish();

  std::int32_t NewId() { return NextId_++; }
  std::int32_t NewValueId() { return NextValueId_--; }
  // The id of a library, writing its BinaryLibrary record the first time.
  std::int32_t LibraryId(const std::string& fullName);
  // The object id whose record carried that class's metadata, 0 when none yet.
  std::int32_t Metadata(const std::string& key) const;
  void RememberMetadata(const std::string& key, std::int32_t id) { Metadata_.emplace(key, id); }

  void U8(std::uint8_t b) { Out_.push_back(b); }
  void I32(std::int32_t v) { Raw(&v, 4); }
  void Raw(const void* p, std::size_t n) {
    auto* b = static_cast<const std::uint8_t*>(p);
    Out_.insert(Out_.end(), b, b + n);
  }
  void LengthPrefixed(std::string_view s);
  void Primitive(std::uint8_t code, const void* value);  // raw value bytes of the C++ scalar
  void DecimalText(const std::string& text);
  void StringValue(std::string_view s);  // BinaryObjectString, or a reference to an equal one
  void Null() { U8(10); }
  void NullRun(std::size_t n);
  void Reference(std::int32_t id) {
    U8(9);
    I32(id);
  }
  // Member type infos: the type bytes, then their additional infos.
  void MemberTypes(const std::vector<TypeInfo>& types);
  void ItemTypeInfo(const TypeInfo& type);

  std::deque<std::function<void()>> Pending;  // objects met but not written yet

 private:
  // The additional info that follows a binary type byte (none for most types).
  void AdditionalTypeInfo(const TypeInfo& type);

  std::vector<std::uint8_t> Out_;
  std::int32_t NextId_ = 1;
  std::int32_t NextValueId_ = -1;
  std::unordered_map<std::string, std::int32_t> Libraries_;
  std::unordered_map<std::string, std::int32_t> Metadata_;
  std::unordered_map<std::string, std::int32_t> Strings_;
};

[[noreturn]] void WriteFail(const std::string& message);

template <class T>
TypeInfo MemberTypeOf() {
  TypeInfo t;
  if constexpr (kIsPrimitive<T>) {
    t.Type = BinaryType::Primitive;
    t.Primitive = static_cast<PrimitiveType>(PrimitiveCode<T>());
  } else if constexpr (std::is_same_v<T, std::string>) {
    t.Type = BinaryType::String;
  } else if constexpr (kIsOptional<T> || kIsShared<T>) {
    static_assert(!kIsPrimitive<HeldType<T>>, "an optional scalar has no MS-NRBF shape");
    return MemberTypeOf<HeldType<T>>();
  } else if constexpr (kIsVector<T>) {
    t.Type = BinaryType::SystemClass;
    t.ClassName = FullName<T>();
  } else {  // enumerations, records, maps
    t.Type = BinaryType::Class;
    t.ClassName = FullName<T>();
    t.Library = LibraryOf<T>();
  }
  return t;
}

// The declared type of a list's "_items" array.
template <class E>
TypeInfo ItemsTypeOf() {
  TypeInfo t;
  if constexpr (kIsPrimitive<E>) {
    t.Type = BinaryType::PrimitiveArray;
    t.Primitive = static_cast<PrimitiveType>(PrimitiveCode<E>());
  } else if constexpr (std::is_same_v<E, std::string>) {
    t.Type = BinaryType::StringArray;
  } else {
    t = MemberTypeOf<E>();
    t.ClassName += "[]";
  }
  return t;
}

template <class T>
bool IsNullValue(const T& v) {
  if constexpr (kIsOptional<T>) return !v.has_value();
  else if constexpr (kIsShared<T>) return v == nullptr;
  else return false;
}

class Writer {
 public:
  explicit Writer(Emitter& e) : E_(e) {}

  // A value in member or item position (after its declared type).
  template <class T>
  void Inline(const T& v) {
    if constexpr (kIsPrimitive<T>) {
      if constexpr (std::is_same_v<T, NetDecimal>) E_.DecimalText(v.Text);
      else if constexpr (std::is_same_v<T, NetDateTime>) E_.Primitive(13, &v.Raw);
      else if constexpr (std::is_same_v<T, NetTimeSpan>) E_.Primitive(12, &v.Ticks);
      else if constexpr (std::is_same_v<T, bool>) {
        std::uint8_t b = v ? 1 : 0;
        E_.Primitive(1, &b);
      } else E_.Primitive(PrimitiveCode<T>(), &v);
    } else if constexpr (std::is_same_v<T, std::string>) {
      E_.StringValue(v);
    } else if constexpr (kIsOptional<T> || kIsShared<T>) {
      if (IsNullValue(v)) E_.Null();
      else Inline(*v);
    } else if constexpr (kIsEnum<T>) {
      using U = std::underlying_type_t<T>;
      static const std::string key = FullName<T>();
      std::int32_t meta = E_.Metadata(key);
      std::int32_t id = E_.NewValueId();
      if (meta != 0) {
        E_.U8(1);
        E_.I32(id);
        E_.I32(meta);
      } else {
        std::int32_t lib = E_.LibraryId(LibraryOf<T>());
        E_.U8(5);
        E_.I32(id);
        E_.LengthPrefixed(key);
        E_.I32(1);
        E_.LengthPrefixed("value__");
        E_.U8(0);
        E_.U8(PrimitiveCode<U>());
        E_.I32(lib);
        E_.RememberMetadata(key, id);
      }
      U u = static_cast<U>(v);
      E_.Primitive(PrimitiveCode<U>(), &u);
    } else if constexpr (kIsMap<T>) {
      if (!v.empty()) WriteFail("dictionaries are not supported: " + FullName<T>());
      E_.Null();
    } else if constexpr (kIsRecord<T> || kIsVector<T>) {
      std::int32_t id = E_.NewId();
      E_.Reference(id);
      const T* p = &v;
      E_.Pending.push_back([this, id, p] { Object(id, *p); });
    } else {
      static_assert(sizeof(T) == 0, "type has no MS-NRBF shape");
    }
  }

  // A record or list written as an object of its own.
  template <class T>
  void Object(std::int32_t id, const T& v) {
    if constexpr (kIsVector<T>) {
      List(id, v);
    } else {
      static_assert(kIsRecord<T>, "only records and lists are objects");
      static const std::string name = FullName<T>();
      const std::string& key = name;
      std::int32_t meta = E_.Metadata(key);
      T& mv = const_cast<T&>(v);  // Reflect is shared with the readers; this archive only reads
      if (meta != 0) {
        E_.U8(1);
        E_.I32(id);
        E_.I32(meta);
      } else {
        MetaArchive m;
        mv.Reflect(m);
        std::int32_t lib = E_.LibraryId(LibraryOf<T>());
        for (const TypeInfo& t : m.Types)
          if (t.Type == BinaryType::Class) E_.LibraryId(t.Library);
        E_.U8(5);
        E_.I32(id);
        E_.LengthPrefixed(name);
        E_.I32(static_cast<std::int32_t>(m.Names.size()));
        for (const auto& n : m.Names) E_.LengthPrefixed(n);
        E_.MemberTypes(m.Types);
        E_.I32(lib);
        E_.RememberMetadata(key, id);
      }
      ValueArchive a{*this};
      mv.Reflect(a);
    }
  }

 private:
  struct MetaArchive {
    std::vector<std::string> Names;
    std::vector<TypeInfo> Types;
    template <class V>
    void Field(std::string_view name, V&) {
      Names.emplace_back(name);
      Types.push_back(MemberTypeOf<V>());
    }
    template <class V>
    void Property(std::string_view name, V&) {
      Names.push_back("<" + std::string(name) + ">k__BackingField");
      Types.push_back(MemberTypeOf<V>());
    }
    template <class... G>
    void ReadOnly(std::string_view, G&&...) {}
  };

  struct ValueArchive {
    Writer& W;
    template <class V>
    void Field(std::string_view, V& v) {
      W.Inline(v);
    }
    template <class V>
    void Property(std::string_view, V& v) {
      W.Inline(v);
    }
    template <class... G>
    void ReadOnly(std::string_view, G&&...) {}
  };

  template <class V>
  void List(std::int32_t id, const V& v) {
    using E = typename V::value_type;
    static const std::string key = FullName<V>();
    std::int32_t meta = E_.Metadata(key);
    if (meta != 0) {
      E_.U8(1);
      E_.I32(id);
      E_.I32(meta);
    } else {
      TypeInfo items = ItemsTypeOf<E>();
      if (items.Type == BinaryType::Class) E_.LibraryId(items.Library);
      E_.U8(4);
      E_.I32(id);
      E_.LengthPrefixed(key);
      E_.I32(3);
      E_.LengthPrefixed("_items");
      E_.LengthPrefixed("_size");
      E_.LengthPrefixed("_version");
      TypeInfo i32;
      i32.Type = BinaryType::Primitive;
      i32.Primitive = PrimitiveType::Int32;
      E_.MemberTypes({items, i32, i32});
      E_.RememberMetadata(key, id);
    }
    if (v.size() > 0x7FFFFFFFu) WriteFail("list is too long");
    std::int32_t arrayId = E_.NewId();
    E_.Reference(arrayId);
    std::int32_t size = static_cast<std::int32_t>(v.size());
    E_.I32(size);
    E_.I32(size);  // _version: any value; the count of changes in .NET
    const V* p = &v;
    E_.Pending.push_back([this, arrayId, p] { Array(arrayId, *p); });
  }

  template <class V>
  void Array(std::int32_t id, const V& v) {
    using E = typename V::value_type;
    std::int32_t length = static_cast<std::int32_t>(v.size());
    if constexpr (kIsPrimitive<E>) {
      E_.U8(15);
      E_.I32(id);
      E_.I32(length);
      E_.U8(PrimitiveCode<E>());
      for (const E& item : v) Inline(item);
      return;
    } else {
      if constexpr (std::is_same_v<E, std::string>) {
        E_.U8(17);
        E_.I32(id);
        E_.I32(length);
      } else {
        E_.U8(7);
        E_.I32(id);
        E_.U8(0);  // single-dimensional
        E_.I32(1);
        E_.I32(length);
        static const TypeInfo kItem = MemberTypeOf<E>();
        E_.ItemTypeInfo(kItem);
      }
      std::size_t nulls = 0;
      for (const E& item : v) {
        if (IsNullValue(item)) {
          ++nulls;
          continue;
        }
        if (nulls) E_.NullRun(nulls);
        nulls = 0;
        Inline(item);
      }
      if (nulls) E_.NullRun(nulls);
    }
  }

  Emitter& E_;
};

std::vector<std::uint8_t> WriteStream(const std::function<void(Writer&, std::int32_t)>& root);

}  // namespace detail

// The stream of one record (or list) as root. False with a message in `error`
// when a value cannot be written (a non-empty map, a string that is not
// UTF-8, a Char that is a lone surrogate).
template <class T>
bool Write(const T& root, std::vector<std::uint8_t>& out, std::string* error = nullptr) {
  static_assert(kIsRecord<T> || kIsVector<T>, "the root of a stream is a record or a list");
  try {
    out = detail::WriteStream([&root](detail::Writer& w, std::int32_t id) { w.Object(id, root); });
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
  }
  out.clear();
  return false;
}

}  // namespace engine::nrbf
