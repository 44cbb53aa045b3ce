// The MS-NRBF reader and writer on their own: round trips, the generic JSON
// view, binding rules and the refusal of malformed or hostile streams.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/formats/Nrbf.h"
#include "tests/engine/formats/NrbfTestBytes.h"
#include "tests/engine/formats/NrbfTestRecords.h"

namespace nrbf = engine::nrbf;
using nrbftest::Bytes;

namespace {

// Uses EXPECT because gtest's fatal ASSERT works only in functions that return void; after a
// failed write the test goes on with whatever is in out.
template <class T>
std::vector<std::uint8_t> Encode(const T& v) {
  std::vector<std::uint8_t> out;
  std::string error;
  EXPECT_TRUE(nrbf::Write(v, out, &error)) << error;
  return out;
}

// Parses and, when parsing works, binds to T; returns the error text ("" when both worked).
template <class T>
std::string Failure(const std::vector<std::uint8_t>& bytes) {
  std::string error;
  if (nrbf::Read<T>(bytes, &error)) return "";
  EXPECT_FALSE(error.empty());
  // The "?" keeps a failure without text apart from success, which is the empty string.
  return error.empty() ? "?" : error;
}

// Cuts the table to three items with a null in the middle, small enough for the truncation test to
// parse every prefix of it.
nrbftest::ItemTable SmallTable() {
  nrbftest::ItemTable t = nrbftest::BuildTable();
  t.Data.resize(3);
  t.Data[1].reset();
  t.Data[2]->UID = "third";
  return t;
}

// The defaults 7 and 42 differ from the values the test streams carry, so a member that was not
// bound can be told from one that was.
struct Rec {
  static constexpr std::string_view TypeName = "T.Rec";
  static constexpr std::string_view LibraryName = "Lib";
  std::int32_t I1 = 7, I2 = 7, Missing = 42;
  nrbftest::Kind K = nrbftest::Kind::NONE;
  template <class A>
  void Reflect(A& a) {
    a.Field("I1", I1);
    a.Field("I2", I2);
    a.Field("Missing", Missing);
    a.Field("K", K);
  }
};

// Its one float member receives a Double from the stream, to test narrowing.
struct FloatRec {
  static constexpr std::string_view TypeName = "T.F";
  static constexpr std::string_view LibraryName = "Lib";
  float F = 0;
  template <class A>
  void Reflect(A& a) {
    a.Field("F", F);
  }
};

// Holds a node of its own type, so it can form a chain in memory and, from a handmade stream, a
// cycle.
struct ChainNode {
  static constexpr std::string_view TypeName = "T.Node";
  static constexpr std::string_view LibraryName = "L";
  std::shared_ptr<ChainNode> Next;
  template <class A>
  void Reflect(A& a) {
    a.Field("Next", Next);
  }
};

}  // namespace

TEST(Nrbf, RoundTripKeepsEveryValue) {
  auto table = nrbftest::BuildTable();
  auto back = nrbf::Read<nrbftest::ItemTable>(Encode(table));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, table);
  // Equality treats -0.0 and 0.0 as the same, so the comparison above cannot notice a lost sign;
  // signbit can.
  EXPECT_TRUE(std::signbit(back->Data[1]->Values[3]));

  auto prims = nrbftest::BuildPrimitives();
  auto pback = nrbf::Read<nrbftest::AllPrimitives>(Encode(prims));
  ASSERT_TRUE(pback);
  EXPECT_EQ(*pback, prims);

  // A list as the root, and empty lists and records.
  std::vector<nrbftest::IntPair> pairs{{1, 2}, {3, 4}};
  auto lback = nrbf::Read<std::vector<nrbftest::IntPair>>(Encode(pairs));
  ASSERT_TRUE(lback);
  EXPECT_EQ(*lback, pairs);
  // Shared and optional holders: a linked chain and a list with null entries.
  ChainNode chain;
  chain.Next = std::make_shared<ChainNode>();
  chain.Next->Next = std::make_shared<ChainNode>();
  auto cback = nrbf::Read<ChainNode>(Encode(chain));
  ASSERT_TRUE(cback && cback->Next && cback->Next->Next);
  EXPECT_FALSE(cback->Next->Next->Next);
  // 300 entries with only the ends filled leave 298 nulls in a row, more than a null run with a
  // one-byte count can express.
  std::vector<std::shared_ptr<nrbftest::IntPair>> holes(300);
  holes[0] = std::make_shared<nrbftest::IntPair>(nrbftest::IntPair{5, 6});
  // Both ends hold the same object, so the writer meets it twice; the check after reading compares
  // its value, not its identity.
  holes[299] = holes[0];
  auto hback = nrbf::Read<std::vector<std::shared_ptr<nrbftest::IntPair>>>(Encode(holes));
  ASSERT_TRUE(hback);
  ASSERT_EQ(hback->size(), 300u);
  EXPECT_EQ(*(*hback)[299], (nrbftest::IntPair{5, 6}));
  EXPECT_FALSE((*hback)[1]);
  EXPECT_FALSE((*hback)[298]);

  nrbftest::ItemTable empty;
  auto eback = nrbf::Read<nrbftest::ItemTable>(Encode(empty));
  ASSERT_TRUE(eback);
  EXPECT_EQ(*eback, empty);
}

