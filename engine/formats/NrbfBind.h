#pragma once
// Binding a parsed graph to C++ records through their Reflect description.
// Included by Nrbf.h; use Bind() and Read() from there.
//
// Classes match by full name and library (version, culture and key token
// ignored); members match by name. A member missing from the stream keeps
// the record's default; a member the record does not describe is skipped.
// A null reads as the default value, an empty string or list, or an absent
// optional / shared_ptr.
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/formats/NrbfTypes.h"

namespace engine::nrbf {

namespace detail {

[[noreturn]] void BindFail(const std::string& message);
// Throws unless the node is a class record of that name and library.
void CheckClass(const Node& node, std::string_view name, std::string_view library);
// A List`1 record of that full name: its item array and its count (checked against the array).
const Node& ListItems(const Node& list, std::string_view fullName, std::size_t& size);
std::int64_t IntegerOf(const Value& v, std::int64_t lo, std::int64_t hi);
std::uint64_t UnsignedOf(const Value& v, std::uint64_t hi);
std::string_view Describe(const Value& v);

class Binder {
 public:
  Binder(const Graph& graph, const Limits& limits);

  template <class T>
  void Bind(const Value& v, T& out, int depth) {
    if (depth > Limits_.MaxDepth) BindFail("objects are nested too deeply");
    if (Budget_ == 0) BindFail("the object graph expands too much");
    --Budget_;
    if constexpr (kIsPrimitive<T>) BindPrimitive(v, out);
    else if constexpr (std::is_same_v<T, std::string>) {
      if (v.IsNull()) out.clear();
      else if (v.Kind == ValueKind::Object && v.Obj->Kind == NodeKind::String) out = v.Obj->Text;
      else BindFail("expected a string, found " + std::string(Describe(v)));
    } else if constexpr (kIsEnum<T>) {
      using U = std::underlying_type_t<T>;
      const Value* raw = &v;
      if (v.Kind == ValueKind::Object) {
        CheckClass(*v.Obj, NetName<T>::Name, NetName<T>::Library);
        raw = v.Obj->Member("value__");
        if (!raw) BindFail("enumeration record " + std::string(NetName<T>::Name) + " has no value__");
      }
      if (raw->Kind != ValueKind::Primitive) BindFail("expected an enumeration value, found " + std::string(Describe(*raw)));
      U u{};
      BindPrimitive(*raw, u);
      out = static_cast<T>(u);
    } else if constexpr (kIsOptional<T>) {
      if (v.IsNull()) out.reset();
      else Bind(v, out.emplace(), depth + 1);
    } else if constexpr (kIsShared<T>) {
      if (v.IsNull()) out.reset();
      else {
        auto p = std::make_shared<typename T::element_type>();
        Bind(v, *p, depth + 1);
        out = std::move(p);
      }
    } else if constexpr (kIsVector<T>) {
      out.clear();
      if (v.IsNull()) return;
      if (v.Kind != ValueKind::Object) BindFail("expected a list, found " + std::string(Describe(v)));
      Guard g(*this, v.Obj);
      const Node* items = v.Obj;
      std::size_t size = 0;
      if (v.Obj->Kind == NodeKind::Class) {
        static const std::string kName = FullName<T>();
        items = &ListItems(*v.Obj, kName, size);
      } else if (v.Obj->Kind == NodeKind::Array) {
        size = v.Obj->Items.size();
      } else {
        BindFail("expected a list, found a string");
      }
      std::optional<Guard> gi;
      if (items != v.Obj) gi.emplace(*this, items);
      out.reserve(size);
      for (std::size_t i = 0; i < size; ++i) {
        typename T::value_type item{};
        Bind(items->Items[i], item, depth + 1);
        out.push_back(std::move(item));
      }
    } else if constexpr (kIsMap<T>) {
      out.clear();
      if (!v.IsNull()) BindFail("dictionaries are not supported: " + FullName<T>());
    } else if constexpr (kIsRecord<T>) {
      if (v.IsNull()) {
        out = T{};
        return;
      }
      if (v.Kind != ValueKind::Object) BindFail("expected a " + FullName<T>() + " record, found " + std::string(Describe(v)));
      CheckClass(*v.Obj, NetName<T>::Name, NetName<T>::Library);
      Guard g(*this, v.Obj);
      Archive a{*this, *v.Obj, depth};
      out.Reflect(a);
    } else {
      static_assert(sizeof(T) == 0, "type has no MS-NRBF shape");
    }
  }

