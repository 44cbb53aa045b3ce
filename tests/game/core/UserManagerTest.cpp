// The user manager offline: restore or refuse, default hats, and saving
// after transactions. Account creation online is in the start-up test.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/game/core/RootFixture.h"

namespace game::test {
namespace {

using engine::LogLevel;

class UserManagerTest : public RootTest {
 protected:
  // A stored user with these heroes (the first active unless `active`) and no hat.
  void StoreHatless(std::vector<std::string> heroes, const std::string& active = {}) {
    User user;
    user.UID = -1;
    user.Inventory = std::make_shared<UserInventory>();
    for (const auto& h : heroes) {
      if (!user.Inventory->Heroes) user.Inventory->Heroes.emplace();
      user.Inventory->Heroes->push_back(StrInt{h, 1});
    }
    user.Inventory->ActiveHeroUID = active.empty() ? heroes.front() : active;
    Persist->SetSavedUser(&user);
  }
  void KnownHats(std::vector<std::string> uids) {
    HatsConfig hats;
    for (const auto& uid : uids) {
      auto hat = std::make_shared<HatInfo>();
      hat->UID = uid;
      hats.Data.push_back(hat);
    }
    hats.InitLookupTables(true);
    Hub->AllHats = std::move(hats);
  }
  std::vector<bool> InitResults() {
    std::vector<bool> results;
    Users->OnInitDone.Add([&results](bool b) { results.push_back(b); });
    Users->Init();
    return results;
  }
};

TEST_F(UserManagerTest, WithoutStoreOrNewUserRulesInitReportsFailure) {
  MakeRoot();
  {
    // The root has not found its managers: no store to restore from.
    engine::LogCapture log;
    EXPECT_EQ(InitResults(), std::vector<bool>{false});
    EXPECT_TRUE(log.Has(LogLevel::Error, UserManager::kNoPersist));
  }
  Root->InitFirst();
  {
    // Nothing stored and no onboarding config to make a user from.
    engine::LogCapture log;
    Users->OnInitDone.Clear();
    EXPECT_EQ(InitResults(), std::vector<bool>{false});
    EXPECT_TRUE(log.Has(LogLevel::Error, UserManager::kNoUser));
    EXPECT_FALSE(Users->IsHaveSavedUser());
  }
}

TEST_F(UserManagerTest, DefaultHatsFollowTheKnownHeroesAndTheActiveOne) {
  struct Case {
    const char* ActiveHero;
    const char* ActiveHat;
  };
  for (const Case& c : {Case{"Rookie", "RookieHat01"}, Case{"Scout", "RookieHat01"}}) {
    SCOPED_TRACE(c.ActiveHero);
    engine::ResetEngine();
    MakeRoot();
    Root->InitFirst();
    KnownHats({"RookieHat01"});  // ScoutHat01 is not in the hat config
    StoreHatless({"Rookie", "Scout"}, c.ActiveHero);
    EXPECT_EQ(InitResults(), std::vector<bool>{true});
    const UserInventory& inv = *Root->User()->Inventory;
    ASSERT_TRUE(inv.Hats);
    ASSERT_EQ(inv.Hats->size(), 1u);
    EXPECT_EQ(inv.Hats->front().S, "RookieHat01");
    EXPECT_EQ(inv.Hats->front().I, 1);
    EXPECT_EQ(inv.ActiveHatUID, c.ActiveHat);
    EXPECT_EQ(inv.GetRes(ResType::RATING)->Type, ResType::RATING);
    EXPECT_EQ(inv.GetRes(ResType::XP)->Type, ResType::XP);
  }
}

TEST_F(UserManagerTest, NoKnownHatLeavesTheActiveHatEmpty) {
  MakeRoot();
  Root->InitFirst();
  KnownHats({});
  StoreHatless({"Rookie"});
  engine::LogCapture log;
  EXPECT_EQ(InitResults(), std::vector<bool>{true});
  EXPECT_TRUE(log.Has(LogLevel::Error, UserManager::kHatsNull));
  EXPECT_TRUE(Root->User()->Inventory->ActiveHatUID.empty());
}

TEST_F(UserManagerTest, EveryTransactionSavesAndSaveIfNeededCatchesUp) {
  MakeRoot();
  Root->InitFirst();
  RestoreUser(0);
  const Reward gift(Resource{ResType::SOFT, 40, -1});
  Root->User()->Inventory->MakeTransaction(&gift, nullptr, false);
  EXPECT_EQ(StoredSoft(), 40);
  EXPECT_TRUE(Users->WasSavedOffline);

  int calls = 0;
  Users->SaveIfNeeded([&calls] { ++calls; });
  EXPECT_EQ(calls, 0) << "a local-only save is sent first; the caller waits for the update";
  EXPECT_FALSE(Users->WasSavedOffline);
  Users->SaveIfNeeded([&calls] { ++calls; });
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace game::test
