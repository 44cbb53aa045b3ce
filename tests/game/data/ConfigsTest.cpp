// The config hub's loading routine and the loader's local rules, without a
// server (the sync against the stand-in server is ConfigLoaderSyncTest).
#include "game/data/Configs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/loop/Loop.h"
#include "game/battle/BrawlDataGenerator.h"
#include "game/data/ConfigLoader.h"
#include "game/data/ConfigTable.h"
#include "game/data/PlayerConfig.h"
#include "game/framework/LocaleData.h"
#include "game/framework/Md5Utils.h"
#include "tests/game/data/ConfigsTestSupport.h"

namespace game {

namespace {

using engine::LogLevel;
using test::Bytes;
using test::ConfigFolders;
namespace fs = std::filesystem;

// Counts calls to Init, so the load test can show that starting the hub initialises the weapon
// table it was handed exactly once.
class CountingTable : public IEditorTable {
 public:
  void Init() override { ++Inits; }
  int Inits = 0;
};

// Puts a loader and a hub on one game object and records each load report in Results. Tests fill
// the folders and set hub fields first, then call BeginPlay and step frames, because loading picks
// up whatever is in place by then.
class ConfigsLoadTest : public ConfigFolders {
 protected:
  void SetUp() override {
    // Must come first: the base resets the engine and points the resource and persistent paths at
    // fresh folders, so objects created before it would not belong to the reset engine.
    ConfigFolders::SetUp();
    auto* go = engine::GameObject::Create("Game");
    Loader = go->AddComponent<ConfigLoader>();
    Hub = go->AddComponent<Configs>();
    Hub->ConfigLoader = Loader;
    // FailedStepReportsFalseOnce calls SetUp again on the same fixture object, so a report from
    // the previous case would otherwise still be here and end RunToEnd at once.
    Results.clear();
    Hub->OnConfigsLoaded.Add([this](bool b) { Results.push_back(b); });
  }
  // Steps until the hub has reported (bounded).
  bool RunToEnd() {
    // Either outcome ends the wait, so true means only that a report came. Callers check Results
    // for what it said.
    return RunUntil([this] { return !Results.empty(); });
  }

