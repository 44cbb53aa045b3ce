#include "game/services/ServerConnection.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneFile.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/formats/Base64.h"
#include "engine/formats/Json.h"
#include "engine/loop/Loop.h"
#include "engine/net/HttpClient.h"
#include "game/data/ServerRecords.h"
#include "game/services/RequestNames.h"
#include "game/services/ServerManager.h"
#include "tests/game/services/StandInServer.h"

namespace game {
namespace {

using engine::LogLevel;
using ResponseData = ServerConnection::ResponseData;

// Owns the request tasks, as a panel or manager of the game would.
class Requester : public engine::Component {};

// Every callback a request made, in order.
struct Answers {
  std::vector<std::optional<std::string>> Calls;
  ServerConnection::RequestResultCallback Callback() {
    return [this](const std::optional<std::string>& text) { Calls.push_back(text); };
  }
};

// Exposes the protected token operations.
class TokenProbe : public ServerManager {
 public:
  using ServerConnection::ClearTokenIfExpired;
  using ServerConnection::SaveToken;
};

std::string Base64Url(std::string_view text) {
  std::string s = engine::Base64::Encode(text);
  for (char& c : s) c = c == '+' ? '-' : c == '/' ? '_' : c;
  while (!s.empty() && s.back() == '=') s.pop_back();
  return s;
}

engine::DateTime FromUnix(std::int64_t seconds) {
  return engine::DateTime(621'355'968'000'000'000LL + seconds * engine::DateTime::TicksPerSecond,
                          engine::DateTimeKind::Utc)
      .ToLocalTime();
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::ResetEngine(); }
  void TearDown() override { engine::ResetEngine(); }

  // Steps frames until `done` holds (see test::StepFramesUntil).
  template <class F>
  bool RunUntil(F&& done) {
    return test::StepFramesUntil(std::forward<F>(done));
  }
  // A few more frames, so that a second report would have arrived.
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) engine::Loop::Step(1.0f / 60.0f);
  }
};

// --- without a server ---------------------------------------------------------

TEST(ResponseDataTest, DataReceivedNeedsTextAndNoNetworkError) {
  ResponseData r;
  EXPECT_FALSE(r.DataReceived());
  r.Data = "";
  EXPECT_FALSE(r.DataReceived());  // a successful empty answer is still no data
  r.Data = "x";
  EXPECT_TRUE(r.DataReceived());
  r.IsNetworkError = true;
  EXPECT_FALSE(r.DataReceived());
  EXPECT_EQ(r.ToString(), "IsNetworkError: True, Data: x");
}

TEST(RequestNamesTest, LeaderboardFillsBothPlaces) {
  EXPECT_EQ(RequestNames::Leaderboard("RATING", 2), "Leaderboard/RATING?period=2");
  EXPECT_EQ(std::string(RequestNames::GET_TOKEN), "User/GetToken/");
}

TEST(ServerSettingsTest, AddressesOfEachKind) {
  FServerSettings s;
  s.LocalPort = 4567;
  s.ReleaseServerUrl = "https://game.example.org:8443/api/";
  EXPECT_EQ(s.LocalServerUrl(), "https://127.0.0.1:4567/api/");
  EXPECT_EQ(s.OurServerRoot(), "https://game.example.org:8443/");
  s.OurServerRootUrl = "https://probe.example.org/";
  EXPECT_EQ(s.OurServerRoot(), "https://probe.example.org/");
  EXPECT_EQ(ParseServerType("development"), ServerConnection::ServerType::DEVELOPMENT);
  EXPECT_FALSE(ParseServerType("LOCAL").has_value());
}

class TokenTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Server = engine::GameObject::Create("Game")->AddComponent<TokenProbe>();
    Server->SetClock([this] { return Now; });
  }
  TokenProbe* Server = nullptr;
  engine::DateTime Now = FromUnix(1'700'000'000);
};