TEST(Nrbf, WriterSharesMetadataAndStrings) {
  auto bytes = Encode(nrbftest::BuildTable());
  nrbf::Graph g;
  ASSERT_TRUE(nrbf::Parse(bytes, g));
  EXPECT_EQ(nrbf::RootClassName(g), "NrbfTest.Defs.ItemTable");
  // BuildTable has many items and repeats one text, yet the stream should describe the Item class
  // once and hold "shared-id" in one String node; later uses refer back to them.
  int itemMeta = 0, sharedText = 0;
  for (const auto& c : g.Classes) itemMeta += c.Name == "NrbfTest.Defs.Item";
  for (const auto& n : g.Nodes) sharedText += n.Kind == nrbf::NodeKind::String && n.Text == "shared-id";
  EXPECT_EQ(itemMeta, 1);
  EXPECT_EQ(sharedText, 1);
  const nrbf::Node& root = *g.Root;
  EXPECT_EQ(root.Class->MemberNames.front(), "Data");  // the inherited member keeps its plain name
  // The name Table stays in the metadata although its value is written as null, as the JSON view
  // test shows.
  EXPECT_NE(std::find(g.Classes.front().MemberNames.begin(), g.Classes.front().MemberNames.end(), "Table"),
            g.Classes.front().MemberNames.end());
}