  // Both pointers are components of the "Game" object and are replaced by each SetUp, so they must
  // not be kept across a TearDown.
  ConfigLoader* Loader = nullptr;
  Configs* Hub = nullptr;
  std::vector<bool> Results;
};

// Answers the config list a few frames after it was asked.
class SlowListSource : public IConfigSource {
 public:
  engine::Task Get(std::string /*uri*/, Callback done) override {
    // Counted before the first wait, so the test sees the request while its answer is still
    // pending.
    ++Asked;
    // Three frames leave room for a test to step once and destroy the loader before done is
    // called.
    for (int i = 0; i < 3; ++i) co_await engine::NextFrame();
    done(std::string(R"([{"name":"General","md5":"00000000000000000000000000000000"}])"));
  }
  int Asked = 0;
};

TEST_F(ConfigsLoadTest, LoaderDestroyedMidSyncStopsTheSyncAndTheLoadFails) {
  WriteBuiltIns();
  // A loader of its own object, which dies while its list is on the way.
  auto* loaderObject = engine::GameObject::Create("Loader");
  auto* loader = loaderObject->AddComponent<ConfigLoader>();
  // The test keeps its own share of the source, so Asked can still be read after the loader has
  // been destroyed.
  auto source = std::make_shared<SlowListSource>();
  loader->SetSource(source);
  Hub->ConfigLoader = loader;
  engine::LogCapture log;
  Hub->BeginPlay();
  // One step is enough for the list to be requested, but at most one of the source's three waits
  // is over, so the loader dies with the sync in progress.
  engine::Loop::Step(1.0f / 60.0f);
  EXPECT_EQ(source->Asked, 1);
  engine::Destroy(loaderObject);
  ASSERT_TRUE(RunToEnd());
  // The sync never went on with the dead loader; without a loader nothing loads.
  EXPECT_EQ(source->Asked, 1);
  // The built-in files are all present, so the failure comes from the lost loader and not from
  // absent data. The log names General because it is the first config to be loaded.
  EXPECT_EQ(Results, std::vector<bool>{false});
  EXPECT_TRUE(log.Has(LogLevel::Error, std::string(Configs::kUnableToLoadConfig) + "General"));
  EXPECT_FALSE(fs::exists(VersionedFolder()));
}

// The names of the configs the hub holds, in load order: the config
// table's, then the text resources.
std::vector<std::string> Held(const Configs& h) {
  std::vector<std::string> out;
  ForEachConfig([&](const auto& row) {
    // Member is a pointer to a hub field and is null for rows the hub does not load at start. The
    // null test has to come first, since applying a null member pointer is undefined.
    if (row.Member && (h.*row.Member).has_value()) out.emplace_back(row.Name);
  });
  if (h.Task) out.push_back("Task");
  if (h.AllHats) out.push_back("Hats");
  return out;
}

// The table's configs that the hub loads at start, in table order.
std::vector<std::string> LoadedAtStart() {
  std::vector<std::string> out;
  ForEachConfig([&](const auto& row) {
    if (row.Member) out.emplace_back(row.Name);
  });
  return out;
}

// Runs a whole successful load with both editor tables and a generator factory in place, checking
// the order frame by frame and then what was derived from the configs.
TEST_F(ConfigsLoadTest, LoadsOnePerFrameInOrderThenBuildsAndReportsOnce) {
  WriteBuiltIns();
  BrawlConfig brawl;
  brawl.PlayerCount = IntInt(2, 6);
  brawl.BotNames = {"Bob", "Ann"};
  // Replaces the default Brawl file that WriteBuiltIns has just written, so it must follow that
  // call. The 2 and 6 come out later as MinPlayers and MaxPlayers.
  test::WriteFile(Resources / "Brawl.bytes", test::ToBytes(brawl));
  auto wtac = std::make_shared<CountingTable>();
  Hub->WTACTable = wtac;
  Hub->HTCTable = std::make_shared<HatToCharacterTable>();
  Hub->HTCTable->A_TypeTable = {"Hero01"};
  // The generator itself is the battle code's; here the factory only records what it was given.
  std::vector<FBrawlDataGeneratorDef> made;
  // Returning a null generator is enough here, as only the definition passed in is examined. The
  // lambda holds made by reference, so the vector has to outlive the loading.
  Hub->SetGeneratorFactory([&made](const FBrawlDataGeneratorDef& d) {
    made.push_back(d);
    return std::shared_ptr<BrawlDataGenerator>();
  });

  engine::LogCapture log;
  Hub->BeginPlay();
  // No frame has been stepped yet, so the table is initialised inside BeginPlay itself.
  EXPECT_EQ(wtac->Inits, 1);
  // Each frame adds exactly one config (Hats comes in the frame after Task
  // and with the report).
  std::vector<std::string> order;
  for (int frame = 0; frame < 40 && Results.empty(); ++frame) {
    const size_t before = Held(*Hub).size();
    engine::Loop::Step(1.0f / 60.0f);
    const auto now = Held(*Hub);
    ASSERT_LE(now.size(), before + 1) << "frame " << frame;
    // Held lists configs in table order, not arrival order, so back() is the newcomer only when
    // loading follows the table. If the third config came before the second, this would record
    // first, third, third, and the comparison below would fail.
    if (now.size() == before + 1) order.push_back(now.back());
  }
  std::vector<std::string> expected = LoadedAtStart();
  expected.insert(expected.end(), {"Task", "Hats"});
  EXPECT_EQ(order, expected);
  // The user-level table is loaded on demand, not at start.
  EXPECT_EQ(std::count(expected.begin(), expected.end(), "Player"), 0);
  ASSERT_EQ(Results, std::vector<bool>{true});
  EXPECT_EQ(Hub->State(), Configs::EState::Loaded);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);

  // Derived tables and the generator seam.
  EXPECT_TRUE(Hub->AllHeroes->HeroTable.has_value());
  EXPECT_TRUE(Hub->AllGuns->GunsTable.has_value());
  EXPECT_NE(Hub->GetHatByUID("Hat01"), nullptr);
  EXPECT_EQ(Hub->Task->DailyMissionsCount, 3);
  EXPECT_EQ(Hub->HTCTable->CharTypeTable.count("Hero01"), 1u);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].MinPlayers, 2);
  EXPECT_EQ(made[0].MaxPlayers, 6);
  EXPECT_EQ(made[0].BotNames, (std::vector<std::string>{"Bob", "Ann"}));
  // These compare addresses: the definition points at the records held in the hub's own fields,
  // not at copies.
  EXPECT_EQ(made[0].Heroes, &*Hub->AllHeroes);
  EXPECT_EQ(made[0].Guns, &*Hub->AllGuns);
  EXPECT_EQ(made[0].Bullets, &*Hub->AllBullets);
  EXPECT_EQ(made[0].Hats, &*Hub->AllHats);

  // Extra frames after the report would expose a second report or a second call of the factory.
  for (int i = 0; i < 5; ++i) engine::Loop::Step(1.0f / 60.0f);
  EXPECT_EQ(Results.size(), 1u);
  EXPECT_EQ(made.size(), 1u);
}

