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
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/formats/NrbfTypes.h"

namespace engine::nrbf {

namespace detail {

[[noreturn]] void BindFail(const std::string& message);
// Throws unless the node is a class record of that name and library.
void CheckClass(const Node& node, std::string_view name, std::string_view library);
// A List`1 record's item array and its count (checked against the array),
// from its _items and _size members (either may be missing).
const Node& ListItems(const Value* items, const Value* count, std::size_t& size);
// The index of a member of that name in the class (else of one inherited as
// "Base+name"); -1 when absent. The same rule as Node::Member.
std::int32_t MemberIndex(const ClassInfo& ci, std::string_view name);

// One address per C++ shape, to key the layouts below.
template <class T>
inline constexpr char kShapeTag = 0;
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
      else if (v.Kind == ValueKind::Object && v.Obj->Kind == NodeKind::String) out.assign(v.Obj->Text);
      else BindFail("expected a string, found " + std::string(Describe(v)));
    } else if constexpr (kIsEnum<T>) {
      using U = std::underlying_type_t<T>;
      const Value* raw = &v;
      if (v.Kind == ValueKind::Object) {
        const Layout& l = LayoutFor<T>(*v.Obj, NetName<T>::Name, NetName<T>::Library,
                                       [](Layout& l, const ClassInfo& ci) { l.Add(ci, "value__", nullptr); });
        raw = l.Slots[0] >= 0 ? &v.Obj->Items[l.Slots[0]] : nullptr;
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
        const Layout& l = LayoutFor<T>(*v.Obj, kName, "mscorlib", [](Layout& l, const ClassInfo& ci) {
          l.Add(ci, "_items", nullptr);
          l.Add(ci, "_size", nullptr);
        });
        const auto& m = v.Obj->Items;
        items = &ListItems(l.Slots[0] >= 0 ? &m[l.Slots[0]] : nullptr, l.Slots[1] >= 0 ? &m[l.Slots[1]] : nullptr, size);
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
      const Layout& l = LayoutFor<T>(*v.Obj, NetName<T>::Name, NetName<T>::Library, [&out](Layout& l, const ClassInfo& ci) {
        Collector c{l, ci};
        out.Reflect(c);
      });
      Guard g(*this, v.Obj);
      Archive a{*this, *v.Obj, depth, l};
      out.Reflect(a);
    } else {
      static_assert(sizeof(T) == 0, "type has no MS-NRBF shape");
    }
  }

 private:
  // Where a record's members sit in one class's member list, found once per
  // class and C++ shape (every object of a class shares its metadata).
  struct Layout {
    std::vector<std::int32_t> Slots;  // member index, -1 when the class lacks it
    std::vector<const char*> Keys;    // the C++ name each slot was found for
    void Add(const ClassInfo& ci, std::string_view member, const char* key) {
      Slots.push_back(MemberIndex(ci, member));
      Keys.push_back(key);
    }
  };
  struct LayoutKey {
    const ClassInfo* Class;
    const void* Shape;
    bool operator==(const LayoutKey&) const = default;
  };
  struct LayoutHash {
    std::size_t operator()(const LayoutKey& k) const {
      return std::hash<const void*>()(k.Class) * 31 + std::hash<const void*>()(k.Shape);
    }
  };

  static std::string BackingField(std::string_view name) { return "<" + std::string(name) + ">k__BackingField"; }

  // The layout of the node's class for T; checks the class the first time.
  template <class T, class MakeSlots>
  const Layout& LayoutFor(const Node& node, std::string_view name, std::string_view library, MakeSlots&& make) {
    if (node.Kind != NodeKind::Class) CheckClass(node, name, library);  // refuses it
    LayoutKey key{node.Class, &kShapeTag<T>};
    auto it = Layouts_.find(key);
    if (it != Layouts_.end()) return it->second;
    CheckClass(node, name, library);
    Layout l;
    make(l, *node.Class);
    return Layouts_.emplace(key, std::move(l)).first->second;
  }

  struct Collector {
    Layout& L;
    const ClassInfo& Ci;
    template <class V>
    void Field(std::string_view name, V&) {
      L.Add(Ci, name, name.data());
    }
    template <class V>
    void Property(std::string_view name, V&) {
      L.Add(Ci, BackingField(name), name.data());
    }
    template <class... G>
    void ReadOnly(std::string_view, G&&...) {}
  };

  struct Archive {
    Binder& B;
    const Node& N;
    int Depth;
    const Layout& L;
    std::size_t Next = 0;
    // The slot found for the i-th field before; a search by name when the
    // record's description visits its fields differently this time.
    bool Known(std::size_t i, std::string_view name) const { return i < L.Keys.size() && L.Keys[i] == name.data(); }
    template <class V>
    void Field(std::string_view name, V& v) {
      std::size_t i = Next++;
      std::int32_t s = Known(i, name) ? L.Slots[i] : MemberIndex(*N.Class, name);
      if (s >= 0) B.Bind(N.Items[s], v, Depth + 1);
    }
    template <class V>
    void Property(std::string_view name, V& v) {
      std::size_t i = Next++;
      std::int32_t s = Known(i, name) ? L.Slots[i] : MemberIndex(*N.Class, BackingField(name));
      if (s >= 0) B.Bind(N.Items[s], v, Depth + 1);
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
      out.Text.assign(G_.Texts.at(v.U));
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
  std::unordered_map<LayoutKey, Layout, LayoutHash> Layouts_;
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
