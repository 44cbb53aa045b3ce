// Pairs, the keyed table, the masked int, MD5 text and the CommonTypes
// records in the binary format.
#include <gtest/gtest.h>

#include <limits>

#include "engine/formats/Json.h"
#include "game/framework/BinarySerializer.h"
#include "game/framework/GeneralTypes.h"
#include "game/framework/IntEncryptor.h"
#include "game/framework/ListOfEntriesWithStringID.h"
#include "game/framework/LocaleData.h"
#include "game/framework/Md5Utils.h"

namespace game {
namespace {

// Smallest record the table accepts: an ID, a text form and reflection. The two name constants end
// up inside the table's own TypeName, as the first test checks.
struct Entry {
  static constexpr std::string_view TypeName = "T.Entry";
  static constexpr std::string_view LibraryName = "TLib";
  std::string UID;
  int N = 0;
  std::string ToString() const { return UID + ":" + std::to_string(N); }
  template <class A>
  void Reflect(A& a) {
    a.Property("UID", UID);
    a.Field("N", N);
  }
};

using Table = ListOfEntriesWithStringID<Entry>;

// Each call makes a separate record, so two calls with equal arguments give entries that the table
// treats as different.
std::shared_ptr<Entry> E(std::string uid, int n) { return std::make_shared<Entry>(Entry{std::move(uid), n}); }

TEST(GeneralTypes, IntIntTextAndCommonTypesNames) {
  EXPECT_EQ(IntInt(3, 10).ToString(), "[3-10]");
  // The dash is a separator as well as a sign: this text holds -1 and 0.
  EXPECT_EQ(IntInt(-1, 0).ToString(), "[-1-0]");
  // The text prints the string first, although the constructor takes the float first.
  EXPECT_EQ(FloatString(0.5f, "SOFT,10").ToString(), "FloatString:[SOFT,10, 0.5]");
  EXPECT_EQ(Table::TypeName,
            "CommonTypes.GeneralTypes.ListOfEntriesWithStringID`1[[T.Entry, TLib, Version=0.0.0.0, Culture=neutral, "
            "PublicKeyToken=null]]");
  EXPECT_EQ(engine::Json::ToJson(StrInt("gun", 2)), R"({"S":"gun","I":2})");
  // Floats are written in their shortest form: 0.1f appears as 0.1, not as the longer digits it
  // has when widened to double.
  EXPECT_EQ(engine::Json::ToJson(FloatPair(1.5f, 0.1f)), R"({"F1":1.5,"F2":0.1})");
}

TEST(ListOfEntriesWithStringID, GetMatchesExactlyAndFirstWins) {
  Table t;
  EXPECT_EQ(t.Get("a"), nullptr);  // no data yet
  // With no entries the text falls back to the type name.
  EXPECT_EQ(t.ToString(), std::string(Table::TypeName));
  auto first = E("a", 1);
  ASSERT_TRUE(t.Add(first));
  ASSERT_TRUE(t.Add(E("", 2)));
  ASSERT_TRUE(t.Add(E("a", 3)));  // another record with the same UID is another entry
  ASSERT_TRUE(t.Add(E("B", 4)));
  EXPECT_EQ(t.Get("a"), first);
  EXPECT_EQ(t.Get(""), nullptr);   // even though an entry has an empty UID
  EXPECT_EQ(t.Get("b"), nullptr);  // case-sensitive
  EXPECT_EQ(t.Get("B")->N, 4);
  EXPECT_EQ(t.Get("zz"), nullptr);
  // Inserted straight into Data because Add refuses null; a file read can still leave such an
  // entry, so Get and ToString must step over it.
  t.Data.insert(t.Data.begin(), nullptr);  // a null entry from a file is skipped
  EXPECT_EQ(t.Get("a"), first);
  // Entries are joined without a separator: a:1, then :2 from the empty UID, then a:3 and B:4.
  EXPECT_EQ(t.ToString(), "a:1:2a:3B:4");
}

// The duplicate check compares record identity, not UID, so adding the same pointer again is
// refused.
TEST(ListOfEntriesWithStringID, AddRefusesNullAndTheSameRecordTwice) {
  Table t;
  EXPECT_FALSE(t.Add(nullptr));
  EXPECT_TRUE(t.Data.empty());
  auto e = E("x", 1);
  EXPECT_TRUE(t.Add(e));
  EXPECT_FALSE(t.Add(e));
  EXPECT_FALSE(t.Add(nullptr));
  EXPECT_EQ(t.Data.size(), 1u);
}

// A null in the array keeps its slot when read and when written, so positions survive a round
// trip.
TEST(ListOfEntriesWithStringID, ReadsFromJsonWithPropertyUID) {
  auto t = engine::Json::FromJson<Table>(R"({"Data":[{"UID":"a","N":1},null,{"UID":"b","N":2}]})");
  ASSERT_TRUE(t);
  ASSERT_EQ(t->Data.size(), 3u);
  EXPECT_EQ(t->Get("b")->N, 2);
  EXPECT_EQ(engine::Json::ToJson(*t), R"({"Data":[{"UID":"a","N":1},null,{"UID":"b","N":2}]})");
}

// The stored number is the value plus an increment. Reading through Value() draws a new increment
// afterwards, while Peek() leaves the stored pair as it is.
TEST(IntEncryptor, KeepsTheValueWhileTheMaskChanges) {
  IntEncryptor fresh;
  EXPECT_EQ(fresh.Value(), 0);

  IntEncryptor e;
  e.Value(5);
  int changes = 0;
  std::int32_t last = e.RawValue();
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(e.Value(), 5);
    // Raw minus increment gives the value back after each change of mask, here 5.
    EXPECT_EQ(e.RawValue() - e.RawIncrement(), 5);
    const std::int32_t raw = e.RawValue();
    EXPECT_EQ(e.Peek(), 5);
    EXPECT_EQ(e.RawValue(), raw) << "a peek keeps the mask";
    if (e.RawValue() != last) ++changes;
    last = e.RawValue();
  }
  // The 20 reads each change the mask unless a draw repeats, so the bound leaves room for two
  // repeats.
  EXPECT_GE(changes, 18);  // a repeat needs the same 31-bit draw twice

