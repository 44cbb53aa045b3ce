// The streaming printer writes what the JSON library's dump(2) writes for the
// same document, and numbers read back as the values printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/formats/JsonStream.h"

namespace {

// Runs f on a stream over an in-memory FILE and returns what was printed.
template <class F>
std::string Print(F&& f) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* mem = open_memstream(&data, &size);
  {
    // The inner scope ends the JsonStream while its FILE is still open.
    engine::JsonStream out(mem);
    f(out);
  }
  // open_memstream settles data and size only on a flush or close, so the string is built after
  // this; the buffer is then the caller's to free.
  std::fclose(mem);
  std::string text(data, size);
  std::free(data);
  return text;
}

}  // namespace

TEST(JsonStream, LaysOutLikeTheLibrary) {
  std::string text = Print([](engine::JsonStream& o) {
    o.BeginObject();
    o.Key("Name");
    o.String("q\"\\\n\t\x01 \u00fc");
    o.Key("Empty");
    o.BeginArray();
    o.EndArray();
    o.Key("None");
    o.BeginObject();
    o.EndObject();
    o.Key("List");
    o.BeginArray();
    o.Int(-3);
    o.UInt(18446744073709551615ull);
    o.Double(1.1);
    o.Double(-1);
    o.Bool(true);
    o.Null();
    o.BeginObject();
    o.Key("k");
    o.Double(1e300);
    o.EndObject();
    o.EndArray();
    o.EndObject();
  });
  // The ordered variant keeps members as printed; plain json would sort the keys and dump a
  // different text.
  nlohmann::ordered_json j = nlohmann::ordered_json::parse(text);
  EXPECT_EQ(text, j.dump(2));
  EXPECT_EQ(j["List"][2].get<double>(), 1.1);
  EXPECT_TRUE(j["List"][3].is_number_float());
  EXPECT_EQ(j["List"][6]["k"].get<double>(), 1e300);
  // JSON has no infinity, so null takes its place.
  EXPECT_EQ(Print([](engine::JsonStream& o) { o.Double(std::numeric_limits<double>::infinity()); }), "null");
}