// Leaderboard names reach the generator's list, cleaned, without drawing
// from any stream a match uses; names that come before the generator wait
// for it.
TEST_F(ConfigsLoadTest, LeaderboardNamesFillTheGeneratorsList) {
  // With n = 12 and prefix "<i>Early", board gives ranks 1 to 12 and names from "<i>Early0</i>" to
  // "<i>Early11</i>", the markup being there to be cleaned.
  WriteBuiltIns();
  Hub->SetGeneratorFactory(&BrawlDataGenerator::Make);
  Hub->SetPlayerName([] { return std::string("Myself"); });
  auto board = [](int n, const std::string& prefix) {
    std::vector<LeaderboardEntry> out;
    for (int i = 0; i < n; ++i) out.push_back(LeaderboardEntry{i + 1, prefix + std::to_string(i) + "</i>", 0});
    return out;
  };
  const std::vector<LeaderboardEntry> early = board(12, "<i>Early");  // before the configs: 4 names wait
  Hub->UpdatePlayersNamesForBrawl(&early);
  Hub->BeginPlay();
  ASSERT_TRUE(RunToEnd());
  ASSERT_NE(Hub->BDGenerator(), nullptr);
  // A reference to the generator's live list, so the sizes read below reflect each later update
  // without fetching it again.
  const std::vector<std::string>& names = Hub->BDGenerator()->AvailableUserNames();
  EXPECT_EQ(names.size(), 4u);

  std::vector<LeaderboardEntry> ten = board(10, "Ten");
  Hub->UpdatePlayersNamesForBrawl(&ten);
  Hub->UpdatePlayersNamesForBrawl(nullptr);
  EXPECT_EQ(names.size(), 4u);  // 10 entries or fewer: nothing

  std::vector<LeaderboardEntry> large = board(30, "<i>Pal");
  // Two entries that must be left out if picked: the player's own name, as given by SetPlayerName,
  // and one containing "Warrior".
  large[0].UserName = "Myself";
  large[1].UserName = "WarriorX";
  // Copies of both random streams as they stand before the update. If the update drew from either,
  // the next number from the live stream would differ from the next one from its copy.
  const engine::Random global = engine::Random::Global(), hub = Hub->RND;
  Hub->UpdatePlayersNamesForBrawl(&large);
  EXPECT_EQ(engine::Random::Global().NextU64(), engine::Random(global).NextU64());
  EXPECT_EQ(Hub->RND.NextU64(), engine::Random(hub).NextU64());

  // Ten distinct positions; the player and "Warrior" names are skipped.
  std::vector<std::string> added(names.begin() + 4, names.end());
  // Ten positions are picked out of 30, and two entries are unusable. If both are picked 8 names
  // remain, if neither is picked all 10 do, so the count varies within this range.
  EXPECT_GE(added.size(), 8u);
  EXPECT_LE(added.size(), 10u);
  for (const std::string& n : added) {
    // Cleaning drops the angle brackets but keeps what was between them: "<i>Pal7</i>" becomes
    // "iPal7/i".
    EXPECT_TRUE(n.starts_with("iPal") && n.ends_with("/i")) << n;
    EXPECT_EQ(std::count(added.begin(), added.end(), n), 1) << n;
  }
  // More than four held: the next answer adds nothing.
  const std::vector<std::string> before = names;
  Hub->UpdatePlayersNamesForBrawl(&large);
  EXPECT_EQ(names, before);
}

// The fixture leaves both editor tables unset. Each absence is logged as an error, yet the load
// still reports true, unlike a missing config.
TEST_F(ConfigsLoadTest, MissingEditorTablesAreLoggedAndLoadingGoesOn) {
  WriteBuiltIns();
  engine::LogCapture log;
  Hub->BeginPlay();
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(Results, std::vector<bool>{true});
  EXPECT_TRUE(log.Has(LogLevel::Error, Configs::kNoWeaponAnimTable));
  EXPECT_TRUE(log.Has(LogLevel::Error, Configs::kNoHatsCharTable));
  EXPECT_EQ(Hub->BDGenerator(), nullptr);  // no factory installed
  EXPECT_EQ(Hub->GeneratorDef().MinPlayers, 3);  // no PlayerCount in the file
  EXPECT_EQ(Hub->GeneratorDef().MaxPlayers, 100);
}

