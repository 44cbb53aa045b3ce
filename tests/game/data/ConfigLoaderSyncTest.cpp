// The config loader's sync against the real stand-in server, started by the
// test on 127.0.0.1 with a config folder of the test's own. Where a case
// needs an answer the honest server never gives (a list naming a path, a
// digest that does not match, a broken download), a source in front of the
// server rewrites that one answer; every other byte comes from the server.
#include "game/data/ConfigLoader.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/formats/Json.h"
#include "game/data/Configs.h"
#include "game/framework/JsonWrapper.h"
#include "game/framework/LocaleData.h"
#include "game/framework/Md5Utils.h"
#include "game/services/ServerManager.h"
#include "tests/game/data/ConfigsTestSupport.h"
#include "tests/game/services/StandInServer.h"

namespace game {
namespace {

using engine::LogLevel;
using test::Bytes;
namespace fs = std::filesystem;

// Forwards to the server; records every address asked and may rewrite an
// answer before the loader sees it.
class RecordingSource : public IConfigSource {
 public:
  using Rewrite = std::function<std::optional<std::string>(const std::string& uri, std::optional<std::string> text)>;
  RecordingSource(std::shared_ptr<IConfigSource> inner, Rewrite rewrite)
      : Inner_(std::move(inner)), Rewrite_(std::move(rewrite)) {}
  engine::Task Get(std::string uri, Callback done) override {
    Uris.push_back(uri);
    std::optional<std::string> answer;
    engine::Task inner = Inner_->Get(MapUri ? MapUri(uri) : uri,
                                     [&answer](const std::optional<std::string>& text) { answer = text; });
    co_await std::move(inner);  // a named task: GCC 12 destroys co_await temporaries twice
    done(Rewrite_ ? Rewrite_(uri, std::move(answer)) : answer);
  }
  std::vector<std::string> Uris;
  // What the server is really asked for, when set (to make it answer an error).
  std::function<std::string(const std::string&)> MapUri;

 private:
  std::shared_ptr<IConfigSource> Inner_;
  Rewrite Rewrite_;
};

const std::string kListUri = "Config/?version=21";

// The list answer with `edit` applied to its entries, as a bare array again.
std::optional<std::string> EditList(const std::string& uri, std::optional<std::string> text,
                                    const std::function<void(std::vector<ConfigMeta>&)>& edit) {
  if (uri != kListUri || !text) return text;
  auto list = JsonWrapper::FromJson<ConfigMeta>(*text);
  if (!list) return text;
  edit(*list);
  const std::string json = JsonWrapper::ToJson(*list);  // {"Items":[...]}
  return json.substr(json.find('['), json.rfind(']') - json.find('[') + 1);
}

class ConfigSyncTest : public test::ConfigFolders {
 protected:
  void SetUp() override {
    ConfigFolders::SetUp();
    ServerConfigs = Root / "server-configs";
    fs::create_directories(ServerConfigs);
    Stand = std::make_unique<game::test::StandInServer>(
        std::vector<std::string>{"--config-dir", ServerConfigs.string()});
    ASSERT_TRUE(Stand->Ok()) << Stand->Problem();
    Go = engine::GameObject::Create("Game");
    Server = Go->AddComponent<ServerManager>();
    ConfigureServer(*Server, ServerConnection::ServerType::LOCAL,
                    test::GenerousTimeLimits(DesktopServerSettings(ServerConnection::ServerType::LOCAL,
                                                                   Stand->Port(), Stand->CertPath())));
    Loader = Go->AddComponent<ConfigLoader>();
    UseSource(nullptr);
  }
  void TearDown() override {
    engine::ResetEngine();  // closes the client's kept-alive connections before the server stops
    Stand.reset();
    ConfigFolders::TearDown();
  }

  void UseSource(RecordingSource::Rewrite rewrite) {
    Source = std::make_shared<RecordingSource>(std::make_shared<ServerConfigSource>(Server), std::move(rewrite));
    Loader->SetSource(Source);
  }
  // Runs a sync task of the loader to its end.
  void Run(engine::Task task) {
    engine::TaskHandle h = Loader->StartTask(std::move(task));
    ASSERT_TRUE(RunUntil([&] { return h.IsDone(); }));
  }

 public:
  void Serve(const std::string& name, const Bytes& bytes) { test::WriteFile(ServerConfigs / (name + ".bytes"), bytes); }
  // Downloads asked for (the list request left out).
  std::vector<std::string> Downloads() const {
    std::vector<std::string> out;
    for (auto& u : Source->Uris)
      if (u != kListUri) out.push_back(u);
    return out;
  }
  bool Written(const std::string& name) const { return fs::exists(VersionedFolder() / (name + ".bytes")); }

