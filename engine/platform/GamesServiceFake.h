#pragma once
// The games service for tests: a scripted player. The id, the sign-in
// answer and the assertion text are set by the test; every call is counted.
#include <string>
#include <vector>

#include "engine/platform/GamesService.h"

namespace engine {

class FakeGamesService final : public GamesService {
 public:
  std::string PlayerId = "fake-player";
  bool bSignedIn = false;
  // What Authenticate answers; a successful one signs in.
  bool bAuthenticateSucceeds = true;
  std::string AuthenticateStatus = "OK";
  // Set by tests; empty means "assertion:" + id + ":" + path.
  std::string Assertion;

  int SetUps = 0;
  int AuthenticateCalls = 0;
  int SignOuts = 0;
  mutable std::vector<std::string> AssertedPaths;
  std::vector<std::string> Unlocked;

  void SetUp() override { ++SetUps; }
  bool IsAuthenticated() const override { return bSignedIn; }
  void Authenticate(AuthCallback done) override {
    ++AuthenticateCalls;
    if (bAuthenticateSucceeds) bSignedIn = true;
    if (done) done(bAuthenticateSucceeds, AuthenticateStatus);
  }
  void SignOut() override {
    ++SignOuts;
    bSignedIn = false;
  }
  std::string LocalPlayerId() const override { return bSignedIn ? PlayerId : std::string(); }
  std::string IdentityAssertion(std::string_view path) const override {
    if (!bSignedIn) return {};
    AssertedPaths.emplace_back(path);
    return Assertion.empty() ? "assertion:" + PlayerId + ":" + std::string(path) : Assertion;
  }
  void UnlockAchievement(std::string_view id) override {
    if (bSignedIn) Unlocked.emplace_back(id);
  }
  std::vector<std::string> UnlockedAchievements() const override { return Unlocked; }
};

}  // namespace engine