TEST_F(TokenTest, EndTimeComesFromTheUrlSafePayload) {
  // "?>?" in the payload gives "-" and "_" in base64url, and no padding.
  const std::string payload = R"({"sub":"7","note":"?>??>","exp":1700000600})";
  const std::string encoded = Base64Url(payload);
  ASSERT_NE(encoded.find_first_of("-_"), std::string::npos);
  const std::string token = Base64Url(R"({"alg":"HS256"})") + "." + encoded + ".c2ln";
  engine::LogCapture log;
  Server->SaveToken(token);
  EXPECT_EQ(Server->Token, token);
  EXPECT_EQ(Server->TokenEndTime, FromUnix(1'700'000'600));
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);

  Server->ClearTokenIfExpired();  // still valid
  EXPECT_EQ(Server->Token, token);
  Now = FromUnix(1'700'000'600);  // at the end time it is gone
  Server->ClearTokenIfExpired();
  EXPECT_TRUE(Server->Token.empty());
  EXPECT_EQ(Server->TokenEndTime, engine::DateTime::MinValue());
}

TEST_F(TokenTest, UnreadablePayloadKeepsTokenForOneUseWithoutLoggingIt) {
  const std::string cases[] = {"no-dots-at-all", "aaa.!!!.bbb", "aaa." + Base64Url("not json") + ".bbb"};
  for (const std::string& token : cases) {
    SCOPED_TRACE(token);
    engine::LogCapture log;
    Server->SaveToken(token);
    EXPECT_EQ(Server->Token, token);
    EXPECT_EQ(Server->TokenEndTime, engine::DateTime::MinValue());
    ASSERT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_EQ(log.Entries()[0].Message.find(token), std::string::npos);
    Server->ClearTokenIfExpired();  // the next signed request fetches a new one
    EXPECT_TRUE(Server->Token.empty());
  }
}

TEST_F(EngineTest, SceneSetsServerKindAndSettings) {
  const auto doc = nlohmann::json::parse(R"({"Objects": [{"Id": 1, "Name": "Game", "Components": [
      {"Type": "ServerManager", "Id": 2, "Fields": {"EServerType": "RELEASE", "REQUEST_TIMEOUT": 5,
        "Settings": {"ReleaseServerUrl": "https://game.example.org/api/"}}}]}]})");
  engine::LogCapture log;
  const auto roots = engine::BuildObjects(doc, engine::World::Get().ActiveScene(), {}, "test");
  ASSERT_EQ(roots.size(), 1u);
  auto* server = roots[0]->GetComponent<ServerManager>();
  ASSERT_NE(server, nullptr);
  EXPECT_EQ(server->SType(), ServerConnection::ServerType::RELEASE);
  EXPECT_EQ(server->REQUEST_TIMEOUT, 5);
  EXPECT_EQ(server->SERVER_URL(), "https://game.example.org/api/");
  EXPECT_EQ(server->Settings().OurServerRoot(), "https://game.example.org/");
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

// --- against the stand-in server ------------------------------------------------

class StandInTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Stand = std::make_unique<test::StandInServer>(std::vector<std::string>{"--token-ttl", "600"});
    ASSERT_TRUE(Stand->Ok()) << Stand->Problem();
    auto* go = engine::GameObject::Create("Game");
    Server = go->AddComponent<ServerManager>();
    ConfigureServer(*Server, ServerConnection::ServerType::LOCAL,
                    test::GenerousTimeLimits(DesktopServerSettings(ServerConnection::ServerType::LOCAL,
                                                                   Stand->Port(), Stand->CertPath())));
    Server->SetCredentials([this]() -> std::optional<AuthData> { return Credentials; });
    Server->SetClock([this] { return engine::DateTime::Now().AddSeconds(ClockShift); });
    Caller = engine::GameObject::Create("Panel")->AddComponent<Requester>();
  }
  void TearDown() override {
    engine::ResetEngine();
    Stand.reset();
  }

  // Makes an account on the server and signs in as it.
  void CreateAccount() {
    auto answer = std::make_shared<ResponseData>();
    Caller->StartTask(Server->PostRequest(std::string(RequestNames::USER), R"({"Name":"Warrior"})", false,
                                          nullptr, answer));
    ASSERT_TRUE(RunUntil([&] { return answer->StatusCode != 0 || answer->IsNetworkError; }));
    ASSERT_TRUE(answer->DataReceived()) << answer->StatusCode;
    auto auth = engine::JsonUtility::FromJson<AuthData>(*answer->Data);
    ASSERT_TRUE(auth);
    Credentials = *auth;
  }
  // A signed update of the signed-in account; its callback answers.
  std::optional<std::string> SignedUpdate() {
    Answers answers;
    Caller->StartTask(Server->PostRequest(std::string(RequestNames::UPDATE_USER),
                                          R"({"UID":)" + std::to_string(Credentials ? Credentials->ID : 0) + "}",
                                          true, answers.Callback()));
    EXPECT_TRUE(RunUntil([&] { return !answers.Calls.empty(); }));
    RunFrames(3);
    EXPECT_EQ(answers.Calls.size(), 1u);
    return answers.Calls.empty() ? std::nullopt : answers.Calls.front();
  }
  // How many requests of that kind the server has served so far.
  int Served(const std::string& what) {
    const std::string sentinel = "/api/Sentinel/" + std::to_string(++Sentinels);
    Answers answers;
    Caller->StartTask(Server->GetRequest(sentinel.substr(5), false, answers.Callback()));
    EXPECT_TRUE(RunUntil([&] { return !answers.Calls.empty(); }));
    EXPECT_TRUE(Stand->WaitForLog("GET " + sentinel + " "));
    return Stand->CountLog(what);
  }

  std::unique_ptr<test::StandInServer> Stand;
  ServerManager* Server = nullptr;
  Requester* Caller = nullptr;
  std::optional<AuthData> Credentials;
  double ClockShift = 0.0;
  int Sentinels = 0;
  const std::string kTokenFetch = "POST /api/User/GetToken/ ";
  const std::string kUpdate = "POST /api/User/Update/ ";
};

TEST_F(StandInTest, TokenIsFetchedOnceAndReusedUntilItExpires) {
  CreateAccount();
  EXPECT_EQ(SignedUpdate(), R"({"HasCompletedAchievements":false})");
  EXPECT_EQ(SignedUpdate(), R"({"HasCompletedAchievements":false})");
  EXPECT_EQ(Served(kTokenFetch), 1);
  EXPECT_EQ(Served(kUpdate), 2);
  // The end time is the server's: about the 600 s it was told to give.
  const double left = Server->TokenEndTime.SecondsSince(engine::DateTime::Now());
  EXPECT_GT(left, 500.0);
  EXPECT_LE(left, 601.0);

  // Past its end time on the client's clock the token is fetched again.
  ClockShift = 700.0;
  EXPECT_EQ(SignedUpdate(), R"({"HasCompletedAchievements":false})");
  EXPECT_EQ(Served(kTokenFetch), 2);
  EXPECT_EQ(SignedUpdate(), R"({"HasCompletedAchievements":false})");
  EXPECT_EQ(Served(kTokenFetch), 3);  // the new one has expired as well
}

TEST_F(StandInTest, SignedRequestsOfOneFrameEachFetchAndTokenIsNeverLogged) {
  CreateAccount();
  engine::LogCapture log;
  Answers answers;
  const std::string body = R"({"UID":)" + std::to_string(Credentials->ID) + "}";
  for (int i = 0; i < 2; ++i)
    Caller->StartTask(Server->PostRequest(std::string(RequestNames::UPDATE_USER), body, true, answers.Callback()));
  ASSERT_TRUE(RunUntil([&] { return answers.Calls.size() == 2; }));
  EXPECT_EQ(answers.Calls[0], R"({"HasCompletedAchievements":false})");
  EXPECT_EQ(answers.Calls[1], R"({"HasCompletedAchievements":false})");
  EXPECT_EQ(Served(kTokenFetch), 2);  // no fetch waits for another's answer
  ASSERT_FALSE(Server->Token.empty());
  for (const auto& e : log.Entries()) {
    EXPECT_EQ(e.Message.find(Server->Token), std::string::npos) << e.Message;
    EXPECT_EQ(e.Message.find(Credentials->Password), std::string::npos) << e.Message;
  }
}

