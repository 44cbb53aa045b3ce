// A GET through the game's server manager hears back exactly once, whatever
// happens: an answer, an HTTP error, no token to sign with, or a manager
// that cannot run its token fetch. Against the stand-in server.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/formats/Json.h"
#include "engine/loop/Loop.h"
#include "game/data/ServerRecords.h"
#include "game/services/RequestNames.h"
#include "game/services/ServerManager.h"
#include "tests/game/services/StandInServer.h"

namespace game {
namespace {

class Caller : public engine::Component {};

// The stand-in answers the config list whether or not a request is signed.
const std::string kSignedConfig = "Config/?version=21";

class ServerManagerGetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngine();
    Stand = std::make_unique<test::StandInServer>();
    ASSERT_TRUE(Stand->Ok()) << Stand->Problem();
    Server = engine::GameObject::Create("Game")->AddComponent<ServerManager>();
    ConfigureServer(*Server, ServerConnection::ServerType::LOCAL,
                    test::GenerousTimeLimits(DesktopServerSettings(ServerConnection::ServerType::LOCAL,
                                                                   Stand->Port(), Stand->CertPath())));
    Server->SetCredentials([this]() -> std::optional<AuthData> { return Credentials; });
    Owner = engine::GameObject::Create("Panel")->AddComponent<Caller>();
  }
  void TearDown() override {
    engine::ResetEngine();
    Stand.reset();
  }

  void CreateAccount() {
    auto answer = std::make_shared<ServerConnection::ResponseData>();
    Owner->StartTask(Server->PostRequest(std::string(RequestNames::USER), R"({"Name":"Scout"})", false, nullptr, answer));
    ASSERT_TRUE(test::StepFramesUntil([&] { return answer->StatusCode != 0 || answer->IsNetworkError; }));
    auto auth = engine::JsonUtility::FromJson<AuthData>(answer->Data.value_or(""));
    ASSERT_TRUE(auth);
    Credentials = *auth;
  }

  // Every report of one GET, a few frames after the first.
  std::vector<std::optional<std::string>> Get(const std::string& uri, bool bSigned) {
    std::vector<std::optional<std::string>> calls;
    Owner->StartTask(Server->GetRequest(uri, bSigned, [&calls](const std::optional<std::string>& text) {
      calls.push_back(text);
    }));
    EXPECT_TRUE(test::StepFramesUntil([&] { return !calls.empty(); })) << uri << " never called back";
    for (int i = 0; i < 5; ++i) engine::Loop::Step(1.0f / 60.0f);
    return calls;
  }

  std::unique_ptr<test::StandInServer> Stand;
  ServerManager* Server = nullptr;
  Caller* Owner = nullptr;
  std::optional<AuthData> Credentials;
};

TEST_F(ServerManagerGetTest, EveryOutcomeCallsBackOnce) {
  engine::LogCapture log;
  // No account: nothing to sign with, and nothing is sent.
  auto calls = Get(kSignedConfig, true);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::nullopt);
  EXPECT_EQ(Stand->CountLog("GET /api/Config/ "), 0);

  // An HTTP error, signed or not.
  calls = Get("Nope/", false);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::nullopt);

  CreateAccount();
  calls = Get("Nope/", true);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::nullopt);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Get request error. Error: HTTP/1.1 404 Not Found"), 2);

  // A signed answer comes as text.
  calls = Get(kSignedConfig, true);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], "[]");

  // A refused token (wrong password): no text, the request is not sent.
  Credentials->Password += "x";
  Server->Token.clear();
  ASSERT_TRUE(Stand->WaitForLog("GET /api/Config/ "));
  const int sent = Stand->CountLog("GET /api/Config/ ");
  calls = Get(kSignedConfig, true);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::nullopt);
  // A later request's log line shows the server has seen all before it.
  Get("Sentinel/1", false);
  ASSERT_TRUE(Stand->WaitForLog("GET /api/Sentinel/1 "));
  EXPECT_EQ(Stand->CountLog("GET /api/Config/ "), sent);
}

TEST_F(ServerManagerGetTest, ManagerThatCannotFetchATokenStillCallsBack) {
  CreateAccount();
  Server->GetGameObject().SetActive(false);  // its tasks cannot run
  engine::LogCapture log;
  auto calls = Get(kSignedConfig, true);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::nullopt);
}

}  // namespace
}  // namespace game
