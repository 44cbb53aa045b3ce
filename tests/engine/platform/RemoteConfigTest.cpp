// The desktop remote-config stand-in reading its local file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/platform/RemoteConfig.h"

namespace {

TEST(DesktopRemoteConfig, ValuesOfAnotherTypeOrPastTheIntRangeGiveTheDefault) {
  // The process id in the name keeps test processes running at the same time from sharing a file.
  const auto file = std::filesystem::temp_directory_path() /
                    ("remote-config-" + std::to_string(::getpid()) + ".json");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the config reads it.
  std::ofstream(file) << R"({"n": 7, "big": 2147483648, "wrapped": 18446744073709551615,
                            "f": 1.5, "two": 2, "b": true, "s": "x"})";
  engine::DesktopRemoteConfig config(file.string());
  config.FetchConfigs({}, {});
  // Removing the file before the getters run shows they answer from the values already fetched.
  std::filesystem::remove(file);

  EXPECT_EQ(config.GetInt("n", -1), 7);
  EXPECT_EQ(config.GetInt("big", -1), -1);      // not INT_MIN
  EXPECT_EQ(config.GetInt("wrapped", -5), -5);  // not wrapped round to -1
  EXPECT_EQ(config.GetInt("s", -1), -1);
  EXPECT_FLOAT_EQ(config.GetFloat("f"), 1.5f);
  EXPECT_FLOAT_EQ(config.GetFloat("two"), 2.0f);
  EXPECT_TRUE(config.GetBool("b"));
  EXPECT_EQ(config.GetString("s"), "x");
}

}  // namespace
