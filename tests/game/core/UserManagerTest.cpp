// The user manager offline: restore or refuse, default hats, and saving
// after transactions. Account creation online is in the start-up test.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/loop/Task.h"
#include "game/framework/JsonWrapper.h"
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

  // Offline and without an account nothing can be sent: the caller goes on
  // at once, and the save stays unsent for the next chance (online, the
  // caller waits for the upload: tests/game/services/UserAccountTest.cpp).
  int calls = 0;
  Users->SaveIfNeeded([&calls] { ++calls; });
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(Users->WasSavedOffline);
}

// Answers every GET with a fixed text one frame later.
class GiftServer : public ServerManager {
 public:
  std::optional<std::string> Answer;
  std::vector<std::string> Asked;

  engine::Task GetRequest(std::string uri, std::string ApiVersion, bool sendToken, RequestResultCallback callback,
                          std::shared_ptr<ResponseData> responseData) override {
    (void)ApiVersion, (void)responseData;
    Asked.push_back(uri + (sendToken ? " signed" : ""));
    co_await engine::NextFrame();
    if (callback) callback(Answer);
  }
};

class Gifts : public UserManagerTest {
 protected:
  void SetUp() override {
    UserManagerTest::SetUp();
    FRootParts parts;
    parts.bServer = false;
    MakeRoot(parts);
    Server = Root->GetGameObject().AddComponent<GiftServer>();
    Root->InitFirst();
    RestoreUser(5);  // offline first: the stored user needs no server
    Root->bUseServer = true;
  }
  GiftServer* Server = nullptr;
};

TEST_F(Gifts, EachGiftIsGrantedInOrderAndAdFreeSwitchesAdsOff) {
  Server->Answer = R"([{"Ress":[{"Type":1,"Amount":40,"MaxAmount":-1},{"Type":5,"Amount":1,"MaxAmount":-1}]},
                      {"Ress":[],"Guns":["Blaster"]}])";
  int premium = 0;
  Root->OnPremiumTakenEvent.Add([&premium] { ++premium; });
  Users->ConsumeGifts();
  Step(2);
  EXPECT_EQ(Server->Asked, std::vector<std::string>{"Gift/ signed"});
  EXPECT_EQ(LiveSoft(), 45);
  EXPECT_EQ(StoredSoft(), 45) << "saved after the last gift";
  EXPECT_TRUE(Root->User()->Inventory->HasGun("Blaster"));
  EXPECT_TRUE(Root->IsHasPremium);
  EXPECT_EQ(premium, 1);
  EXPECT_EQ(Root->User()->Inventory->GetRes(ResType::ADS_FREE)->Amount, 1) << "kept, so the next start finds it";
  EXPECT_EQ(Events->Named("get_offer_reward").size(), 2u) << "one per gift";
  ASSERT_FALSE(Events->Named("soft_currency").empty());
  EXPECT_EQ(*engine::ParamOf(*Events->Named("soft_currency")[0], "category"), engine::AnalyticsValue("gift"));
}

TEST_F(Gifts, NoAnswerOrAnUnreadableOneGrantsNothing) {
  for (const char* answer : {"", "[{\"Ress\":", "{\"Ress\":[]}"}) {
    Server->Answer = answer;
    engine::LogCapture log;
    Users->ConsumeGifts();
    Step(2);
    EXPECT_EQ(LiveSoft(), 5) << answer;
    if (*answer) {
      EXPECT_TRUE(log.Has(LogLevel::Error, JsonWrapper::kParseFailed)) << answer;
    }
  }
  Server->Answer.reset();  // a failed request
  Users->ConsumeGifts();
  Step(2);
  EXPECT_EQ(LiveSoft(), 5);

  Root->bUseServer = false;
  Users->ConsumeGifts();
  EXPECT_EQ(Server->Asked.size(), 4u) << "offline asks nothing";
}

}  // namespace
}  // namespace game::test