  fs::path ServerConfigs;
  std::unique_ptr<game::test::StandInServer> Stand;
  engine::GameObject* Go = nullptr;
  ServerManager* Server = nullptr;
  ConfigLoader* Loader = nullptr;
  std::shared_ptr<RecordingSource> Source;
};

GeneralConfig ChangedGeneral() {
  GeneralConfig g;
  g.Booleans = {true, false, true};
  g.SoftHardConvertionRate = 40.0f;
  return g;
}

TEST_F(ConfigSyncTest, EqualDigestsDownloadAndWriteNothing) {
  WriteBuiltIns();
  for (auto& [name, bytes] : test::DefaultConfigBytes()) Serve(name, bytes);
  // One local file in the versioned folder, equal to the server's too;
  // the server's digests are upper-cased on the way in.
  test::WriteFile(VersionedFolder() / "Hero.bytes", test::DefaultConfigBytes().at("Hero"));
  UseSource([](const std::string& uri, std::optional<std::string> text) {
    return EditList(uri, std::move(text), [](std::vector<ConfigMeta>& list) {
      for (auto& m : list)
        for (char& c : m.md5) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    });
  });
  const auto before = fs::last_write_time(VersionedFolder() / "Hero.bytes");

  engine::LogCapture log;
  Run(Loader->SyncWithServer());
  EXPECT_EQ(Source->Uris, std::vector<std::string>{kListUri});
  EXPECT_EQ(fs::last_write_time(VersionedFolder() / "Hero.bytes"), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(VersionedFolder()), fs::directory_iterator()), 1);
  // The cache holds the local bytes of every listed name.
  EXPECT_EQ(Loader->LoadedConfigBytes().size(), test::DefaultConfigBytes().size());
  for (auto& [name, bytes] : test::DefaultConfigBytes()) EXPECT_EQ(Loader->LoadedConfigBytes().at(name), bytes) << name;
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

TEST_F(ConfigSyncTest, ChangedConfigIsDownloadedWrittenAndUsedByTheHub) {
  WriteBuiltIns();
  for (auto& [name, bytes] : test::DefaultConfigBytes()) Serve(name, bytes);
  const Bytes changed = test::ToBytes(ChangedGeneral());
  Serve("General", changed);
  // An old version's folder goes, the current one stays.
  const fs::path base = Constants::DirectoryPath::CONFIG_PATH_WO_VERSION();
  test::WriteText(base / "v20" / "General.bytes", "old");

  auto* hub = Go->AddComponent<Configs>();
  hub->ConfigLoader = Loader;
  std::vector<bool> results;
  hub->OnConfigsLoaded.Add([&results](bool b) { results.push_back(b); });
  engine::LogCapture log;
  hub->BeginPlay();
  ASSERT_TRUE(RunUntil([&] { return !results.empty(); }));

  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_EQ(Downloads(), std::vector<std::string>{"Config/General"});
  EXPECT_EQ(test::ReadFile(VersionedFolder() / "General.bytes"), changed);
  EXPECT_EQ(Md5Utils::GetMD5String(test::ReadFile(VersionedFolder() / "General.bytes")),
            Md5Utils::GetMD5String(test::ReadFile(ServerConfigs / "General.bytes")));
  ASSERT_TRUE(hub->General.has_value());
  EXPECT_EQ(hub->General->Booleans, ChangedGeneral().Booleans);
  EXPECT_TRUE(hub->GetBoolFromGeneralConfig(2));
  EXPECT_FALSE(fs::exists(base / "v20"));
  EXPECT_TRUE(fs::exists(VersionedFolder()));
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);  // only the two unset editor tables
}

// A download that fails any check stops the whole update: nothing is
// written, not even an earlier download that passed, and nothing of it is
// cached.
TEST_F(ConfigSyncTest, DownloadFailingACheckStopsTheUpdateAndWritesNothing) {
  struct Case {
    const char* Label;
    std::function<void(ConfigSyncTest&)> Prepare;
    RecordingSource::Rewrite Rewrite;
    std::string Message;
  };
  const std::string tail(ConfigLoader::kUnableToParseTail);
  const Case cases[] = {
      {"digest in the list does not match the download",
       nullptr,
       [](const std::string& uri, std::optional<std::string> text) {
         return EditList(uri, std::move(text), [](std::vector<ConfigMeta>& list) {
           for (auto& m : list)
             if (m.name == "Hero") m.md5 = std::string(32, 'a');
         });
       },
       std::string(ConfigLoader::kMd5Mismatch) + "Hero" + tail},
      {"download that reads as another record",
       [](ConfigSyncTest& t) { t.Serve("Hero", test::ToBytes(GunConfig{})); },
       nullptr,
       std::string(ConfigLoader::kUnableToParse) + "Hero" + tail},
      {"download that is not an NRBF stream",
       [](ConfigSyncTest& t) { t.Serve("Hero", Bytes{1, 2, 3, 4, 5}); },
       nullptr,
       std::string(ConfigLoader::kUnableToParse) + "Hero" + tail},
      {"download that is not Base64",
       nullptr,
       [](const std::string& uri, std::optional<std::string> text) -> std::optional<std::string> {
         if (uri == "Config/Hero") return std::string("not*base64");
         return text;
       },
       std::string(ConfigLoader::kBadBase64) + "Hero" + tail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    fs::remove_all(ServerConfigs);
    fs::remove_all(Constants::DirectoryPath::CONFIG_PATH_WO_VERSION());
    Loader = engine::GameObject::Create("Loader")->AddComponent<ConfigLoader>();  // a fresh cache
    UseSource(c.Rewrite);
    // General changes and is fine; Hero (listed after it) changes too.
    Serve("General", test::ToBytes(ChangedGeneral()));
    HeroConfig heroes;
    heroes.Data.push_back(std::make_shared<HeroInfo>());
    heroes.Data.back()->UID = "Hero01";
    Serve("Hero", test::ToBytes(heroes));
    if (c.Prepare) c.Prepare(*this);

    engine::LogCapture log;
    Run(Loader->SyncWithServer());
    EXPECT_EQ(Downloads(), (std::vector<std::string>{"Config/General", "Config/Hero"}));
    EXPECT_TRUE(log.Has(LogLevel::Error, c.Message)) << c.Message;
    EXPECT_FALSE(fs::exists(VersionedFolder()));
    EXPECT_TRUE(Loader->LoadedConfigBytes().empty());
  }
}

// A list that is no list, or an error instead of one, changes nothing and
// asks for nothing more; the built-ins stay in use.
TEST_F(ConfigSyncTest, ListThatDoesNotArriveOrReadChangesNothing) {
  struct Case {
    const char* Label;
    RecordingSource::Rewrite Rewrite;
    std::function<std::string(const std::string&)> MapUri;
  };
  auto answer = [](std::string text) {
    return [text](const std::string& uri, std::optional<std::string> got) -> std::optional<std::string> {
      return uri == kListUri ? std::optional<std::string>(text) : got;
    };
  };
  const Case cases[] = {
      {"not JSON", answer("<html>busy</html>"), nullptr},
      {"an object, not an array", answer(R"({"name":"General","md5":"x"})"), nullptr},
      {"an array of something else", answer("[1,2,3]"), nullptr},
      {"empty text", answer(""), nullptr},
      {"an HTTP error from the server", nullptr,
       [](const std::string& uri) { return uri == kListUri ? std::string("Config/?version=20") : uri; }},
  };
  WriteBuiltIns();
  for (auto& [name, bytes] : test::DefaultConfigBytes()) Serve(name, bytes);
  Serve("General", test::ToBytes(ChangedGeneral()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    Loader = engine::GameObject::Create("Loader")->AddComponent<ConfigLoader>();
    UseSource(c.Rewrite);
    Source->MapUri = c.MapUri;
    engine::LogCapture log;
    Run(Loader->SyncWithServer());
    EXPECT_EQ(Source->Uris, std::vector<std::string>{kListUri});
    EXPECT_FALSE(fs::exists(VersionedFolder()));
    EXPECT_TRUE(Loader->LoadedConfigBytes().empty());
    EXPECT_EQ(Loader->GetLoadedConfigBytes("General"), test::DefaultConfigBytes().at("General"));
  }
  EXPECT_EQ(Stand->CountLog("Config/ 404"), 1);  // the server did answer with an error
}

// Downloads that never arrive leave their own configs as they were; the
// ones that did arrive are still written together.
TEST_F(ConfigSyncTest, DownloadsLostMidSyncKeepTheirLocalVersions) {
  struct Case {
    const char* Label;
    bool bServerDiesAfterTheList;
    std::vector<std::string> Written;
  };
  const Case cases[] = {
      {"the server goes away after the list", true, {}},
      {"one download is lost, one answered with an HTTP error", false, {"General"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    if (!Stand) {
      Stand = std::make_unique<game::test::StandInServer>(std::vector<std::string>{"--config-dir", ServerConfigs.string()});
      ASSERT_TRUE(Stand->Ok()) << Stand->Problem();
      ConfigureServer(*Server, ServerConnection::ServerType::LOCAL,
                      test::GenerousTimeLimits(DesktopServerSettings(ServerConnection::ServerType::LOCAL,
                                                                     Stand->Port(), Stand->CertPath())));
    }
    fs::remove_all(ServerConfigs);
    fs::remove_all(Constants::DirectoryPath::CONFIG_PATH_WO_VERSION());
    Loader = engine::GameObject::Create("Loader")->AddComponent<ConfigLoader>();
    const Bytes oldHero = test::ToBytes(HeroConfig{});
    test::WriteFile(VersionedFolder() / "Hero.bytes", oldHero);
    Serve("General", test::ToBytes(ChangedGeneral()));
    HeroConfig heroes;
    heroes.Data.push_back(std::make_shared<HeroInfo>());
    heroes.Data.back()->UID = "Hero01";
    Serve("Hero", test::ToBytes(heroes));
    const bool dies = c.bServerDiesAfterTheList;
    UseSource([this, dies](const std::string& uri, std::optional<std::string> text) -> std::optional<std::string> {
      if (uri == kListUri && dies) {
        Stand.reset();
        return EditList(uri, std::move(text), [](std::vector<ConfigMeta>& list) {
          list.push_back(ConfigMeta{"Shop", std::string(32, 'c')});
        });
      }
      if (uri == kListUri)  // Shop is listed but the server has no file: 404
        return EditList(uri, std::move(text), [](std::vector<ConfigMeta>& list) {
          list.push_back(ConfigMeta{"Shop", std::string(32, 'c')});
        });
      if (uri == "Config/Hero") return std::nullopt;  // lost on the way
      return text;
    });

    engine::LogCapture log;
    Run(Loader->SyncWithServer());
    EXPECT_EQ(Downloads(), (std::vector<std::string>{"Config/General", "Config/Hero", "Config/Shop"}));
    EXPECT_EQ(test::ReadFile(VersionedFolder() / "Hero.bytes"), oldHero);
    EXPECT_EQ(Loader->GetLoadedConfigBytes("Hero"), oldHero);
    EXPECT_EQ(Written("General"), !c.Written.empty());
    EXPECT_FALSE(Written("Shop"));
    std::vector<std::string> cached;
    for (auto& [name, bytes] : Loader->LoadedConfigBytes()) cached.push_back(name);
    EXPECT_EQ(cached, c.Written);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
  }
}

// A download that cannot be written stops the update like one that fails
// its check: the previous files stay, nothing is cached, nothing staged is
// left behind. (Tests run as root, so the failures come from paths, not
// permissions.)
TEST_F(ConfigSyncTest, FailedWriteKeepsThePreviousFiles) {
  struct Case {
    const char* Label;
    std::function<void(ConfigSyncTest&)> Block;
    std::string FailedName;
    bool bLocalFiles;
  };
  const Case cases[] = {
      {"the config folder's parent is a file",
       [](ConfigSyncTest& t) { test::WriteText(t.Root / "persistent" / "Config", "a file"); },
       "General", false},
      {"the second download cannot be written",
       [](ConfigSyncTest&) {
         test::WriteText(fs::path(Constants::DirectoryPath::CONFIG_PATH()) / "Hero.bytes.new" / "in-the-way", "x");
       },
       "Hero", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    fs::remove_all(ServerConfigs);
    fs::remove_all(Root / "persistent");
    Loader = engine::GameObject::Create("Loader")->AddComponent<ConfigLoader>();
    UseSource(nullptr);
    WriteBuiltIns();
    const Bytes oldGeneral = test::ToBytes(GeneralConfig{}), oldHero = test::ToBytes(HeroConfig{});
    if (c.bLocalFiles) {
      test::WriteFile(VersionedFolder() / "General.bytes", oldGeneral);
      test::WriteFile(VersionedFolder() / "Hero.bytes", oldHero);
    }
    Serve("General", test::ToBytes(ChangedGeneral()));
    HeroConfig heroes;
    heroes.Data.push_back(std::make_shared<HeroInfo>());
    heroes.Data.back()->UID = "Hero01";
    Serve("Hero", test::ToBytes(heroes));
    c.Block(*this);

    engine::LogCapture log;
    Run(Loader->SyncWithServer());
    EXPECT_EQ(Downloads(), (std::vector<std::string>{"Config/General", "Config/Hero"}));
    EXPECT_TRUE(log.Has(LogLevel::Error, std::string(ConfigLoader::kWriteFailed) + c.FailedName +
                                             std::string(ConfigLoader::kUnableToParseTail)));
    EXPECT_TRUE(Loader->LoadedConfigBytes().empty());
    EXPECT_EQ(Loader->GetLoadedConfigBytes("General"), oldGeneral);
    EXPECT_EQ(Loader->GetLoadedConfigBytes("Hero"), oldHero);
    if (c.bLocalFiles) {
      EXPECT_EQ(test::ReadFile(VersionedFolder() / "General.bytes"), oldGeneral);
      EXPECT_FALSE(fs::exists(VersionedFolder() / "General.bytes.new"));
    }
  }
}

TEST_F(ConfigSyncTest, UnknownNamesInTheListNeverReachAPathOrAnAddress) {
  Serve("General", test::ToBytes(ChangedGeneral()));
  // Files the server would happily serve: they must not be asked for.
  Serve("Task", Bytes{1});
  const std::vector<std::string> bad = {"../General", "..", "a/b", "Locale_en/../../x", "Task", "Locale_xx",
                                        "Locale_NUM", "/etc/passwd", "General\\x"};
  UseSource([&bad](const std::string& uri, std::optional<std::string> text) {
    return EditList(uri, std::move(text), [&bad](std::vector<ConfigMeta>& list) {
      std::vector<ConfigMeta> out;
      for (auto& name : bad) out.push_back(ConfigMeta{name, std::string(32, 'b')});
      for (auto& m : list)
        if (m.name == "General") out.push_back(m);
      list = out;
    });
  });

  engine::LogCapture log;
  Run(Loader->SyncWithServer());
  // Only the known name was downloaded; the update itself went on.
  EXPECT_EQ(Downloads(), std::vector<std::string>{"Config/General"});
  EXPECT_EQ(test::ReadFile(VersionedFolder() / "General.bytes"), test::ToBytes(ChangedGeneral()));
  for (auto& name : bad) EXPECT_TRUE(log.Has(LogLevel::Warning, std::string(ConfigLoader::kUnknownName) + name)) << name;
  EXPECT_EQ(Stand->CountLog("Task"), 0);
  EXPECT_EQ(Loader->LoadedConfigBytes().size(), 1u);
  for (auto& entry : fs::recursive_directory_iterator(Root))
    EXPECT_EQ(entry.path().string().find("passwd"), std::string::npos);
}

TEST_F(ConfigSyncTest, LocaleSyncWritesTheTableAndReplacesItWhenItChanges) {
  LocaleData table;
  table.LanguageCode = "de";
  table.Data.push_back(LocaleEntry{"SID_OK", "OK"});
  Serve("Locale_de", test::ToBytes(table));
  Run(Loader->SyncLocaleWithServer("de"));
  EXPECT_EQ(Downloads(), (std::vector<std::string>{"Locale/hash/de?version=21", "Locale/de/"}));
  EXPECT_EQ(test::ReadFile(VersionedFolder() / "Locale_de.bytes"), test::ToBytes(table));

  table.Data.push_back(LocaleEntry{"SID_NO", "NEIN"});
  Serve("Locale_de", test::ToBytes(table));
  Run(Loader->SyncLocaleWithServer("de"));
  EXPECT_EQ(test::ReadFile(VersionedFolder() / "Locale_de.bytes"), test::ToBytes(table));
  EXPECT_EQ(Loader->GetLoadedConfigBytes("Locale_de"), test::ToBytes(table));

  // A language code that is not one of the game's asks nothing.
  Source->Uris.clear();
  engine::LogCapture log;
  Run(Loader->SyncLocaleWithServer("../de"));
  EXPECT_TRUE(Source->Uris.empty());
  EXPECT_TRUE(log.Has(LogLevel::Error, std::string(ConfigLoader::kUnknownLang) + "../de"));
}

TEST_F(ConfigSyncTest, NoServerLeavesTheLocalFilesInUse) {
  WriteBuiltIns();
  const Bytes local = test::ToBytes(ChangedGeneral());
  test::WriteFile(VersionedFolder() / "General.bytes", local);
  Stand.reset();  // the port now refuses connections
  engine::LogCapture log;
  Run(Loader->SyncWithServer());
  EXPECT_EQ(Source->Uris, std::vector<std::string>{kListUri});
  EXPECT_EQ(test::ReadFile(VersionedFolder() / "General.bytes"), local);
  EXPECT_EQ(Loader->GetLoadedConfigBytes("General"), local);
}

}  // namespace
}  // namespace game