TEST(Nrbf, JsonViewByMemberNames) {
  nrbf::Graph g;
  ASSERT_TRUE(nrbf::Parse(Encode(SmallTable()), g));
  nlohmann::json j;
  std::string error;
  // The final true asks for the "$type" entry with the class name; the calls without it get the
  // members alone.
  ASSERT_TRUE(nrbf::ToJson(g, j, &error, true)) << error;
  EXPECT_EQ(j["$type"], "NrbfTest.Defs.ItemTable");
  ASSERT_EQ(j["Data"].size(), 3u);
  EXPECT_EQ(j["Data"][0]["UID"], "item0");
  EXPECT_TRUE(j["Data"][1].is_null());
  EXPECT_EQ(j["Data"][2]["UID"], "third");
  // Enumerations come out as numbers, even negative ones. In Tags below, a null string and an
  // empty one stay distinct.
  EXPECT_EQ(j["Data"][0]["Kinds"], nlohmann::json::parse("[-5, 1000, 0]"));
  EXPECT_EQ(j["Data"][0]["Tags"], nlohmann::json::parse(R"(["shared-id", "t0", null, ""])"));
  EXPECT_TRUE(j["Data"][0]["Counts"].is_null());
  EXPECT_EQ(j["Data"][0]["Range"]["I2"], 0);
  EXPECT_TRUE(j["Table"].is_null());
  EXPECT_EQ(j["Pairs"][2]["I1"], std::numeric_limits<std::int32_t>::min());

  nrbf::Graph pg;
  ASSERT_TRUE(nrbf::Parse(Encode(nrbftest::BuildPrimitives()), pg));
  ASSERT_TRUE(nrbf::ToJson(pg, j));
  // A Char becomes a one-character string and a Decimal its digits as text, so no digit is lost in
  // a double. The largest UInt64, 2^64-1, has no exact double either and must stay an integer.
  EXPECT_EQ(j["Ch"], "\u20ac");
  EXPECT_EQ(j["Dec"], "12345.6789");
  EXPECT_EQ(j["U64"], std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(j["I64"], std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(j["F32"], -1.25);
  EXPECT_TRUE(j["Nothing"].is_null());
}

TEST(Nrbf, BindsByNameAcceptingRuntimeVariants) {
  // Members out of order, an inherited "Base+I1" spelling, an extra member,
  // and an enumeration given as a plain Int32.
  Bytes b;
  // The record names its library as plain "Lib"; the version, culture and key token given here
  // must not prevent the match.
  b.Header().Library(2, "Lib, Version=3.1.0.0, Culture=neutral, PublicKeyToken=null");
  // The values follow the order of the names: Extra 5, I2 -3, I1 9, K 1000. Binding drops Extra,
  // takes I1 from the part after the plus sign and leaves Missing at its default because no name
  // matches it.
  b.IntClass(1, "T.Rec", {"Extra", "I2", "Base`1+I1", "K"}, 2).I32(5).I32(-3).I32(9).I32(1000).End();
  std::string error;
  auto r = nrbf::Read<Rec>(b.B, &error);
  ASSERT_TRUE(r) << error;
  EXPECT_EQ(r->I1, 9);
  EXPECT_EQ(r->I2, -3);
  EXPECT_EQ(r->Missing, 42);
  EXPECT_EQ(r->K, nrbftest::Kind::BIG);

  // Metadata without member types (ClassWithMembers): every value is a record,
  // primitives as MemberPrimitiveTyped; then the same metadata reused by id.
  Bytes untyped;
  untyped.Header().Library(2, "NrbfTestCommon").U8(16).I32(1).I32(2);
  // This record has names but no types, so each value starts with byte 8 and its own type byte: an
  // Int32 of 4, then an Int16 of -2. Both have to fit into Int32 members.
  untyped.U8(3).I32(3).Str("NrbfTest.Common.IntPair").I32(2).Str("I1").Str("I2").I32(2).U8(8).U8(8).I32(4).U8(8).U8(7).Raw<std::int16_t>(-2);
  // Object 4 takes its class from object 3 and so gives no names. Its values are a Byte of 200 and
  // an Int32 of -9, so types may differ between records that share metadata.
  untyped.U8(1).I32(4).I32(3).U8(8).U8(2).Raw<std::uint8_t>(200).U8(8).U8(8).I32(-9).End();
  auto pairs = nrbf::Read<std::vector<nrbftest::IntPair>>(untyped.B, &error);
  ASSERT_TRUE(pairs) << error;
  EXPECT_EQ(*pairs, (std::vector<nrbftest::IntPair>{{4, -2}, {200, -9}}));
}

TEST(Nrbf, RefusesWrongClassesAndShapes) {
  auto table = Encode(SmallTable());
  // The class name is checked before any members, and the error tells which class was expected.
  EXPECT_NE(Failure<nrbftest::AllPrimitives>(table).find("expected class NrbfTest.Defs.AllPrimitives"), std::string::npos);
  EXPECT_NE(Failure<nrbftest::IntPair>(table), "");

  // A record of the right name in another library is another class.
  Bytes b;
  // Name and members match IntPair exactly; only the library differs, so a reader that compared
  // names alone would accept it.
  b.Header().Library(2, "OtherLib").IntClass(1, "NrbfTest.Common.IntPair", {"I1", "I2"}, 2).I32(1).I32(2).End();
  EXPECT_NE(Failure<nrbftest::IntPair>(b.B), "");

  // An Int64 too large for an Int32 member.
  Bytes w;
  w.Header().Library(2, "NrbfTestCommon").U8(5).I32(1).Str("NrbfTest.Common.IntPair").I32(1).Str("I1").U8(0).U8(9).I32(2);
  // The low half comes first: 0 and then 1 make 2^32, or 4294967296, just past what 32 bits can
  // hold.
  w.I32(0).I32(1).End();
  EXPECT_NE(Failure<nrbftest::IntPair>(w.B).find("out of range"), std::string::npos);

  // A Double member read into a float: fine in the Single range, refused past it.
  for (double d : {2.5, 1e300}) {
    Bytes f;
    f.Header().Library(2, "Lib").U8(5).I32(1).Str("T.F").I32(1).Str("F").U8(0).U8(6).I32(2);
    f.Raw<double>(d).End();
    std::string error;
    auto r = nrbf::Read<FloatRec>(f.B, &error);
    if (d == 2.5) {
      ASSERT_TRUE(r) << error;
      EXPECT_EQ(r->F, 2.5f);
    } else {
      EXPECT_FALSE(r);
      EXPECT_NE(error.find("out of range for a Single"), std::string::npos) << error;
    }
  }
}

TEST(Nrbf, TruncationAtEveryByteIsAnError) {
  for (const auto& bytes : {Encode(SmallTable()), Encode(nrbftest::BuildPrimitives())}) {
    // Parse is called directly, so the refusal must come from the stream itself and not from
    // binding to a type.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + n);
      nrbf::Graph g;
      std::string error;
      EXPECT_FALSE(nrbf::Parse(cut, g, &error)) << "length " << n;
      EXPECT_FALSE(error.empty());
    }
    auto extra = bytes;
    // A single byte after the end record is enough to refuse the stream. Parsing comes before
    // binding, so AllPrimitives serves as the target for both streams, even the one that holds a
    // table.
    extra.push_back(0);
    EXPECT_NE(Failure<nrbftest::AllPrimitives>(extra).find("trailing"), std::string::npos);
  }
}

// Each stream has one fault, and the check looks for a fragment of the error, so the wording
// around it may change. Several claim huge sizes in a few bytes and must be refused without work
// in proportion to the claim.
TEST(Nrbf, RefusesHostileStreams) {
  const std::string lib = "NrbfTestCommon";
  struct Case {
    const char* Name;
    Bytes Stream;
    const char* Expect;
  };
  std::vector<Case> cases;
  // Adds the library record with id 2 that class records refer to; applying it twice makes the
  // duplicate library case.
  auto pair = [&](Bytes b) { return b.Library(2, lib); };
  cases.push_back({"no header", Bytes().U8(11), "header"});
  cases.push_back({"version 2", Bytes().U8(0).I32(1).I32(-1).I32(2).I32(0).U8(11), "version"});
  // The length prefix holds seven bits a byte, lowest first. FF FF FF FF 07 gives 2^31-1, a
  // permitted length, so the refusal comes from the missing characters.
  cases.push_back({"string length 2^31-1", Bytes().Header().U8(6).I32(1).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x07).End(),
                   "end of data"});
  cases.push_back({"string length prefix of six bytes",
                   Bytes().Header().U8(6).I32(1).U8(0x80).U8(0x80).U8(0x80).U8(0x80).U8(0x80).U8(0x01).End(), "length"});
  // With 0F as its last byte the prefix means 2^32-1, too large for a signed 32-bit length
  // whatever data follows.
  cases.push_back({"string length above 2^31", Bytes().Header().U8(6).I32(1).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x0F).End(),
                   "out of range"});
  // At eight bytes each these elements would take about 16 GiB, so the length has to be held
  // against the bytes that are left.
  cases.push_back({"primitive array of 2^31-1 Int64", Bytes().Header().U8(15).I32(1).I32(0x7FFFFFFF).U8(9).End(), "longer"});
  // One null run covers all the elements in five bytes, so comparing the length with the remaining
  // data proves nothing here; a limit on the number of elements has to stop it.
  cases.push_back({"object array of 2^31-1 nulls", Bytes().Header().U8(16).I32(1).I32(0x7FFFFFFF).U8(14).I32(0x7FFFFFFF).End(),
                   "too many elements"});
  cases.push_back({"negative array length", Bytes().Header().U8(17).I32(1).I32(-1).End(), "negative"});
  cases.push_back({"member count 2^31-1", pair(Bytes().Header()).U8(5).I32(1).Str("X").I32(0x7FFFFFFF).End(), "end of data"});
  cases.push_back({"null run past the array", Bytes().Header().U8(17).I32(1).I32(2).U8(13).U8(3).End(), "null run"});
  cases.push_back({"duplicate object id", Bytes().Header().U8(6).I32(1).Str("a").U8(6).I32(1).Str("b").End(), "duplicate"});
  // The header names 0 as the root too, so the root lookup cannot be the reason for the refusal.
  cases.push_back({"object id 0", Bytes().Header(0).U8(6).I32(0).Str("a").End(), "id 0"});
  cases.push_back({"duplicate member name", pair(Bytes().Header()).IntClass(1, "X", {"a", "a"}, 2).I32(1).I32(2).End(),
                   "duplicate member"});
  cases.push_back({"duplicate library id", pair(pair(Bytes().Header())).End(), "duplicate library"});
  cases.push_back({"unknown library", Bytes().Header().IntClass(1, "X", {"a"}, 9).I32(0).End(), "unknown library"});
  cases.push_back({"unknown metadata", Bytes().Header().U8(1).I32(1).I32(5).End(), "metadata"});
  cases.push_back({"reference to nothing", Bytes().Header().U8(17).I32(1).I32(1).U8(9).I32(77).End(), "unknown object"});
  // The header names object 5 as the root, but the stream defines only object 1.
  cases.push_back({"missing root", Bytes().Header(5).U8(6).I32(1).Str("a").End(), "root"});
  // C0 AF is an overlong spelling of a slash, and ED A0 80 in the next case encodes the lone
  // surrogate D800; UTF-8 forbids both.
  cases.push_back({"bad UTF-8", Bytes().Header().U8(6).I32(1).Str("\xC0\xAF").End(), "UTF-8"});
  cases.push_back({"UTF-8 surrogate", Bytes().Header().U8(6).I32(1).Str("\xED\xA0\x80").End(), "UTF-8"});
  cases.push_back({"rectangular array", Bytes().Header().U8(7).I32(1).U8(2).I32(2).I32(1).I32(1).U8(0).U8(8).End(),
                   "multi-dimensional"});
  cases.push_back({"remoting call record", Bytes().Header().U8(21).End(), "unknown record type 21"});
  cases.push_back({"missing MessageEnd", Bytes().Header().U8(6).I32(1).Str("a"), "end of data"});
  cases.push_back({"boolean 2", pair(Bytes().Header()).U8(5).I32(1).Str("X").I32(1).Str("b").U8(0).U8(1).I32(2).U8(2).End(),
                   "boolean"});
  // Tries each remaining byte value from 18 to 255. 21 is left out because a case above already
  // expects its number in the text.
  for (int rt = 18; rt < 256; ++rt) {
    if (rt == 21) continue;
    cases.push_back({"unknown record type byte", Bytes().Header().U8(static_cast<std::uint8_t>(rt)).End(), "unknown record type"});
  }
  for (const auto& c : cases) {
    nrbf::Graph g;
    std::string error;
    EXPECT_FALSE(nrbf::Parse(c.Stream.B, g, &error)) << c.Name;
    EXPECT_NE(error.find(c.Expect), std::string::npos) << c.Name << ": " << error;
  }
}