TEST_F(StandInTest, ConnectionDestroyedMidRequestStillReportsOnce) {
  Answers answers;
  auto record = std::make_shared<ResponseData>();
  Caller->StartTask(Server->GetRequest(std::string(RequestNames::CONFIG) + "?version=21", false, answers.Callback()));
  Caller->StartTask(Server->GetRequest(std::string(RequestNames::CONFIG) + "?version=21", false, nullptr, record));
  engine::LogCapture log;
  engine::Destroy(&Server->GetGameObject());
  ASSERT_TRUE(RunUntil([&] { return !answers.Calls.empty() && record->IsNetworkError; }));
  RunFrames(3);
  ASSERT_EQ(answers.Calls.size(), 1u);
  EXPECT_EQ(answers.Calls[0], std::nullopt);
  EXPECT_FALSE(record->Data.has_value());
  EXPECT_EQ(log.Count(LogLevel::Warning, "Can't connect to the server: Error: aborted uri = Config/?version=21"), 2);
}

TEST_F(StandInTest, WrongPasswordGivesOneNullAndSendsNothingSigned) {
  CreateAccount();
  Credentials->Password += "x";
  engine::LogCapture log;
  EXPECT_EQ(SignedUpdate(), std::nullopt);
  EXPECT_EQ(Served(kTokenFetch), 1);
  EXPECT_EQ(Served(kUpdate), 0);
  EXPECT_TRUE(Server->Token.empty());
  EXPECT_EQ(log.Count(LogLevel::Warning, "Post request error. Error: HTTP/1.1 401 Unauthorized"), 1);
  for (const auto& e : log.Entries()) EXPECT_EQ(e.Message.find(Credentials->Password), std::string::npos);
}

TEST_F(StandInTest, NoCredentialsNoTokenRequest) {
  Credentials.reset();
  EXPECT_EQ(SignedUpdate(), std::nullopt);
  EXPECT_EQ(Served(kTokenFetch), 0);
  EXPECT_EQ(Served(kUpdate), 0);
}

TEST_F(StandInTest, HttpErrorStatusIsReportedAsSuch) {
  engine::LogCapture log;
  auto record = std::make_shared<ResponseData>();
  Answers answers;
  Caller->StartTask(Server->GetRequest("Nope/", false, nullptr, record));
  Caller->StartTask(Server->GetRequest("Nope/", false, answers.Callback()));
  ASSERT_TRUE(RunUntil([&] { return record->StatusCode != 0 && !answers.Calls.empty(); }));
  RunFrames(3);
  EXPECT_EQ(record->StatusCode, 404);
  EXPECT_FALSE(record->IsNetworkError);
  EXPECT_FALSE(record->Data.has_value());
  ASSERT_EQ(answers.Calls.size(), 1u);
  EXPECT_EQ(answers.Calls[0], std::nullopt);
  EXPECT_EQ(log.Count(LogLevel::Warning, "Get request error. Error: HTTP/1.1 404 Not Found"), 2);
}

TEST_F(StandInTest, CallbackAndRecordServeOnlyTheCallback) {
  auto record = std::make_shared<ResponseData>();
  Answers answers;
  Caller->StartTask(Server->GetRequest(std::string(RequestNames::CONFIG) + "?version=21", false, answers.Callback(),
                                       record));
  ASSERT_TRUE(RunUntil([&] { return !answers.Calls.empty(); }));
  RunFrames(3);
  ASSERT_EQ(answers.Calls.size(), 1u);
  EXPECT_EQ(answers.Calls[0], "[]");
  EXPECT_EQ(record->StatusCode, 200);
  EXPECT_FALSE(record->Data.has_value());
  EXPECT_FALSE(record->IsNetworkError);
}

