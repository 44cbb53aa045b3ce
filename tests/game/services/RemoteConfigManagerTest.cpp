/*
 * Checks remote configuration at two levels. The fixture's tests drive a RemoteConfigManager over
 * a fake service whose answers are fired by hand, so log lines, reported results and listener
 * counts can be checked at once, without stepping frames. The last test leaves the manager out and
 * runs DesktopRemoteConfig on a real temporary file, following where its values come from as the
 * file is missing, valid, deleted and broken.
 */
#include "game/services/RemoteConfigManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/loop/Loop.h"
#include "engine/platform/RemoteConfigFake.h"

namespace game {
namespace {

using engine::ERemoteConfigOrigin;
using engine::ERemoteConfigStatus;
using engine::LogLevel;

class RemoteConfigManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngine();
    Service = std::make_shared<engine::FakeRemoteConfig>();
    Manager = engine::GameObject::Create("RemoteConfig")->AddComponent<RemoteConfigManager>();
    // Must come before Init, which fetches from the service and subscribes to it.
    Manager->SetService(Service);
    Manager->EventOnRemoteConfigFetched.Add([this](bool b) { Results.push_back(b); });
  }
  void TearDown() override { engine::ResetEngine(); }

  std::shared_ptr<engine::FakeRemoteConfig> Service;
  RemoteConfigManager* Manager = nullptr;
  std::vector<bool> Results;
};

TEST_F(RemoteConfigManagerTest, InitFetchesOnceAndReportsEachOrigin) {
  engine::LogCapture log;
  Manager->Init();
  Manager->Init();
  EXPECT_EQ(Service->Fetches, 1);
  EXPECT_EQ(Service->ListenerCount(), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "Remote Config Manager is already Initliazied!"), 1);
  // The log context is the name given to the game object in SetUp, not the class name.
  EXPECT_EQ(log.Entries()[0].ContextName, "RemoteConfig");

  // One completion and what the manager must make of it. The result follows the status, not the
  // origin: falling back to defaults with Success still reports true.
  struct Case {
    ERemoteConfigStatus Status;
    ERemoteConfigOrigin Origin;
    LogLevel Level;
    const char* Message;
    const char* OriginLine;
    bool bResult;
  };
  const Case cases[] = {
      {ERemoteConfigStatus::Success, ERemoteConfigOrigin::Remote, LogLevel::Info, "Remote config fetched!",
       "REMOTE CONFIG ORIGIN: Remote", true},
      {ERemoteConfigStatus::Success, ERemoteConfigOrigin::Cached, LogLevel::Info, "Cached config fetched!",
       "REMOTE CONFIG ORIGIN: Cached", true},
      {ERemoteConfigStatus::Success, ERemoteConfigOrigin::Default, LogLevel::Info, "Default config fetched!",
       "REMOTE CONFIG ORIGIN: Default", true},
      {ERemoteConfigStatus::Failed, ERemoteConfigOrigin::Default, LogLevel::Error,
       "Something went wrong while fetching remote config: Failed", "REMOTE CONFIG ORIGIN: Default", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Message);
    // Rows three and four both expect "REMOTE CONFIG ORIGIN: Default", so without clearing, the
    // fourth row would count 2 instead of 1.
    log.Clear();
    Results.clear();
    Service->Complete(c.Status, c.Origin);
    EXPECT_EQ(log.Count(c.Level, c.Message), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, c.OriginLine), 1);
    // Comparing the whole vector checks the value and also that exactly one report came.
    EXPECT_EQ(Results, std::vector<bool>{c.bResult});
  }
}

TEST_F(RemoteConfigManagerTest, ValuesByTypeWithDefaults) {
  // Init is not called in this test: the getters read through to the service without a fetch.
  Service->Set("lives", engine::FRemoteValue::Int(3));
  Service->Set("fast", engine::FRemoteValue::Bool(true));
  Service->Set("title", engine::FRemoteValue::String("Hello"));
  Service->Set("speed", engine::FRemoteValue::Float(1.5));
  EXPECT_EQ(Manager->GetI("lives"), 3);
  EXPECT_TRUE(Manager->GetB("fast"));
  EXPECT_EQ(Manager->GetS("title"), "Hello");
  EXPECT_FLOAT_EQ(Manager->GetF("speed"), 1.5f);
  // An integer can be read as a float, but line by line below, no conversion crosses to or from
  // strings: "lives" read as a string gives "", not "3".
  EXPECT_FLOAT_EQ(Manager->GetF("lives"), 3.0f);
  // Missing keys and other kinds give the defaults.
  EXPECT_EQ(Manager->GetI("title"), 0);
  EXPECT_FALSE(Manager->GetB("nothing"));
  EXPECT_EQ(Manager->GetS("lives"), "");
  EXPECT_EQ(Manager->GetF("nothing"), 0.0f);
}

TEST_F(RemoteConfigManagerTest, DestroyedManagerStopsListening) {
  Manager->Init();
  // Manager dangles from here on, so the checks below use only Service and Results, which the
  // fixture holds.
  engine::DestroyImmediate(&Manager->GetGameObject());
  EXPECT_EQ(Service->ListenerCount(), 0);
  Service->Complete(ERemoteConfigStatus::Success, ERemoteConfigOrigin::Remote);  // nobody left to crash
  EXPECT_TRUE(Results.empty());
}

TEST(DesktopRemoteConfigTest, FileValuesAreRemoteThenCached) {
  // mkdtemp replaces the X's in place, so the string must be writable, and dir may be built from
  // it only after the call.
  std::string pattern = (std::filesystem::temp_directory_path() / "remote-config-test-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  const auto file = dir / "remote-config.json";
  engine::DesktopRemoteConfig service(file.string());
  std::vector<engine::FRemoteConfigResponse> seen;
  service.FetchCompleted().Add([&](const engine::FRemoteConfigResponse& r) { seen.push_back(r); });

  service.FetchConfigs({}, {});  // no file yet: defaults
  { std::ofstream(file) << R"({"lives": 4, "fast": true, "title": "Hi", "speed": 0.5})"; }
  // The temporary stream above closes at the end of its statement, so the text is on disk before
  // this fetch reads it.
  service.FetchConfigs({}, {});
  EXPECT_EQ(service.GetInt("lives"), 4);
  EXPECT_TRUE(service.GetBool("fast"));
  EXPECT_EQ(service.GetString("title"), "Hi");
  EXPECT_FLOAT_EQ(service.GetFloat("speed"), 0.5f);
  std::filesystem::remove(file);
  service.FetchConfigs({}, {});  // gone again: the last values, cached
  { std::ofstream(file) << "not json"; }
  engine::LogCapture log;
  service.FetchConfigs({}, {});
  EXPECT_EQ(service.GetInt("lives"), 4);  // a broken file changes nothing

  // Fatal on mismatch, because the indexing below needs all four responses, one per fetch in call
  // order.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].Origin, ERemoteConfigOrigin::Default);
  EXPECT_EQ(seen[1].Origin, ERemoteConfigOrigin::Remote);
  EXPECT_EQ(seen[2].Origin, ERemoteConfigOrigin::Cached);
  EXPECT_EQ(seen[3].Status, ERemoteConfigStatus::Failed);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace game
