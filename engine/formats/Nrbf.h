#pragma once
// MS-NRBF: the binary formatter's record stream, read and written.
//
// Two layers. Parse() turns bytes into a small object graph (class records
// with their name, library and named member values; arrays; strings;
// primitives) with every reference resolved. Bind<T>() and Read<T>() then fill
// a C++ record from that graph through its Reflect description, matching
// classes by full name and library and members by name, never by position.
// Write<T>() walks the same description and produces the stream the .NET
// (Mono) formatter writes for the matching C# classes.
//
// Format notes, as the reader and writer speak it:
// - A stream is a header record (root id, header id, version 1.0), then
//   records up to MessageEnd. Objects are classes, strings and arrays, each
//   with an id; class members and array items are either inline records or
//   MemberReference records naming an object that may come later (forward
//   references are resolved once MessageEnd is read).
// - Class records carry their metadata (name, member names, member types)
//   the first time; ClassWithId reuses the metadata of an earlier object.
//   Member values of a primitive member type are raw bytes without a record
//   header; every other member value is a record.
// - Strings are 7-bit length-prefixed UTF-8 (at most five length bytes).
//   Char is one UTF-8 encoded UTF-16 unit, Decimal is its invariant text,
//   DateTime and TimeSpan are 64-bit ticks.
// - Library names carry version, culture and public key token; they are
//   ignored when a class is matched, and written as "Version=0.0.0.0,
//   Culture=neutral, PublicKeyToken=null" for the game's own libraries.
// - std::vector<T> is System.Collections.Generic.List`1 with "_items" (an
//   array, possibly longer than the list), "_size" and "_version"; only the
//   first _size items count. An enumeration value is a nested record of the
//   enumeration's class with the one Int32 member "value__" (Mono writes it
//   inline with a negative id); a plain Int32 is accepted too.
// - Automatic properties are stored as "<Name>k__BackingField". Members
//   inherited from a base class keep their plain name (Mono); the "Base+Name"
//   spelling of the desktop runtime is accepted on read.
// - std::map is written as a null SortedDictionary`2 when empty; the configs
//   only ever hold null there. A non-empty map is refused on write and a
//   non-null dictionary is refused on read.
//
// Hardening: every length and count is checked against the bytes left before
// anything is allocated, and all arrays and class members of one stream share
// an element budget proportional to its size (null runs cannot inflate it).
// Inline nesting and binding depth are bounded; duplicate ids, references to
// unknown ids, unknown record types, bad UTF-8, trailing bytes, multi-
// dimensional arrays and remoting records are refused. Binding refuses any
// class that is not the one the C++ type expects and any reference cycle.
// All failures are reported as an error text; nothing here throws to callers.
//
// Use:
//   A record declares TypeName / LibraryName and Reflect (engine/formats/
//   Reflect.h); an enumeration gets NET_ENUM. Member shapes: bool, the fixed-
//   width integers, float, double, char16_t (Char), NetDecimal, NetDateTime,
//   NetTimeSpan, std::string (null reads as ""), enumerations, records,
//   std::vector (List`1), std::optional / std::shared_ptr (null kept apart
//   from a default), std::map (null only, see above).
//     std::vector<std::uint8_t> bytes; std::string error;
//     if (!nrbf::Write(config, bytes, &error)) ...
//     std::optional<GunConfig> c = nrbf::Read<GunConfig>(bytes, &error);
//   Without knowing the type: Parse(), then RootClassName() to pick a binder
//   (a table keyed by engine::NetName<T>::Name whose entries call Bind<T>),
//   or ToJson() for a generic tree.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/formats/NrbfArena.h"

namespace engine::nrbf {

enum class PrimitiveType : std::uint8_t {
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

enum class BinaryType : std::uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

// The declared type of a member or of array items.
struct TypeInfo {
  BinaryType Type = BinaryType::Object;
  PrimitiveType Primitive = PrimitiveType::Null;  // Primitive, PrimitiveArray
  std::string ClassName;                          // SystemClass, Class
  std::string Library;                            // Class
};

// The same for array items, with names in the graph's own blocks.
struct TypeView {
  BinaryType Type = BinaryType::Object;
  PrimitiveType Primitive = PrimitiveType::Null;
  std::string_view ClassName;
  std::string_view Library;
};

struct Node;

// One member value or array item.
enum class ValueKind : std::uint8_t { Null, Primitive, Object };
enum class NodeKind : std::uint8_t { Class, String, Array };

// Sixteen bytes: a stream holds several of these per object.
struct Value {
  ValueKind Kind = ValueKind::Null;
  PrimitiveType Type = PrimitiveType::Null;
  std::int32_t RefId = 0;  // Object: the id it names (resolved into Obj)
  union {
    std::int64_t I;   // Boolean, SByte, Int16/32/64, Char (UTF-16 unit), TimeSpan, DateTime (raw 64 bits)
    std::uint64_t U;  // Byte, UInt16/32/64; Decimal: index into Graph::Texts
    double D;         // Double, Single
    const Node* Obj;  // Object, once resolved (null before); read only for that kind
  };

