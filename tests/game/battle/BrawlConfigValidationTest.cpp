// The values a match divides by or waits on, checked when a config loads.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "game/data/ConfigLoader.h"
#include "game/data/ConfigTable.h"
#include "game/data/ConfigValidation.h"
#include "game/framework/BinarySerializer.h"
#include "game/framework/SaveLoadData.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using engine::LogLevel;

// Makes a record with nothing but its UID set. The tests rely on the other fields keeping their
// defaults, such as a fire rate or health of 0.
template <class T>
std::shared_ptr<T> Entry(const std::string& uid) {
  auto e = std::make_shared<T>();
  e->UID = uid;
  return e;
}

// Validate is a function so that the config is built and checked inside the running test, not
// while the table of cases is being set up.
struct FaultCase {
  const char* Name;
  std::function<std::vector<std::string>()> Validate;
  std::vector<std::string> Faults;  // exactly these, in record order
};

// GoogleTest finds this printer by argument-dependent lookup, so it must stay in the namespace of
// FaultCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.Name; }

class ConfigFaults : public ::testing::TestWithParam<FaultCase> {};

// Compares the whole list, so a missing fault, an extra one, a different order or changed wording
// fails.
TEST_P(ConfigFaults, NameTheConfigRecordAndField) { EXPECT_EQ(GetParam().Validate(), GetParam().Faults); }

// Names the records G0, G1 and so on in the order of the rates, so the number in an expected
// message is the position of the rate in the call.
std::vector<std::string> Guns(std::initializer_list<float> rates) {
  GunConfig c;
  int i = 0;
  for (float r : rates) {
    auto g = Entry<GunInfo>("G" + std::to_string(i++));
    g->FireRate = r;
    c.Data.push_back(g);
  }
  return ValidateConfig("Gun", c);
}

// Wraps a single boost record, B1, so each case states only the code and the values that the check
// looks at.
std::vector<std::string> Boost(std::string impl, std::vector<float> fvals) {
  BoostConfig c;
  auto b = Entry<BoostInfo>("B1");
  b->ImplUID = std::move(impl);
  b->FVals = std::move(fvals);
  c.Data.push_back(b);
  return ValidateConfig("Boost", c);
}

