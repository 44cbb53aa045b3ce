#include "engine/formats/Json.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using engine::DateTime;
using engine::DateTimeKind;
namespace Json = engine::Json;
namespace JsonUtility = engine::JsonUtility;

enum class Color : std::int32_t { Red = 0, Green = 1, Blue = 7 };

struct Inner {
  static constexpr std::string_view TypeName = "T.Inner";
  static constexpr std::string_view LibraryName = "T";
  std::int32_t A = 1;
  std::string S = "s";
  bool operator==(const Inner&) const = default;
  template <class Ar>
  void Reflect(Ar& a) {
    a.Field("A", A);
    a.Field("S", S);
  }
};

// One record with every member kind: a field, a property and a computed one.
struct Sample {
  static constexpr std::string_view TypeName = "T.Sample";
  static constexpr std::string_view LibraryName = "T";
  std::int32_t Count = 5;
  std::string UID;  // a property
  float Ratio = 0.1f;
  Color Tint = Color::Green;
  std::vector<Inner> Items;
  std::map<std::string, std::int32_t> Table;
  std::optional<Inner> Maybe;
  std::shared_ptr<Inner> Shared;
  DateTime When;
  std::int64_t Big = 0;
  std::int32_t Twice() const { return Count * 2; }

  template <class Ar>
  void Reflect(Ar& a) {
    a.Field("Count", Count);
    a.Property("UID", UID);
    a.ReadOnly("Twice", [this] { return Twice(); });
    a.Field("Ratio", Ratio);
    a.Field("Tint", Tint);
    a.Field("Items", Items);
    a.Field("Table", Table);
    a.Field("Maybe", Maybe);
    a.Field("Shared", Shared);
    a.Field("When", When);
    a.Field("Big", Big);
  }
};

Sample Filled() {
  Sample s;
  s.Count = 3;
  s.UID = "hero";
  s.Ratio = 0.25f;
  s.Tint = Color::Blue;
  s.Items = {Inner{2, "x"}, Inner{}};
  s.Table = {{"k", 9}};
  s.When = DateTime::Make(2024, 2, 29, 13, 5, 9, DateTimeKind::Utc);
  s.Big = std::numeric_limits<std::int64_t>::min();
  return s;
}

TEST(Json, FullAndFieldOnlyBindingsDifferOnPropertiesNullsMapsAndDates) {
  Sample s = Filled();
  EXPECT_EQ(Json::ToJson(s),
            R"({"Count":3,"UID":"hero","Twice":6,"Ratio":0.25,"Tint":7,"Items":[{"A":2,"S":"x"},{"A":1,"S":"s"}],)"
            R"("Table":{"k":9},"Maybe":null,"Shared":null,"When":"2024-02-29T13:05:09Z","Big":-9223372036854775808})");
  // No property, no computed member, no dictionary, no date; absent records as defaults.
  EXPECT_EQ(JsonUtility::ToJson(s),
            R"({"Count":3,"Ratio":0.25,"Tint":7,"Items":[{"A":2,"S":"x"},{"A":1,"S":"s"}],)"
            R"("Maybe":{"A":1,"S":"s"},"Shared":{"A":1,"S":"s"},"Big":-9223372036854775808})");

  auto full = Json::FromJson<Sample>(Json::ToJson(s));
  ASSERT_TRUE(full);
  EXPECT_EQ(full->UID, "hero");
  EXPECT_EQ(full->Count, 3);
  EXPECT_EQ(full->Items, s.Items);
  EXPECT_EQ(full->Table, s.Table);
  EXPECT_FALSE(full->Maybe);
  EXPECT_FALSE(full->Shared);
  EXPECT_EQ(full->When, s.When);
  EXPECT_EQ(full->When.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(full->Big, s.Big);
  EXPECT_EQ(full->Ratio, 0.25f);

  // The field-only reader ignores properties even when the text has them.
  auto fields = JsonUtility::FromJson<Sample>(Json::ToJson(s));
  ASSERT_TRUE(fields);
  EXPECT_EQ(fields->UID, "");
  EXPECT_TRUE(fields->Table.empty());
  EXPECT_EQ(fields->When, DateTime());
  EXPECT_EQ(fields->Count, 3);
}

TEST(Json, ReadRulesMissingNullUnknownReadOnlyAndCase) {
  auto s = Json::FromJson<Sample>(
      R"({"count":4,"Twice":100,"Unknown":{"deep":[1,2]},"Items":null,"Maybe":{"A":8},"Shared":{"S":"q"},"Tint":99})");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Count, 4);        // case-insensitive fall-back
  EXPECT_EQ(s->Twice(), 8);      // the computed member was not read
  EXPECT_TRUE(s->Items.empty()); // null: empty list
  ASSERT_TRUE(s->Maybe);
  EXPECT_EQ(s->Maybe->A, 8);
  EXPECT_EQ(s->Maybe->S, "s");   // missing member keeps its default
  ASSERT_TRUE(s->Shared);
  EXPECT_EQ(s->Shared->S, "q");
  EXPECT_EQ(static_cast<int>(s->Tint), 99);  // enumerations carry any number
  EXPECT_EQ(s->Ratio, 0.1f);

  // Null of a scalar gives its default; the float is written in its shortest form.
  auto n = Json::FromJson<Sample>(R"({"Count":null,"Ratio":"2.5","Big":"12"})");
  ASSERT_TRUE(n);
  EXPECT_EQ(n->Count, 0);
  EXPECT_EQ(n->Ratio, 2.5f);
  EXPECT_EQ(n->Big, 12);
  EXPECT_NE(Json::ToJson(Sample()).find("\"Ratio\":0.1,"), std::string::npos);
}