  // The ends of the range matter because the maximum plus a positive increment wraps around, and
  // the subtraction must wrap back to the same value.
  for (std::int32_t v : {-1, 0, 1, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()}) {
    e.Value(v);
    EXPECT_EQ(e.Peek(), v);
    EXPECT_EQ(e.Value(), v);
    EXPECT_EQ(e.Value(), v);
  }
  e.Value(42);
  // Decrypt removes the mask: the raw field becomes the plain 42 and the increment 0, a pair from
  // which Value() still works.
  e.Decrypt();
  EXPECT_EQ(e.RawValue(), 42);
  EXPECT_EQ(e.RawIncrement(), 0);
  EXPECT_EQ(e.Value(), 42);
}

TEST(Md5Utils, LowerCaseHexOfKnownInputs) {
  EXPECT_EQ(Md5Utils::GetMD5String({}), "d41d8cd98f00b204e9800998ecf8427e");
  const std::string text = "message digest";
  // The span takes its length from size(), so the hash covers the 14 characters and not the
  // terminating zero.
  EXPECT_EQ(Md5Utils::GetMD5String(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())),
            "f96b697d7cb7938d525a2f31aaf161d0");
}

TEST(CommonTypes, RecordsRoundTripThroughTheBinaryFormat) {
  LocaleData locale;
  locale.LanguageCode = "ru";
  // A non-ASCII text and an empty one check that string lengths are counted in bytes and that zero
  // length is kept.
  locale.Data = {{"SID_OK", "ок"}, {"SID_CANCEL", ""}};
  auto bytes = BinarySerializer::ToByteArray(locale);
  ASSERT_FALSE(bytes.empty());
  // Built from iterators so that zero bytes inside the stream do not cut the text short before the
  // searches.
  std::string asText(bytes.begin(), bytes.end());
  EXPECT_NE(asText.find("CommonTypes.Config.LocaleData"), std::string::npos);
  EXPECT_NE(asText.find("CommonTypes, Version=0.0.0.0"), std::string::npos);
  auto back = BinarySerializer::FromByteArray<LocaleData>(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, locale);

  Table t;
  t.Add(E("a", 1));
  auto tb = BinarySerializer::FromByteArray<Table>(BinarySerializer::ToByteArray(t));
  ASSERT_TRUE(tb);
  ASSERT_EQ(tb->Data.size(), 1u);
  EXPECT_EQ(tb->Get("a")->N, 1);

  IntEncryptor masked(77);
  auto mb = BinarySerializer::FromByteArray<IntEncryptor>(BinarySerializer::ToByteArray(masked));
  ASSERT_TRUE(mb);
  // Compares the value and not the raw fields, since those depend on the mask in use.
  EXPECT_EQ(mb->Value(), 77);
}

}  // namespace
}  // namespace game
