// Every refusal of the MS-NRBF parser that the broader stream tests do not
// reach, each with a stream a few bytes long and the exact error text.
#include <gtest/gtest.h>

#include "engine/formats/Nrbf.h"
#include "tests/engine/formats/NrbfTestBytes.h"

namespace nrbf = engine::nrbf;
using nrbftest::Bytes;

namespace {

// A one-item object array whose item is whatever follows.
Bytes OneItem() { return Bytes().Header().U8(16).I32(1).I32(1); }
// Stops after the array's length, 2, so a case can append null runs that are empty or negative.
Bytes TwoItems() { return Bytes().Header().U8(16).I32(1).I32(2); }
// Class "X" of library 2 with one member "a" of the given binary type byte.
Bytes OneMember(std::uint8_t binaryType) { return Bytes().Header().Library(2, "L").U8(5).I32(1).Str("X").I32(1).Str("a").U8(binaryType); }

}  // namespace

// Exact texts matter here: a stream that fails for some other reason, such as an early end of
// data, would still be refused but with the wrong message.
TEST(NrbfRefusal, EachFaultHasItsOwnText) {
  struct Case {
    const char* Name;
    Bytes Stream;
    const char* Error;
  };
  // A leading byte picks the record: 16 is an object array, 13 and 14 are null runs with a
  // one-byte and a four-byte count, 8 is a typed primitive and 9 a reference. Each stream is sound
  // up to its one fault. The null run of 3 meets a class with only 2 members. The bytes F0 9F 98
  // 80 are correct UTF-8, but that character needs two UTF-16 units and a char holds one. The
  // lower-bound array has rank 1, length 1 and bound 5. Cases without End() fail before the parser
  // would look for it.
  const Case cases[] = {
      {"negative member count", Bytes().Header().Library(2, "L").U8(5).I32(1).Str("X").I32(-1), "negative member count"},
      {"negative null count", TwoItems().U8(14).I32(-1), "negative null count"},
      {"empty short null run", TwoItems().U8(13).U8(0), "empty null run"},
      {"empty null run", TwoItems().U8(14).I32(0), "empty null run"},
      {"null run past the members",
       Bytes().Header().Library(2, "L").U8(5).I32(1).Str("X").I32(2).Str("a").Str("b").U8(2).U8(2).I32(2).U8(13).U8(3).End(),
       "null run is longer than the members left"},
      {"reference to id 0", OneItem().U8(9).I32(0).End(), "reference to object id 0"},
      {"char not UTF-8", OneItem().U8(8).U8(3).U8(0xFF).End(), "char is not valid UTF-8"},
      {"char outside the basic plane", OneItem().U8(8).U8(3).U8(0xF0).U8(0x9F).U8(0x98).U8(0x80).End(),
       "char is not one valid UTF-16 unit"},
      {"char with a bad continuation byte", OneItem().U8(8).U8(3).U8(0xC3).U8(0x28).End(), "char is not one valid UTF-16 unit"},
      {"decimal text", OneItem().U8(8).U8(5).Str("12a").End(), "decimal value is not a number"},
      {"empty decimal", OneItem().U8(8).U8(5).Str("").End(), "decimal value is not a number"},
      {"typed Null value", OneItem().U8(8).U8(17).End(), "primitive type 17 has no value here"},
      {"typed String value", OneItem().U8(8).U8(18).End(), "primitive type 18 has no value here"},
      {"primitive type 4", OneItem().U8(8).U8(4).End(), "unknown primitive type 4"},
      {"primitive type 0", OneItem().U8(8).U8(0).End(), "unknown primitive type 0"},
      {"primitive type 19", OneItem().U8(8).U8(19).End(), "unknown primitive type 19"},
      {"String as a primitive member type", OneMember(0).U8(18).I32(2).End(), "primitive member type cannot be Null or String"},
      {"binary type 8", OneMember(8).End(), "unknown binary type 8"},
      {"primitive array of Null", Bytes().Header().U8(15).I32(1).I32(0).U8(17).End(), "primitive array of Null or String"},
      {"array kind 6", Bytes().Header().U8(7).I32(1).U8(6).End(), "unknown array kind 6"},
      {"array rank 2", Bytes().Header().U8(7).I32(1).U8(0).I32(2).End(), "array rank 2 is not supported"},
      {"array lower bound", Bytes().Header().U8(7).I32(1).U8(3).I32(1).I32(1).I32(5).U8(0).U8(8).I32(0).End(),
       "arrays with a lower bound are not supported"},
      {"second header", Bytes().Header().Header().End(), "second serialisation header"},
      {"MessageEnd as an item", OneItem().End(), "end of stream where a value was expected"},
      {"top-level null", Bytes().Header().U8(10).End(), "value record where an object was expected"},
      {"top-level reference", Bytes().Header().U8(9).I32(1).End(), "value record where an object was expected"},
      {"string length prefix going on past five bytes",
       Bytes().Header().U8(6).I32(1).U8(0x80).U8(0x80).U8(0x80).U8(0x80).U8(0x80).U8(0x01).End(), "string length is out of range"},
  };
  // The graph and the error text are new for each case, so neither can carry over a result from
  // the case before.
  for (const auto& c : cases) {
    nrbf::Graph g;
    std::string error;
    EXPECT_FALSE(nrbf::Parse(c.Stream.B, g, &error)) << c.Name;
    EXPECT_EQ(error, c.Error) << c.Name;
    // A refused stream must not leave a root that a caller could go on to bind.
    EXPECT_EQ(g.Root, nullptr) << c.Name;
  }
}