TEST(Nrbf, BoundsNestingCyclesAndExpansion) {
  // 100000 inline records, each the only member of the one before.
  Bytes deep;
  // Class N has one member c that can hold an object; each record in the loop reuses this metadata
  // and is itself the value of the c before it.
  deep.Header().Library(2, "L").U8(5).I32(1).Str("N").I32(1).Str("c").U8(2).I32(2);
  for (int i = 0; i < 100000; ++i) deep.U8(1).I32(i + 10).I32(1);
  deep.U8(10).End();
  nrbf::Graph g;
  std::string error;
  // A parser that went one call deeper for each record could exhaust the stack here, so it has to
  // stop at a depth limit and report it.
  EXPECT_FALSE(nrbf::Parse(deep.B, g, &error));
  EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;

  // A chain of references is flat on the wire but deep once bound.
  Bytes chain;
  chain.Header().Library(2, "NrbfTestDefs").U8(5).I32(1).Str("NrbfTest.Defs.Item").I32(1).Str("Range").U8(4);
  chain.Str("NrbfTest.Defs.Item").I32(2).I32(2).U8(9).I32(3);
  // Objects 3 to 1999 each refer to the next id and object 2000 ends with a null. No record sits
  // inside another, so Parse succeeds and the depth shows only when ToJson follows the references.
  for (int i = 3; i < 2000; ++i) chain.U8(1).I32(i).I32(1).U8(9).I32(i + 1);
  chain.U8(1).I32(2000).I32(1).U8(10).End();
  ASSERT_TRUE(nrbf::Parse(chain.B, g, &error)) << error;
  nlohmann::json j;
  EXPECT_FALSE(nrbf::ToJson(g, j, &error));
  EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;

  // An item whose Range is the item itself.
  Bytes cycle;
  cycle.Header().Library(2, "L").U8(5).I32(1).Str("T.Node").I32(1).Str("Next").U8(4).Str("T.Node").I32(2).I32(2);
  // The root's Next refers to id 1, the root itself. Parse accepts this, as the check below shows,
  // so the binder and the JSON view each have to detect the loop.
  cycle.U8(9).I32(1).End();
  EXPECT_NE(Failure<ChainNode>(cycle.B).find("cycle"), std::string::npos);
  ASSERT_TRUE(nrbf::Parse(cycle.B, g));
  EXPECT_FALSE(nrbf::ToJson(g, j, &error));
  EXPECT_NE(error.find("cycle"), std::string::npos);

  // Thirty lists each holding the next one twice: 2^30 values once expanded.
  Bytes dag;
  dag.Header();
  for (int i = 1; i <= 30; ++i) {
    // List i refers twice to list i + 1, and list 30 holds two nulls, so every level doubles the
    // output while the stream grows by only 19 bytes.
    dag.U8(16).I32(i).I32(2);
    if (i < 30) dag.U8(9).I32(i + 1).U8(9).I32(i + 1);
    else dag.U8(13).U8(2);
  }
  dag.End();
  ASSERT_TRUE(nrbf::Parse(dag.B, g, &error)) << error;
  // No list contains itself and thirty levels are shallow, so neither the cycle check nor the
  // depth limit applies; a budget on expanded values does. Setting it to 1000 ends the attempt
  // early.
  EXPECT_FALSE(nrbf::ToJson(g, j, &error, false, nrbf::Limits{1000}));
  EXPECT_NE(error.find("expands too much"), std::string::npos) << error;
}

