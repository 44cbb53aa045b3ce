/*
 * Gives test records a shape that can be walked and compared by value. Each record names its type
 * and library and passes its members, by stream name and by reference, to whatever archive calls
 * Reflect. The two Build functions fill such records with edge values, and the defaulted
 * comparisons then tell whether a decoded record is equal. A changed value must change on the Mono
 * side too.
 */
#pragma once
// C++ mirrors of the Mono peer's test records (nrbf/Common.cs, nrbf/Defs.cs)
// and the exact values its Build functions make (nrbf/Program.cs).
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/formats/Nrbf.h"

namespace nrbftest {

// The values are sparse and one is negative, so mixing up an enumerator's position with its value
// shows: BIG is fourth in the list but holds 1000.
enum class Kind : std::int32_t { NONE = 0, A = 1, B = 2, BIG = 1000, NEG = -5 };

struct IntPair {
  static constexpr std::string_view TypeName = "NrbfTest.Common.IntPair";
  static constexpr std::string_view LibraryName = "NrbfTestCommon";
  std::int32_t I1 = 0;
  std::int32_t I2 = 0;
  template <class A>
  void Reflect(A& a) {
    a.Field("I1", I1);
    a.Field("I2", I2);
  }
  bool operator==(const IntPair&) const = default;
};

// The generic base: it is no class of its own in a stream, its members are
// inherited by the derived record.
template <class T>
struct EntryTable {
  // An empty optional stands for a null entry, which keeps its place in the list.
  std::vector<std::optional<T>> Data;
  template <class A>
  void Reflect(A& a) {
    a.Field("Data", Data);
  }
  bool operator==(const EntryTable&) const = default;
};

struct Item {
  static constexpr std::string_view TypeName = "NrbfTest.Defs.Item";
  static constexpr std::string_view LibraryName = "NrbfTestDefs";
  std::string UID;
  // Qualified because the member hides the enum's name inside this struct; the same holds for
  // Kinds below.
  nrbftest::Kind Kind = nrbftest::Kind::NONE;
  float Weight = 0;
  bool bFlag = false;
  std::vector<std::optional<std::string>> Tags;
  // Optional around the whole list, so a null list and an empty one compare as different.
  std::optional<std::vector<std::int32_t>> Counts;
  std::vector<float> Values;
  std::vector<nrbftest::Kind> Kinds;
  std::optional<IntPair> Range;
  template <class A>
  void Reflect(A& a) {
    // The one member passed through Property instead of Field; the archive has to offer both
    // calls.
    a.Property("UID", UID);
    a.Field("Kind", Kind);
    a.Field("Weight", Weight);
    a.Field("bFlag", bFlag);
    a.Field("Tags", Tags);
    a.Field("Counts", Counts);
    a.Field("Values", Values);
    a.Field("Kinds", Kinds);
    a.Field("Range", Range);
  }
  bool operator==(const Item&) const = default;
};

struct ItemTable : EntryTable<Item> {
  static constexpr std::string_view TypeName = "NrbfTest.Defs.ItemTable";
  static constexpr std::string_view LibraryName = "NrbfTestDefs";
  std::map<nrbftest::Kind, std::vector<Item>> Table;
  std::string Name;
  std::vector<std::optional<IntPair>> Pairs;
  template <class A>
  void Reflect(A& a) {
    // Inherited members go first, under the derived record's own type name.
    EntryTable<Item>::Reflect(a);
    a.Field("Table", Table);
    a.Field("Name", Name);
    a.Field("Pairs", Pairs);
  }
  // Compares the EntryTable base as well, so a difference in Data makes two tables unequal.
  bool operator==(const ItemTable&) const = default;
};

struct AllPrimitives {
  static constexpr std::string_view TypeName = "NrbfTest.Defs.AllPrimitives";
  static constexpr std::string_view LibraryName = "NrbfTestDefs";
  bool Bool = false;
  std::uint8_t U8 = 0;
  std::int8_t I8 = 0;
  char16_t Ch = 0;
  std::int16_t I16 = 0;
  std::uint16_t U16 = 0;
  std::int32_t I32 = 0;
  std::uint32_t U32 = 0;
  std::int64_t I64 = 0;
  std::uint64_t U64 = 0;
  float F32 = 0;
  double F64 = 0;
  engine::nrbf::NetDecimal Dec;
  engine::nrbf::NetDateTime When;
  engine::nrbf::NetTimeSpan Span;
  std::string Text;
  std::optional<std::string> Nothing;
  template <class A>
  void Reflect(A& a) {
    a.Field("Bool", Bool);
    a.Field("U8", U8);
    a.Field("I8", I8);
    a.Field("Ch", Ch);
    a.Field("I16", I16);
    a.Field("U16", U16);
    a.Field("I32", I32);
    a.Field("U32", U32);
    a.Field("I64", I64);
    a.Field("U64", U64);
    a.Field("F32", F32);
    a.Field("F64", F64);
    a.Field("Dec", Dec);
    a.Field("When", When);
    a.Field("Span", Span);
    a.Field("Text", Text);
    a.Field("Nothing", Nothing);
  }
  bool operator==(const AllPrimitives&) const = default;
};

// The values of Program.cs BuildTable.
inline ItemTable BuildTable() {
  ItemTable t;
  t.Name = "Table \u00fc \u65e5\u672c \U0001F600";
  const std::string shared = "shared-id";
  const Kind kinds[] = {Kind::NONE, Kind::A, Kind::B, Kind::BIG, Kind::NEG};
  for (int i = 0; i < 12; ++i) {
    Item it;
    it.UID = "item" + std::to_string(i);
    // In UTF-8 this is 202 bytes for 201 characters, so a length counted in characters comes out
    // wrong. It needs a two-byte length prefix, and the 20000 bytes of item 6 need three.
    if (i == 5) it.UID = std::string(200, 'x') + "\u00e9";
    if (i == 6) it.UID = std::string(20000, 'y');
    it.Kind = kinds[i % 5];
    // Steps of a quarter are exact in a float, so plain equality is enough: item 0 gives -1, item
    // 4 gives 0, item 11 gives 1.75.
    it.Weight = i * 0.25f - 1.0f;
    it.bFlag = i % 2 == 0;
    // Holds a string repeated in every item, one of its own, a null and an empty string; the last
    // two must not be confused.
    it.Tags = {shared, "t" + std::to_string(i), std::nullopt, ""};
    if (i % 3 != 0)
      it.Counts = std::vector<std::int32_t>{i, -i, std::numeric_limits<std::int32_t>::max(),
                                            std::numeric_limits<std::int32_t>::min()};
    if (i == 1)
      it.Values = {1.5f, std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(), -0.0f};
    // Starts with NEG and BIG in every item and ends with the item's own kind, so item 2 gives
    // NEG, BIG, B.
    it.Kinds = {Kind::NEG, Kind::BIG, kinds[i % 5]};
    // Items 1, 5 and 9 keep a null Range; item 2 gets {2, 20}.
    if (i % 4 != 1) it.Range = IntPair{i, i * 10};
    t.Data.push_back(it);
  }
  t.Data.push_back(std::nullopt);
  // Entry 13 equals entry 0 and follows the null at 12, making 14 entries. Pushing an element of
  // the same vector is allowed even when it reallocates.
  t.Data.push_back(t.Data[0]);
  t.Pairs = {IntPair{1, 2}, std::nullopt,
             IntPair{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}};
  return t;
}

// The values of Program.cs BuildPrimitives.
inline AllPrimitives BuildPrimitives() {
  AllPrimitives p;
  p.Bool = true;
  p.U8 = 255;
  p.I8 = -128;
  // One UTF-16 unit but three bytes in UTF-8, so a reader that takes one byte per character fails
  // here.
  p.Ch = u'\u20ac';
  p.I16 = std::numeric_limits<std::int16_t>::min();
  p.U16 = std::numeric_limits<std::uint16_t>::max();
  p.I32 = std::numeric_limits<std::int32_t>::min();
  p.U32 = std::numeric_limits<std::uint32_t>::max();
  p.I64 = std::numeric_limits<std::int64_t>::min();
  p.U64 = std::numeric_limits<std::uint64_t>::max();
  p.F32 = -1.25f;
  // Has no exact binary form, so equality holds only if the same nearest double comes back.
  p.F64 = 0.1;
  p.Dec.Text = "12345.6789";
  // The kind sits in the two bits above the 62 tick bits, so Raw compares time and kind together.
  p.When.Raw = 638448111100000000LL | (1LL << 62);  // 2024-02-29 13:45:10, kind Utc
  // Ticks are 100 ns, so this is minus 90.5 seconds: negative and with a fraction.
  p.Span.Ticks = -905000000;
  p.Text = "line1\nline2 \"q\" \u2713";
  return p;
}

}  // namespace nrbftest

// An enum cannot carry TypeName and LibraryName members as the records do, so its names are given
// here, outside the namespace and with the type qualified.
NET_ENUM(nrbftest::Kind, "NrbfTest.Defs.Kind", "NrbfTestDefs");