// At namespace scope these can be used in the table's lambdas without a capture.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// A rate passes only if it is above 0, and NaN is above nothing, so it is reported like 0 and -1.
// For boosts the check depends on the code: a 0 in FVals[1] is a fault for GFR but not for HXP.
INSTANTIATE_TEST_SUITE_P(
    Load, ConfigFaults,
    ::testing::Values(
        FaultCase{"GunsGoodAndBad", [] { return Guns({0.5f, 0.0f, -1.0f, kNaN}); },
                  {"Gun, record G1, field FireRate: 0 is not above 0",
                   "Gun, record G2, field FireRate: -1 is not above 0",
                   "Gun, record G3, field FireRate: nan is not above 0"}},
        FaultCase{"GunsAllFine", [] { return Guns({0.01f, 3.0f}); }, {}},
        FaultCase{"BulletSpeed",
                  [] {
                    BulletConfig c;
                    c.Data = {Entry<BulletInfo>("Fast"), Entry<BulletInfo>("Slow")};
                    c.Data[0]->Speed = 20.0f;
                    // Infinity is refused too, although it is greater than 0, and the message
                    // keeps the same wording.
                    c.Data[1]->Speed = kInf;
                    return ValidateConfig("Bullet", c);
                  },
                  {"Bullet, record Slow, field Speed: inf is not above 0"}},
        FaultCase{"HeroHealth",
                  [] {
                    HeroConfig c;
                    // An empty UID leaves nothing to name the record by, so the message must say
                    // so instead of printing a gap.
                    c.Data = {Entry<HeroInfo>("")};
                    return ValidateConfig("Hero", c);
                  },
                  {"Hero, record (no UID), field Health: 0 is not above 0"}},
        FaultCase{"LevelExperience",
                  [] {
                    BrawlConfig c;
                    // Indices in the message count from 0, so the 0 is reported at [1] and the -5
                    // at [3]. The list belongs to the config itself, which is why Brawl also
                    // stands as the record name.
                    c.HeroLevelExp = {10, 0, 30, -5};
                    return ValidateConfig("Brawl", c);
                  },
                  {"Brawl, record Brawl, field HeroLevelExp[1]: 0 is not above 0",
                   "Brawl, record Brawl, field HeroLevelExp[3]: -5 is not above 0"}},
        FaultCase{"ZeroMultiplier", [] { return Boost("GFR", {0.0f, 0.0f}); },
                  {"Boost, record B1, field FVals[1]: 0 is no multiplier"}},
        // A negative multiplier is a designer's choice (a slowing curse), not a fault.
        FaultCase{"NegativeMultiplierPasses", [] { return Boost("HSpeed", {5.0f, -0.5f}); }, {}},
        // FVals[1] of other kinds is no multiplier: HXP 0 adds nothing, which is fine.
        FaultCase{"OtherKindsZeroPasses", [] { return Boost("HXP", {0.0f, 0.0f}); }, {}},
        FaultCase{"MultiplierWithoutValuePasses", [] { return Boost("BDMG", {0.0f}); }, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

// The configs built with the game: every one that reads passes.
TEST(ConfigValidation, BuiltInSetPasses) {
  // Counts the configs that got through. A fatal assertion inside the lambda leaves only the
  // lambda, so the loop goes on and the total at the end shows how many were really checked.
  int checked = 0;
  ForEachConfig([&](const auto& row) {
    const auto bytes = SaveLoadData::LoadBytesFromResourcesData(row.Name);
    ASSERT_TRUE(bytes) << row.Name << ".bytes is built with the game's content";
    using Record = typename std::remove_cvref_t<decltype(row)>::Record;
    // Reading is asserted before validating, so that an empty fault list stands for a config that
    // was read.
    ASSERT_TRUE(BinarySerializer::FromByteArray<Record>(*bytes)) << row.Name;
    EXPECT_EQ(ValidateConfigBytes(*bytes, row.Name), std::vector<std::string>{}) << row.Name;
    ++checked;
  });
  EXPECT_EQ(checked, static_cast<int>(kConfigCount));
}

// A stored file with a zero fire rate: the loader hands out the built-in
// copy and says why; a good file is handed out as it is.
TEST(ConfigValidation, RefusedFileGivesTheBuiltInCopy) {
  // The process id keeps test runs at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("config-validation-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  GunConfig bad;
  // The fire rate is left at its default of 0, which is the fault that the loader has to refuse.
  bad.Data = {Entry<GunInfo>("G_Broken")};
  GunConfig good;
  good.Data = {Entry<GunInfo>("G_Fine")};
  good.Data[0]->FireRate = 0.4f;
  const Bytes builtIn = BinarySerializer::ToByteArray(good);
  // The stream is a temporary, so it is closed and flushed at the end of this statement, before
  // the loader looks for the file.
  std::ofstream(dir / "Gun.bytes", std::ios::binary)
      .write(reinterpret_cast<const char*>(builtIn.data()), static_cast<std::streamsize>(builtIn.size()));
  // Makes the folder above the place where built-in content is found, so the copy handed out is
  // one whose bytes the test knows.
  SaveLoadData::SetResourceFolders({dir});

  engine::LogCapture log;
  const Bytes badBytes = BinarySerializer::ToByteArray(bad);
  const auto given = CheckedConfigBytes("Gun", badBytes);
  ASSERT_TRUE(given);
  EXPECT_EQ(*given, builtIn);
  EXPECT_EQ(log.Count(LogLevel::Error, "Refused config Gun, record G_Broken, field FireRate: 0 is not above 0; "
                                       "the built-in copy is used instead"),
            1);

  // Drops the expected refusal, so the loop at the end sees only messages from the calls that must
  // not refuse anything.
  log.Clear();
  EXPECT_EQ(CheckedConfigBytes("Gun", builtIn), builtIn);
  // Bytes that do not read are the hub's to report, not ours.
  const Bytes junk = {1, 2, 3};
  // Unreadable bytes and a missing file come back as they went in, with no built-in copy put in
  // their place.
  EXPECT_EQ(CheckedConfigBytes("Gun", junk), junk);
  EXPECT_EQ(CheckedConfigBytes("Gun", std::nullopt), std::nullopt);
  // Only messages that begin with the refusal text are forbidden; other log entries may appear.
  for (const auto& e : log.Entries()) EXPECT_FALSE(e.Message.starts_with(kConfigRefused)) << e.Message;

  // The folder list is shared by the whole process, so it is set back before the directory is
  // deleted, or later tests would look for content there.
  SaveLoadData::SetResourceFolders({});
  fs::remove_all(dir);
}

}  // namespace
}  // namespace game