TEST(Nrbf, WriterRefusesWhatItCannotExpress) {
  nrbftest::ItemTable t;
  // One entry is enough for a refusal, whereas the empty dictionary in the round-trip test can be
  // written.
  t.Table[nrbftest::Kind::A] = {};
  std::vector<std::uint8_t> out;
  std::string error;
  EXPECT_FALSE(nrbf::Write(t, out, &error));
  EXPECT_NE(error.find("dictionaries"), std::string::npos);
  // With the dictionary empty again, the name is the only fault left, so the second error must be
  // about the text. The byte FF occurs nowhere in valid UTF-8.
  t.Table.clear();
  t.Name = "\xFF";
  EXPECT_FALSE(nrbf::Write(t, out, &error));
  EXPECT_NE(error.find("UTF-8"), std::string::npos);
  // Neither refused write may leave part of a stream behind.
  EXPECT_TRUE(out.empty());
}

TEST(Nrbf, NamesOfShapes) {
  // A generic argument is written with its full assembly name inside a second pair of brackets, so
  // the commas within it do not look like separators between arguments.
  EXPECT_EQ(nrbf::FullName<std::vector<std::string>>(),
            "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
            "PublicKeyToken=b77a5c561934e089]]");
  EXPECT_EQ(nrbf::AssemblyQualifiedName<nrbftest::IntPair>(),
            "NrbfTest.Common.IntPair, NrbfTestCommon, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
  // Stripping reaches inside the brackets: the argument keeps its library name and loses the
  // version, culture and token.
  EXPECT_EQ(nrbf::StripAssemblyDetails(nrbf::FullName<std::vector<nrbftest::Item>>()),
            "System.Collections.Generic.List`1[[NrbfTest.Defs.Item, NrbfTestDefs]]");
  // Here only the part before the first comma is kept.
  EXPECT_EQ(nrbf::ShortLibraryName("VelkarTypeDefs, Version=1.2.3.4, Culture=neutral"), "VelkarTypeDefs");
}
