/*
 * Pins down how lists pass through JSON text. Reading takes a bare array, while writing wraps the
 * items in an object with an Items key, so written text is not in the shape these reads accept. A
 * failed read gives an empty result, with a log entry and an optional error text.
 */
#include "game/framework/JsonWrapper.h"

#include <gtest/gtest.h>

#include "game/framework/ConfigMeta.h"
#include "game/data/Resource.h"
#include "game/framework/GeneralTypes.h"

namespace game {
namespace {

TEST(JsonWrapper, ReadsBareArrays) {
  auto list = JsonWrapper::FromJson<ConfigMeta>(R"([{"name":"Heroes","md5":"AB"},{"name":"Guns"}])");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0].md5, "AB");
  EXPECT_EQ((*list)[1].name, "Guns");

  auto empty = JsonWrapper::FromJson<IntInt>("[]");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());

  engine::LogCapture log;
  EXPECT_FALSE(JsonWrapper::FromJson<IntInt>("null"));
  EXPECT_EQ(log.Entries().size(), 0u);  // null is an answer, not an error
  std::string error;
  // Three different failures: a truncated array, empty text, and a lone object where an array is
  // expected. Each logs once, giving the count of 3.
  EXPECT_FALSE(JsonWrapper::FromJson<IntInt>("[{\"I1\":1}", &error));
  EXPECT_FALSE(JsonWrapper::FromJson<IntInt>("", &error));
  EXPECT_FALSE(JsonWrapper::FromJson<IntInt>(R"({"I1":1})", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, JsonWrapper::kParseFailed), 3);
}

TEST(JsonWrapper, EnumerationsAreNumbersAndReadFromNamesToo) {
  auto list = JsonWrapper::FromJson<Resource>(R"([{"Type":"SOFT","Amount":3},{"Type":2},{"Type":"3"}])");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 3u);
  EXPECT_EQ((*list)[0].Type, ResType::SOFT);
  EXPECT_EQ((*list)[1].Type, ResType::HARD);
  EXPECT_EQ((*list)[2].Type, ResType::XP);
  // The name SOFT comes back as the number 1, and the unset MaxAmount is written as 0.
  EXPECT_TRUE(JsonWrapper::ToJson(*list).starts_with(R"({"Items":[{"Type":1,"Amount":3,"MaxAmount":0})"));
  engine::LogCapture log;
  EXPECT_FALSE(JsonWrapper::FromJson<Resource>(R"([{"Type":"GOLD"}])"));
}

TEST(JsonWrapper, WritesTheItemsEnvelope) {
  EXPECT_EQ(JsonWrapper::ToJson(std::vector<IntInt>{{1, 2}, {3, 4}}), R"({"Items":[{"I1":1,"I2":2},{"I1":3,"I2":4}]})");
  EXPECT_EQ(JsonWrapper::ToJson(std::vector<IntInt>{}), R"({"Items":[]})");
}

}  // namespace
}  // namespace game
