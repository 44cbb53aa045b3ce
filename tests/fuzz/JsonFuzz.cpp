// Fuzz entry for the JSON bindings and the small text parsers: every input is
// read by both bindings into a record with every value shape, by the date,
// Base64 and GUID parsers; whatever reads is written and must read back to
// the same text. Any crash, sanitizer report or failed re-read is a bug.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/formats/Base64.h"
#include "engine/formats/DateTime.h"
#include "engine/formats/Guid.h"
#include "engine/formats/Json.h"

namespace {

enum class Kind : std::int32_t { A = 0, B = 1 };

// A small record, used below as a list element, a map value and an optional.
struct Leaf {
  static constexpr std::string_view TypeName = "Fuzz.Leaf";
  static constexpr std::string_view LibraryName = "Fuzz";
  std::int32_t I = 0;
  std::string S;
  // Reading and writing both go through this one function, with A as the reader or the writer, so
  // the two can't disagree on names or order.
  template <class A>
  void Reflect(A& a) {
    a.Field("I", I);
    a.Field("S", S);
  }
};

// The narrow and unsigned integers bring range checks into play, and Child lets the input nest
// records as deep as it likes.
struct Node {
  static constexpr std::string_view TypeName = "Fuzz.Node";
  static constexpr std::string_view LibraryName = "Fuzz";
  bool B = false;
  std::int8_t I8 = 0;
  std::uint16_t U16 = 0;
  std::int64_t I64 = 0;
  std::uint64_t U64 = 0;
  float F = 0;
  double D = 0;
  Kind K = Kind::A;
  std::string Id;
  engine::DateTime When;
  std::vector<Leaf> Leaves;
  std::vector<std::vector<std::int32_t>> Grid;
  std::map<std::string, Leaf> ByName;
  // JSON object keys are strings, so these keys must be turned into numbers and back.
  std::map<std::int32_t, std::string> ByNumber;
  std::optional<Leaf> Maybe;
  std::shared_ptr<Node> Child;
  template <class A>
  void Reflect(A& a) {
    a.Field("B", B);
    a.Field("I8", I8);
    a.Field("U16", U16);
    a.Field("I64", I64);
    a.Field("U64", U64);
    a.Field("F", F);
    a.Field("D", D);
    a.Field("K", K);
    a.Property("Id", Id);
    // Computed from Leaves with nothing stored behind it, so there is no member for a reader to
    // fill.
    a.ReadOnly("Size", [this] { return static_cast<std::int32_t>(Leaves.size()); });
    a.Field("When", When);
    a.Field("Leaves", Leaves);
    a.Field("Grid", Grid);
    a.Field("ByName", ByName);
    a.Field("ByNumber", ByNumber);
    a.Field("Maybe", Maybe);
    a.Field("Child", Child);
  }
};

// Compares the two written texts, not the input: spacing or field order may change on the first
// write, but the second must repeat it exactly. Comparing text also spares the records an equality
// operator.
template <class Read, class Write>
void RoundTrip(std::string_view text, Read read, Write write) {
  auto value = read(text);
  // Refusing an input is a valid outcome, so only accepted text is held to the round trip.
  if (!value) return;
  const std::string once = write(*value);
  auto again = read(once);
  if (!again || write(*again) != once) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The view has no terminating zero, so parsers must go by its length.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  RoundTrip(
      text, [](std::string_view t) { return engine::Json::FromJson<Node>(t); },
      [](const Node& n) { return engine::Json::ToJson(n); });
  RoundTrip(
      text, [](std::string_view t) { return engine::JsonUtility::FromJson<Node>(t); },
      [](const Node& n) { return engine::JsonUtility::ToJson(n); });
  // An array at the root with nullable elements, such as ["a", null], which the record above
  // doesn't cover.
  RoundTrip(
      text, [](std::string_view t) { return engine::Json::FromJson<std::vector<std::optional<std::string>>>(t); },
      [](const auto& v) { return engine::Json::ToJson(v); });

  engine::DateTime d;
  // Stricter than RoundTrip: the store format allows one spelling per date, so formatting must
  // give back the input itself.
  if (engine::DateTime::ParseStore(text, d) && d.FormatStore() != text) std::abort();
  // The results are ignored here; these parsers only have to survive the input.
  engine::DateTime::ParseGeneral(text, d);
  engine::DateTime::ParseIso8601(text, d);
  std::vector<std::uint8_t> bytes;
  if (engine::Base64::Decode(text, bytes)) {
    std::vector<std::uint8_t> again;
    // Compares bytes, not text, so the encoder may spell the same data differently from the input.
    if (!engine::Base64::Decode(engine::Base64::Encode(bytes), again) || again != bytes) std::abort();
  }
  engine::Guid g;
  engine::Guid::TryParse(text, g);
  return 0;
}