  Value() : Obj(nullptr) {}
  bool IsNull() const { return Kind == ValueKind::Null; }
};

struct ClassInfo {
  std::int32_t Id = 0;  // the object whose record carried this metadata
  std::string Name;
  std::string Library;  // empty for system classes (mscorlib)
  bool bSystem = false;
  std::vector<std::string> MemberNames;
  std::vector<TypeInfo> MemberTypes;  // empty for ClassWithMembers / SystemClassWithMembers
};

// Texts, items and item types live in the graph's own blocks, as long as the graph.
struct Node {
  NodeKind Kind = NodeKind::Class;
  std::int32_t Id = 0;
  const ClassInfo* Class = nullptr;  // Class
  std::string_view Text;             // String
  const TypeView* ItemType = nullptr;  // Array
  std::span<const Value> Items;      // Class: member values in member order; Array: items

  // The member of that exact name, else one inherited as "Base+name"; nullptr when absent.
  const Value* Member(std::string_view name) const;
};

// Nodes point into each other: a graph moves but does not copy.
struct Graph {
  Graph() = default;
  Graph(Graph&&) = default;
  Graph& operator=(Graph&&) = default;
  Graph(const Graph&) = delete;
  Graph& operator=(const Graph&) = delete;

  std::deque<ClassInfo> Classes;
  Pool<Node> Nodes;
  std::vector<std::string_view> Texts;  // Decimal values
  const Node* Root = nullptr;

  // What the views and runs above point into.
  Slab<char> Chars;
  Slab<Value> Values;
  Pool<TypeView> ItemTypes;
};

// Thrown inside the reader and writer; the functions below catch it.
struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Limits {
  int MaxDepth = 64;  // inline record nesting while parsing; object nesting while binding
};

// Parses a whole stream. False with a message in `error` on any fault.
bool Parse(std::span<const std::uint8_t> bytes, Graph& out, std::string* error = nullptr, const Limits& limits = {});

// The full class name of the root object ("" when it is not a class record).
std::string_view RootClassName(const Graph& graph);

// The library name without version, culture and key token ("VelkarTypeDefs").
std::string_view ShortLibraryName(std::string_view library);

// Removes ", Version=…", ", Culture=…" and ", PublicKeyToken=…" parts anywhere
// in an assembly-qualified or generic type name.
std::string StripAssemblyDetails(std::string_view name);

// A generic tree by member names: class records become objects (backing
// fields under their property name, inherited members under their plain name),
// lists and arrays become arrays (lists keep their first _size items),
// enumeration records become their integer, strings, numbers and booleans stay
// themselves, Char and Decimal become text, DateTime and TimeSpan their ticks.
// With `bTypeNames` every class object also gets a "$type" member.
// False with a message in `error` on a reference cycle or too deep nesting.
bool ToJson(const Graph& graph, nlohmann::json& out, std::string* error = nullptr, bool bTypeNames = false,
            const Limits& limits = {});

// The Decimal text of a value of that type.
inline std::string_view DecimalText(const Graph& graph, const Value& v) { return graph.Texts.at(v.U); }

}  // namespace engine::nrbf

#include "engine/formats/NrbfBind.h"
#include "engine/formats/NrbfWrite.h"

namespace engine::nrbf {

// Parses and binds in one step. nullopt with a message in `error` on any fault,
// including a root record of another class than T.
template <class T>
std::optional<T> Read(std::span<const std::uint8_t> bytes, std::string* error = nullptr, const Limits& limits = {}) {
  Graph graph;
  if (!Parse(bytes, graph, error, limits)) return std::nullopt;
  T out{};
  if (!Bind(graph, out, error, limits)) return std::nullopt;
  return out;
}

}  // namespace engine::nrbf