 private:
  struct Archive {
    Binder& B;
    const Node& N;
    int Depth;
    template <class V>
    void Field(std::string_view name, V& v) {
      if (const Value* m = N.Member(name)) B.Bind(*m, v, Depth + 1);
    }
    template <class V>
    void Property(std::string_view name, V& v) {
      std::string key = "<" + std::string(name) + ">k__BackingField";
      if (const Value* m = N.Member(key)) B.Bind(*m, v, Depth + 1);
    }
    template <class... G>
    void ReadOnly(std::string_view, G&&...) {}
  };

  // Marks a node as being bound: meeting it again below itself is a cycle.
  struct Guard {
    Binder& B;
    Guard(Binder& b, const Node* n) : B(b) { B.Enter(n); }
    ~Guard() { B.Path_.pop_back(); }
  };
  void Enter(const Node* n);

  template <class T>
  void BindPrimitive(const Value& v, T& out) {
    if (v.Kind != ValueKind::Primitive) BindFail("expected a number, found " + std::string(Describe(v)));
    constexpr auto code = static_cast<PrimitiveType>(PrimitiveCode<T>());
    if constexpr (std::is_same_v<T, bool>) {
      if (v.Type != PrimitiveType::Boolean) BindFail("expected a Boolean, found " + std::string(Describe(v)));
      out = v.I != 0;
    } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
      if (v.Type != PrimitiveType::Single && v.Type != PrimitiveType::Double)
        BindFail("expected a floating-point number, found " + std::string(Describe(v)));
      if constexpr (std::is_same_v<T, float>) {
        // A Double past the Single range has no float value (the conversion is undefined).
        if (std::isfinite(v.D) && std::fabs(v.D) > static_cast<double>(std::numeric_limits<float>::max()))
          BindFail("floating-point value out of range for a Single");
      }
      out = static_cast<T>(v.D);
    } else if constexpr (std::is_same_v<T, char16_t>) {
      if (v.Type != PrimitiveType::Char) BindFail("expected a Char, found " + std::string(Describe(v)));
      out = static_cast<char16_t>(v.I);
    } else if constexpr (std::is_same_v<T, NetDecimal>) {
      if (v.Type != PrimitiveType::Decimal) BindFail("expected a Decimal, found " + std::string(Describe(v)));
      out.Text = G_.Texts.at(v.U);
    } else if constexpr (std::is_same_v<T, NetDateTime>) {
      if (v.Type != code) BindFail("expected a DateTime, found " + std::string(Describe(v)));
      out.Raw = v.I;
    } else if constexpr (std::is_same_v<T, NetTimeSpan>) {
      if (v.Type != code) BindFail("expected a TimeSpan, found " + std::string(Describe(v)));
      out.Ticks = v.I;
    } else if constexpr (std::is_signed_v<T>) {
      out = static_cast<T>(IntegerOf(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    } else {
      out = static_cast<T>(UnsignedOf(v, std::numeric_limits<T>::max()));
    }
  }

  const Graph& G_;
  const Limits& Limits_;
  std::size_t Budget_ = 0;
  std::vector<const Node*> Path_;
};

}  // namespace detail

// Fills `out` from the graph's root. False with a message in `error` when the
// root or any nested value does not match T's description.
template <class T>
bool Bind(const Graph& graph, T& out, std::string* error = nullptr, const Limits& limits = {}) {
  try {
    if (!graph.Root) detail::BindFail("the graph has no root");
    detail::Binder b(graph, limits);
    Value root;
    root.Kind = ValueKind::Object;
    root.Obj = graph.Root;
    b.Bind(root, out, 0);
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
  }
  return false;
}

}  // namespace engine::nrbf