TEST(Json, ErrorsAreReportedNotThrown) {
  struct Case {
    const char* Text;
    const char* Why;
  };
  const Case cases[] = {
      {"{\"Count\":", "parse_error"},
      {"{\"Count\":1} extra", "parse_error"},
      {"[1,2]", "expected an object"},
      {R"({"Count":"abc"})", "Count"},
      {R"({"Count":3.5})", "whole number"},
      {R"({"Count":3000000000})", "out of range"},
      // 2^63 as a float: the range's end rounds up to it as a double.
      {R"({"Big":9223372036854775808.0})", "out of range"},
      {R"({"Big":-9223372036854775809.0e3})", "out of range"},
      {R"({"Items":{"A":1}})", "expected an array"},
      {R"({"When":"yesterday"})", "ISO 8601"},
      {"\xff\xfe", "parse_error"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(Json::FromJson<Sample>(c.Text, &error)) << c.Text;
    EXPECT_NE(error.find(c.Why), std::string::npos) << c.Text << " -> " << error;
  }
  // Null and blank texts are no value, without an error.
  std::string error = "x";
  EXPECT_FALSE(Json::FromJson<Sample>("null", &error));
  EXPECT_EQ(error, "");
  EXPECT_FALSE(Json::FromJson<Sample>("  ", &error));
  EXPECT_EQ(error, "");

  // The field-only reader skips a member it cannot read and keeps its default.
  auto lenient = JsonUtility::FromJson<Sample>(R"({"Count":"abc","Ratio":2})");
  ASSERT_TRUE(lenient);
  EXPECT_EQ(lenient->Count, 5);
  EXPECT_EQ(lenient->Ratio, 2.0f);
  EXPECT_FALSE(JsonUtility::FromJson<Sample>("[]", &error));
  EXPECT_FALSE(JsonUtility::FromJson<Sample>("{", &error));
}

TEST(Json, PopulateKeepsWhatTheTextLacksAndTopLevelShapes) {
  Sample s = Filled();
  ASSERT_TRUE(Json::PopulateObject(R"({"Count":10})", s));
  EXPECT_EQ(s.Count, 10);
  EXPECT_EQ(s.UID, "hero");
  EXPECT_FALSE(Json::PopulateObject(R"({"Count":"x"})", s));
  EXPECT_EQ(s.Count, 10);  // a failed read changes nothing

  Inner in;
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(R"({"S":"new"})", in));
  EXPECT_EQ(in.A, 1);
  EXPECT_EQ(in.S, "new");

  auto list = Json::FromJson<std::vector<std::int32_t>>("[1,2,3]");
  ASSERT_TRUE(list);
  EXPECT_EQ(*list, (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(Json::ToJson(std::vector<std::string>{"a", "\xff"}), "[\"a\",\"\xEF\xBF\xBD\"]");
}

// A record that can hold itself.
struct Chain {
  static constexpr std::string_view TypeName = "T.Chain";
  static constexpr std::string_view LibraryName = "T";
  std::int32_t N = 0;
  std::shared_ptr<Chain> Next;
  template <class Ar>
  void Reflect(Ar& a) {
    a.Field("N", N);
    a.Field("Next", Next);
  }
};

TEST(Json, FieldOnlyDefaultsOfAbsentRecordsEndAndFloatRange) {
  // Absent records become defaults a few levels deep, then null; the text
  // reads back and writes the same again.
  const std::string once = JsonUtility::ToJson(Chain());
  EXPECT_TRUE(once.starts_with(R"({"N":0,"Next":{"N":0,"Next":{)"));
  EXPECT_NE(once.find("null"), std::string::npos);
  auto back = JsonUtility::FromJson<Chain>(once);
  ASSERT_TRUE(back);
  EXPECT_EQ(JsonUtility::ToJson(*back), once);
  EXPECT_EQ(Json::ToJson(Chain()), R"({"N":0,"Next":null})");

  std::string error;
  EXPECT_FALSE(Json::FromJson<Sample>(R"({"Ratio":1e39})", &error));
  EXPECT_NE(error.find("out of range"), std::string::npos);
}

}  // namespace