TEST_F(StandInTest, ProbesReachTheStandIn) {
  std::vector<bool> ping, ours;
  Caller->StartTask(Server->Ping([&](bool b) { ping.push_back(b); }));
  Caller->StartTask(Server->PingOurServer([&](bool b) { ours.push_back(b); }));
  ASSERT_TRUE(RunUntil([&] { return !ping.empty() && !ours.empty(); }));
  EXPECT_EQ(ping, std::vector<bool>{true});
  EXPECT_EQ(ours, std::vector<bool>{true});

  // An error status still means our server is there; the internet probe
  // wants a clean answer.
  FServerSettings s = Server->Settings();
  s.OurServerRootUrl = s.PingUrl = "https://127.0.0.1:" + std::to_string(Stand->Port()) + "/nothing";
  Server->SetSettings(s);
  ping.clear();
  ours.clear();
  engine::LogCapture log;
  Caller->StartTask(Server->Ping([&](bool b) { ping.push_back(b); }));
  Caller->StartTask(Server->PingOurServer([&](bool b) { ours.push_back(b); }));
  ASSERT_TRUE(RunUntil([&] { return !ping.empty() && !ours.empty(); }));
  EXPECT_EQ(ping, std::vector<bool>{false});
  EXPECT_EQ(ours, std::vector<bool>{true});
  EXPECT_EQ(log.Count(LogLevel::Warning, "Some problem with connection."), 1);

  // A null callback sends nothing.
  const int before = Stand->CountLog("/nothing");
  Caller->StartTask(Server->Ping(nullptr));
  EXPECT_EQ(Server->Http().PendingCount(), 0u);
  EXPECT_EQ(Served("/nothing"), before);
}

TEST_F(StandInTest, StoppedRequesterHearsNothing) {
  Answers answers;
  Caller->StartTask(Server->GetRequest(std::string(RequestNames::CONFIG) + "?version=21", false, answers.Callback()));
  Caller->StopAllTasks();
  RunFrames(30);
  EXPECT_TRUE(answers.Calls.empty());
  EXPECT_EQ(Server->Http().PendingCount(), 0u);  // aborted, not left running
}

// --- a server that accepts and never answers -------------------------------------

class SilentServerTest : public EngineTest {};

TEST_F(SilentServerTest, TimeLimitEndsTheRequestAsNetworkError) {
  test::SilentSocket silent;
  ASSERT_GT(silent.Port(), 0);
  auto* server = engine::GameObject::Create("Game")->AddComponent<ServerManager>();
  ConfigureServer(*server, ServerConnection::ServerType::LOCAL,
                  DesktopServerSettings(ServerConnection::ServerType::LOCAL, silent.Port(), {}));
  auto* caller = engine::GameObject::Create("Panel")->AddComponent<Requester>();

  engine::LogCapture log;
  auto record = std::make_shared<ResponseData>();
  auto both = std::make_shared<ResponseData>();
  Answers answers;
  std::vector<bool> ours;
  caller->StartTask(server->GetRequest("Config/", false, nullptr, record));
  caller->StartTask(server->PostRequest("User/", "{}", false, answers.Callback(), both));
  caller->StartTask(server->PingOurServer([&](bool b) { ours.push_back(b); }));
  ASSERT_TRUE(RunUntil([&] { return record->IsNetworkError && !answers.Calls.empty() && !ours.empty(); }));
  RunFrames(3);

  EXPECT_FALSE(record->Data.has_value());
  EXPECT_EQ(record->StatusCode, 0);
  ASSERT_EQ(answers.Calls.size(), 1u);
  EXPECT_EQ(answers.Calls[0], std::nullopt);
  EXPECT_FALSE(both->IsNetworkError);  // the callback was served, not the record
  EXPECT_EQ(ours, std::vector<bool>{false});
  int connectWarnings = 0;
  for (const auto& e : log.Entries())
    if (e.Level == LogLevel::Warning && e.Message.starts_with("Can't connect to the server: Error: ")) ++connectWarnings;
  EXPECT_EQ(connectWarnings, 2);
  EXPECT_EQ(log.Count(LogLevel::Warning, "No internet connection."), 1);
}

}  // namespace
}  // namespace game