// A step that gives nothing stops loading with both messages and reports
// false, so start-up stops instead of waiting.
TEST_F(ConfigsLoadTest, FailedStepReportsFalseOnce) {
  // One way for loading to fail. LastLoaded is the config held just before the failing step, which
  // shows that loading stopped there and did not skip ahead.
  struct Case {
    const char* Label;
    std::set<std::string> MissingBuiltIns;
    std::function<void(ConfigFolders&)> Extra;
    const char* FailedConfig;  // nullptr: a text resource failed
    const char* LastLoaded;
  };
  const Case cases[] = {
      {"no Ads anywhere", {"Ads"}, nullptr, "Ads", "Upgrade"},
      {"unreadable downloaded Hero file wins over the built-in",
       {},
       [](ConfigFolders&) { test::WriteText(fs::path(Constants::DirectoryPath::CONFIG_PATH()) / "Hero.bytes", "junk"); },
       "Hero", "General"},
      {"Gun file holding another record",
       {},
       [](ConfigFolders& f) { test::WriteFile(f.Resources / "Gun.bytes", test::ToBytes(HeroConfig{})); },
       "Gun", "Hero"},
      {"no Task resource", {"Task"}, nullptr, nullptr, "Campaign"},
      {"no Hats resource", {"Hats"}, nullptr, nullptr, "Task"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    // Every case needs empty folders, a reset engine and a new hub. The framework's own SetUp ran
    // before the loop and its TearDown follows the last case, so the calls stay paired.
    TearDown();
    SetUp();
    WriteBuiltIns(c.MissingBuiltIns);
    // Runs after the built-ins are written, because the Gun case overwrites one of those files.
    if (c.Extra) c.Extra(*this);
    engine::LogCapture log;
    Hub->BeginPlay();
    ASSERT_TRUE(RunToEnd());
    for (int i = 0; i < 5; ++i) engine::Loop::Step(1.0f / 60.0f);
    EXPECT_EQ(Results, std::vector<bool>{false});
    EXPECT_EQ(Hub->State(), Configs::EState::Failed);
    if (c.FailedConfig) {
      EXPECT_TRUE(log.Has(LogLevel::Error, std::string(Configs::kUnableToLoadConfig) + c.FailedConfig));
    }
    // The capture is created anew for each case, so a count of 1 means once per load, even after
    // the extra frames.
    EXPECT_EQ(log.Count(LogLevel::Error, Configs::kUnableToLoadAll), 1);
    const auto held = Held(*Hub);
    ASSERT_FALSE(held.empty());
    EXPECT_EQ(held.back(), c.LastLoaded);
    EXPECT_EQ(Hub->GeneratorDef().Heroes, nullptr);  // never made
  }
}

// Here v21 is the current version. Only folders named "v" followed by digits alone are removed,
// with their contents, so v20 and v3 go while vNext and v20x stay. The plain file v19 stays too,
// although its name fits.
TEST_F(ConfigsLoadTest, DeletesOnlyOtherNumberedVersionFolders) {
  const fs::path base = Constants::DirectoryPath::CONFIG_PATH_WO_VERSION();
  test::WriteText(base / "v20" / "General.bytes", "old");
  test::WriteText(base / "v20" / "deep" / "x.bytes", "old");
  test::WriteText(base / "v3" / "a", "old");
  test::WriteText(base / "v21" / "General.bytes", "current");
  test::WriteText(base / "vNext" / "a", "keep");
  test::WriteText(base / "v20x" / "a", "keep");
  test::WriteText(base / "other" / "a", "keep");
  test::WriteText(base / "v19", "a file, not a folder");
  Hub->DeleteOldVersionConfigDirs();
  EXPECT_FALSE(fs::exists(base / "v20"));
  EXPECT_FALSE(fs::exists(base / "v3"));
  for (const char* kept : {"v21/General.bytes", "vNext/a", "v20x/a", "other/a", "v19"})
    EXPECT_TRUE(fs::exists(base / kept)) << kept;

  fs::remove_all(base);
  Hub->DeleteOldVersionConfigDirs();  // no folder: nothing to do
  EXPECT_FALSE(fs::exists(base));
}

TEST_F(ConfigsLoadTest, CacheThenVersionedFileThenBuiltIn) {
  const Bytes builtIn = test::ToBytes(GeneralConfig{});
  GeneralConfig changed;
  // Makes the two serialised records differ, so the comparisons below can tell which source the
  // bytes came from.
  changed.Booleans = {true};
  const Bytes file = test::ToBytes(changed);
  test::WriteFile(Resources / "General.bytes", builtIn);
  EXPECT_EQ(Loader->GetLoadedConfigBytes("General"), builtIn);
  test::WriteFile(VersionedFolder() / "General.bytes", file);
  // Both files exist now and the versioned one wins, even though the built-in was already read
  // above.
  EXPECT_EQ(Loader->GetConfigBytes("General"), file);
  EXPECT_EQ(Loader->GetLoadedConfigBytes("General"), file);
  EXPECT_EQ(Loader->GetConfigBytes("Hero"), std::nullopt);
  // Only known names reach the file system.
  test::WriteText(Root / "persistent" / "Config" / "secret.bytes", "x");
  EXPECT_EQ(Loader->GetConfigBytes("../secret"), std::nullopt);
  // The file exists, but Task is a text resource and not one of the binary config names, so it is
  // refused by name.
  test::WriteText(Resources / "Task.bytes", "x");
  EXPECT_EQ(Loader->GetConfigBytes("Task"), std::nullopt);
}

TEST_F(ConfigsLoadTest, InitConfigKeepsTheRecordWhenThereAreNoBytes) {
  GeneralConfig held;
  held.Booleans = {true};
  Hub->General = held;
  engine::LogCapture log;
  // True here means that nothing went wrong, not that something was read: without bytes the record
  // already held is left as it was.
  EXPECT_TRUE(Hub->InitConfig(Hub->General, "General"));  // no file, no built-in
  EXPECT_EQ(Hub->General->Booleans, held.Booleans);
  // The bytes are a valid record of another type, so this differs from the case above: bytes were
  // found but do not parse as General, and the held record is cleared.
  test::WriteFile(Resources / "General.bytes", test::ToBytes(HeroConfig{}));
  EXPECT_FALSE(Hub->InitConfig(Hub->General, "General"));  // another record replaces it with nothing
  EXPECT_FALSE(Hub->General.has_value());
  EXPECT_TRUE(log.Has(LogLevel::Error, std::string(Configs::kUnableToLoadConfig) + "General"));
}

// Every query has an answer while nothing is loaded yet.
TEST_F(ConfigsLoadTest, QueriesWithoutConfigs) {
  // Pointer queries answer null and optional ones answer empty, while some numeric ones fall back
  // to fixed values, such as a damage factor of 1. Callers may therefore ask before loading has
  // finished.
  engine::LogCapture log;
  EXPECT_EQ(Hub->GetHeroByUID("Hero01"), nullptr);
  EXPECT_EQ(Hub->GetHatByUID("Hat01"), nullptr);
  EXPECT_EQ(Hub->GetBoostByUID("B1"), nullptr);
  EXPECT_TRUE(log.Has(LogLevel::Error, std::string(Configs::kNoBoost) + "B1"));
  EXPECT_FALSE(Hub->GetBoostsForLevel(1, 0, GunType::NONE, nullptr).has_value());
  EXPECT_FLOAT_EQ(Hub->GetDamageCoefForGun("Gun01"), 1.0f);
  EXPECT_EQ(Hub->GetUpgradeCost(HGH::HERO, Rarity::RARE, 2), Resource(ResType::HARD, 6174, -1));
  EXPECT_FALSE(Hub->GetRewardForBrawl(0, 1).has_value());
  EXPECT_FALSE(Hub->StepAmountTimeForExpPickups().has_value());
  EXPECT_FALSE(Hub->GetBoolFromGeneralConfig(0));
  EXPECT_FLOAT_EQ(Hub->GetLoadAdsWaitTime(), 3.0f);
  EXPECT_EQ(Hub->GetShopEntry("ads"), nullptr);
  EXPECT_EQ(Hub->GenerateNewUser(), nullptr);
  // A gun whose bullet cannot be looked up, since no bullet config is held. The answer is empty
  // and the log names the UID that was sought.
  GunInfo gun;
  gun.BulletUID = "Bullet01";
  EXPECT_FALSE(Hub->GetDamageStrForGun(&gun, nullptr).has_value());
  EXPECT_TRUE(log.Has(LogLevel::Error, "BulletInfo for BulletUID = Bullet01 is null"));
  Hub->SetVibrationSetting([] { return 1; });
  Hub->SetupTapticValues();
  EXPECT_FALSE(Hub->HapticsOn());
}

TEST(ConfigLoaderRulesTest, KnownNames) {
  for (std::string_view name : kConfigNames) EXPECT_TRUE(ConfigLoader::IsKnownConfigName(name)) << name;
  for (const char* name : {"Locale_en", "Locale_es_latam", "Locale_ko"})
    EXPECT_TRUE(ConfigLoader::IsKnownConfigName(name)) << name;
  // Names must match exactly, including case, and a locale name needs a supported language after
  // "Locale_". Text resources, path separators and file extensions are all refused.
  for (const char* name : {"", "Task", "Hats", "general", "General/", "../General", "a/b", "..", "Locale_",
                           "Locale_NUM", "Locale_xx", "Locale_en/../x", "Locale_en\\x", "XLocale_en", "General.bytes"})
    EXPECT_FALSE(ConfigLoader::IsKnownConfigName(name)) << name;
}

TEST(ConfigLoaderRulesTest, DigestComparisonIgnoresCase) {
  const Bytes data = {1, 2, 3};
  const std::string md5 = Md5Utils::GetMD5String(data);
  std::string upper = md5;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The digest must contain at least one letter from a to f. With digits alone, upper would equal
  // md5 and the test of mixed case would prove nothing.
  ASSERT_NE(upper, md5);
  // False means the bytes at hand match the listed digest and no download is needed. A digest one
  // character short, or no bytes at all, gives true.
  EXPECT_FALSE(ConfigLoader::IsCOnfigNeedToBeLoaded(ConfigMeta{"General", md5}, data));
  EXPECT_FALSE(ConfigLoader::IsCOnfigNeedToBeLoaded(ConfigMeta{"General", upper}, data));
  EXPECT_TRUE(ConfigLoader::IsCOnfigNeedToBeLoaded(ConfigMeta{"General", md5.substr(1)}, data));
  EXPECT_TRUE(ConfigLoader::IsCOnfigNeedToBeLoaded(ConfigMeta{"General", md5}, std::nullopt));
}

// Each row's record passes the check under its own name only.
TEST(ConfigLoaderRulesTest, ParseCheckBindsEveryRowsRecord) {
  engine::LogCapture log;
  ForEachConfig([](const auto& row) {
    using Record = typename std::remove_cvref_t<decltype(row)>::Record;
    const Bytes bytes = test::ToBytes(Record{});
    // Pairs every row with every row, so the check must succeed only where both names are the
    // same. Two rows sharing a record layout that parses under either name would fail here.
    ForEachConfig([&](const auto& other) {
      EXPECT_EQ(ConfigLoader::CanParseConfigFileResponse(bytes, other.Name), other.Name == row.Name)
          << row.Name << " bytes checked as " << other.Name;
    });
  });
}

TEST(ConfigLoaderRulesTest, ParseCheckBindsTheRecordOfTheName) {
  engine::LogCapture log;
  const Bytes general = test::ToBytes(GeneralConfig{});
  LocaleData table;
  table.LanguageCode = "en";
  const Bytes locale = test::ToBytes(table);
  EXPECT_TRUE(ConfigLoader::CanParseConfigFileResponse(general, "General"));
  // Player is not loaded by the hub at start, but the check still knows its record.
  EXPECT_TRUE(ConfigLoader::CanParseConfigFileResponse(test::ToBytes(PlayerConfig{}), "Player"));
  EXPECT_TRUE(ConfigLoader::CanParseConfigFileResponse(locale, "Locale_en"));
  EXPECT_FALSE(ConfigLoader::CanParseConfigFileResponse(general, "Hero"));
  EXPECT_FALSE(ConfigLoader::CanParseConfigFileResponse(locale, "General"));
  // Task has no binary record to check against, so even well-formed bytes are refused under that
  // name.
  EXPECT_FALSE(ConfigLoader::CanParseConfigFileResponse(general, "Task"));
  const Bytes junk = {0, 1, 2, 3};
  EXPECT_FALSE(ConfigLoader::CanParseConfigFileResponse(junk, "General"));
  EXPECT_FALSE(ConfigLoader::CanParseConfigFileResponse({}, "General"));
}

}  // namespace
}  // namespace game
