// The account road against the stand-in server on 127.0.0.1: first starts
// offline and online, binding the games-service identity, the migration
// dialog on a conflict, gifts counted once; and the desktop games service
// that proves the identity. Each "device" is a store in a folder of its
// own and a games-service key file; a restart is a new root over the same
// store.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/ContentLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/formats/Base64.h"
#include "engine/platform/GamesService.h"
#include "engine/platform/GamesServiceFake.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiTemplate.h"
#include "game/core/Constants.h"
#include "game/core/Game.h"
#include "game/data/Configs.h"
#include "game/data/Persistence.h"
#include "game/data/User.h"
#include "game/data/UserManager.h"
#include "game/services/ServerManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIUserMigration.h"
#include "tests/game/services/StandInServer.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;

// A device: its own store and games-service key, in a throw-away folder.
struct FDevice {
  fs::path Dir;
  std::unique_ptr<engine::KeyValueStore> Store;
  std::string KeyFile() const { return (Dir / "games_service.key").string(); }
};

// The fixture holds one server and any number of devices. A test makes a device, calls Start() to
// build the scene over its store, and then Init(), directly or through InitAndWait(). Calling
// Start() again on the same device is the restart; what carries over is what the store, the key
// file and the server kept.
class UserAccount : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngine();
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a server
    // that did not come up.
    ASSERT_TRUE(Server.Ok()) << Server.Problem();
  }
  void TearDown() override {
    // The scene goes first: its Persistence was built over a device's store, and the stores are
    // closed further down.
    engine::ResetEngine();
    engine::SetGamesService(nullptr);
    engine::TemplateLibrary().ClearMemory();
    Constants::DirectoryPath::SetPersistentDataPath(".");
    for (auto& d : Devices) {
      // The store is closed before its folder is deleted. With an error code remove_all does not
      // throw, so a folder that cannot be removed does not fail the test.
      d->Store.reset();
      std::error_code ec;
      fs::remove_all(d->Dir, ec);
    }
  }

  // The reference stays good when more devices are added, because the vector holds pointers and
  // growing it does not move the devices. Tests rely on this when they use a first device after
  // making a second.
  FDevice& NewDevice() {
    auto d = std::make_unique<FDevice>();
    // mkdtemp replaces the six X's in the buffer it is given, so the string must be writable and
    // holds the real folder name afterwards.
    std::string pattern = (fs::temp_directory_path() / "account-device-XXXXXX").string();
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
    d->Dir = pattern;
    engine::FKeyValueStoreDef def;
    def.DataDir = d->Dir.string();
    d->Store = std::make_unique<engine::KeyValueStore>(def);
    Devices.push_back(std::move(d));
    return *Devices.back();
  }

  // A start of the game on `device`: a fresh root over its store, online
  // unless said, signed in with `keyFile` (the device's own by default).
  void Start(FDevice& device, bool bOnline = true, std::string keyFile = {}) {
    // Drops the scene of the previous start. Root, Users and the other raw pointers are stale from
    // here until they are set again below.
    engine::ResetEngine();
    engine::RegisterUiComponents();
    Constants::DirectoryPath::SetPersistentDataPath(device.Dir.string());
    // A test that wants a fake games service has to install it after Start(), since this line
    // replaces whatever was set before.
    engine::SetGamesService(std::make_shared<engine::DesktopGamesService>(keyFile.empty() ? device.KeyFile() : keyFile));
    engine::GameObject* go = engine::GameObject::Create("Game");
    Root = go->AddComponent<Game>();
    engine::GameObject* data = engine::GameObject::Create("Data");
    data->GetTransform().SetParent(&go->GetTransform());
    Hub = data->AddComponent<Configs>();
    Hub->Onboarding = OnboardingConfig{};
    Persist = data->AddComponent<Persistence>(*device.Store);
    Users = data->AddComponent<UserManager>();
    engine::GameObject* services = engine::GameObject::Create("Services");
    services->GetTransform().SetParent(&go->GetTransform());
    Connection = services->AddComponent<ServerManager>();
    services->AddComponent<UIManager>();
    Root->InitFirst();
    ConfigureServer(*Connection, ServerConnection::ServerType::LOCAL,
                    GenerousTimeLimits(DesktopServerSettings(ServerConnection::ServerType::LOCAL, Server.Port(),
                                                             Server.CertPath())));
    // Start() does not call Init(). That leaves a test room to swap the games service or add
    // listeners before the sign-in begins.
    Root->bUseServer = bOnline;
    Users->UIUserMigration = MakeDialog();
  }

  // The dialog made from the game's own template, inactive as in a scene.
  UIUserMigration* MakeDialog() {
    const std::string name = "general/UIUserMigration";
    // The template stays registered over the restarts within a test and is dropped by
    // ClearMemory() in TearDown, so the file is read just for the first dialog.
    if (!engine::TemplateLibrary().Exists(name)) {
      std::ifstream in(std::string(ACCOUNT_TEMPLATES_DIR) + "/UIUserMigration.json");
      std::stringstream text;
      text << in.rdbuf();
      engine::TemplateLibrary().RegisterFromMemory(name, text.str());
    }
    engine::GameObject* go = engine::InstantiateUi(name, nullptr);
    // Without a dialog Users->UIUserMigration stays empty, which is why InitAndWait() tests
    // Dialog() for null before using it.
    if (!go) return nullptr;
    go->SetActive(false);
    return go->GetComponent<UIUserMigration>();
  }

  // Init, stepped until the user is ready; the results of OnInitDone.
  std::vector<bool> InitAndWait() {
    // Shared with the listener, which stays on OnInitDone after this method has returned and may
    // still be called; a captured local would be gone by then.
    auto results = std::make_shared<std::vector<bool>>();
    Users->OnInitDone.Add([results](bool b) { results->push_back(b); });
    Users->Init();
    // Two things end the wait: the user is ready, or the migration dialog has opened. In the
    // second case the result is empty, so a caller that expects a conflict checks for an empty
    // vector and then looks at the dialog itself.
    StepFramesUntil([&] { return !results->empty() || (Dialog() && Dialog()->GetGameObject().ActiveSelf()); });
    return *results;
  }
  // Runs `act` and steps until the user is ready; the results of OnInitDone.
  std::vector<bool> ReadyAfter(const std::function<void()>& act) {
    auto results = std::make_shared<std::vector<bool>>();
    // A listener left by InitAndWait() fills a vector of its own, so one OnInitDone still gives
    // exactly one entry here.
    Users->OnInitDone.Add([results](bool b) { results->push_back(b); });
    act();
    // An open dialog does not end this wait, unlike in InitAndWait(): `act` is typically a press
    // on that dialog, and the wait would be over before the press took effect.
    StepFramesUntil([&] { return !results->empty(); });
    return *results;
  }
  UIUserMigration* Dialog() const { return Users->UIUserMigration.Get(); }

  // A device whose online first start made its account, bound to its key.
  FDevice& DeviceWithAccount() {
    // The device is left running when this returns, so Users->User is the new account until the
    // next Start(); callers read its UID right away.
    FDevice& d = NewDevice();
    Start(d);
    EXPECT_EQ(InitAndWait(), std::vector<bool>{true});
    EXPECT_GT(Users->User->UID, 0);
    EXPECT_FALSE(Users->User->GoogleGamerID.empty());
    // The server gets the profile as it stands now ("Warrior#UID").
    Users->Save(true);
    // WasSavedOffline clears when the upload has gone through. Without this wait another device
    // could look the account up before the server has the name that the dialog is expected to
    // show.
    EXPECT_TRUE(StepFramesUntil([&] { return !Users->WasSavedOffline; }));
    return d;
  }

  // A missing entry counts as 0, so tests can compare against a starting amount without caring
  // whether the resource was there.
  int Soft() const {
    auto soft = Users->User->Inventory->GetRes(ResType::SOFT);
    return soft ? soft->Amount : 0;
  }

  // Shared by the devices and restarts of a test, so the counts from CountLog() add up over all of
  // them.
  StandInServer Server;
  std::vector<std::unique_ptr<FDevice>> Devices;
  // These point into the scene of the latest Start() and are set again by each one; nothing here
  // owns them.
  Game* Root = nullptr;
  Configs* Hub = nullptr;
  Persistence* Persist = nullptr;
  UserManager* Users = nullptr;
  ServerManager* Connection = nullptr;
};

// Three starts over one store: offline without an account, online where the account is made and
// bound, and online again where nothing is left to do.
TEST_F(UserAccount, FirstStartOfflineThenOnlineCreatesAndBinds) {
  FDevice& d = NewDevice();
  Start(d, false);
  std::vector<bool> results;
  Users->OnInitDone.Add([&results](bool b) { results.push_back(b); });
  Users->Init();
  EXPECT_EQ(results, std::vector<bool>{true}) << "offline, ready in the same call";
  // UID -1 marks a profile that has no account yet, and the name gets its #number only once there
  // is one.
  EXPECT_EQ(Persist->SavedUser()->UID, -1);
  EXPECT_EQ(Persist->SavedUser()->Name, "Warrior");
  // Taken while offline and compared after the restart: the key file is the same, so the identity
  // must be too.
  const std::string id = engine::Games().LocalPlayerId();
  ASSERT_FALSE(id.empty()) << "the first sign-in made the key";
  EXPECT_EQ(Server.CountLog("/api/"), 0);

  Start(d);
  EXPECT_EQ(InitAndWait(), std::vector<bool>{true});
  const std::int64_t uid = Users->User->UID;
  ASSERT_GT(uid, 0);
  EXPECT_EQ(Users->User->Name, "Warrior#" + std::to_string(uid));
  EXPECT_EQ(Persist->SavedUser()->Name, "Warrior#" + std::to_string(uid));
  EXPECT_EQ(Persist->SavedUser()->GoogleGamerID, id);
  EXPECT_EQ(Server.CountLog("GET /api/User/" + id + " 200"), 1) << "looked up first, nobody had it";
  EXPECT_EQ(Server.CountLog("POST /api/User/ 200"), 1);
  EXPECT_EQ(Server.CountLog("GET /api/User/SetGoogleGamerId/" + id + " 200"), 1);

  // The next start knows the binding: no look-up, no new account.
  Start(d);
  EXPECT_EQ(InitAndWait(), std::vector<bool>{true});
  EXPECT_EQ(Users->User->UID, uid);
  // The pattern ends in a space in place of a status, so a look-up with whatever answer would
  // raise the count. Still 1 means this start made none.
  EXPECT_EQ(Server.CountLog("GET /api/User/" + id + " "), 1);
  EXPECT_EQ(Server.CountLog("POST /api/User/ "), 1);
  EXPECT_EQ(Server.CountLog("GET /api/User/GetHeroesAndGuns/ 200"), 1);
}

TEST_F(UserAccount, TheIdentityIsBoundOnlyAfterA200) {
  FDevice& d = NewDevice();
  Start(d);
  // A games service whose proofs the server cannot check.
  auto fake = std::make_shared<engine::FakeGamesService>();
  fake->bSignedIn = true;
  // Unencoded, the slash would split the path segment and the question mark would begin a query,
  // so such an id reaches the server whole only when it is escaped.
  fake->PlayerId = "player/with odd?chars";
  fake->Assertion = "not.a-proof";
  // Replaces the desktop service that Start() installed. It has to come before Init(), which is
  // where the identity is looked up and bound.
  engine::SetGamesService(fake);
  EXPECT_EQ(InitAndWait(), std::vector<bool>{true});
  EXPECT_GT(Users->User->UID, 0) << "the account is made all the same";
  // The 401 leaves the account unbound both in memory and in the store, so a restart does not take
  // the identity for a settled one.
  EXPECT_TRUE(Users->User->GoogleGamerID.empty());
  EXPECT_TRUE(Persist->SavedUser()->GoogleGamerID.empty());
  // The identity went percent-encoded into the paths (the server logs them decoded).
  EXPECT_EQ(Server.CountLog("GET /api/User/SetGoogleGamerId/player/with odd?chars 401"), 1);
  EXPECT_EQ(fake->AssertedPaths,
            (std::vector<std::string>{"User/player/with odd?chars", "User/SetGoogleGamerId/player/with odd?chars"}))
      << "each proof names the decoded path of its own request";
}

// The conflict comes from a device whose own account is bound to its own key, and which then signs
// in with an identity that already belongs to another account.
TEST_F(UserAccount, AConflictOpensTheDialogAndEitherButtonGoesOn) {
  FDevice& first = DeviceWithAccount();
  const std::int64_t firstUid = Users->User->UID;
  const std::string firstKey = first.KeyFile();

  struct FCase {
    const char* Button;
    bool bTakeServer;
  };
  // The order matters. Keeping the device's account binds the first player's identity to it
  // through Migrate, while taking the server's needs that identity to still lead to firstUid, so
  // the taking case runs first.
  for (const FCase c : {FCase{"take the server's", true}, FCase{"keep the device's", false}}) {
    SCOPED_TRACE(c.Button);
    FDevice& other = DeviceWithAccount();
    const std::int64_t otherUid = Users->User->UID;
    // Level 3 against the first account's level 1 makes the local profile the better one.
    // Save(false) puts it in the store without an upload, and the restart reads it back from
    // there.
    Users->User->SetLevel(3);
    Users->Save(false);

    // The same device signs in as the first player (its key file copied).
    Start(other, true, firstKey);
    EXPECT_TRUE(InitAndWait().empty()) << "not ready while the dialog is open";
    UIUserMigration* dialog = Dialog();
    ASSERT_TRUE(dialog->GetGameObject().ActiveSelf());
    // The label keys show untranslated; Start() adds no Locale to the root.
    EXPECT_EQ(dialog->LocalEntry->NameLvlText->Value(), "Warrior#" + std::to_string(otherUid) + ", SID_LVL 3");
    EXPECT_EQ(dialog->ServerEntry->NameLvlText->Value(), "Warrior#" + std::to_string(firstUid) + ", SID_LVL 1");
    EXPECT_TRUE(dialog->LocalEntry->OutlineGO()->ActiveSelf()) << "the higher level is the better profile";
    EXPECT_FALSE(dialog->ServerEntry->OutlineGO()->ActiveSelf());
    EXPECT_EQ(dialog->ServerEntry->HatsText->Value(), "SID_HATS: 0");

    // Both buttons are checked here because the lambda below follows one of them without a test of
    // its own.
    ASSERT_TRUE(dialog->ServerUserButton && dialog->CurrentUserButton);
    // The Init() begun above is still pending. The click lets it finish, and OnInitDone reports
    // true once whichever button was pressed.
    EXPECT_EQ(ReadyAfter([&] { (c.bTakeServer ? dialog->ServerUserButton : dialog->CurrentUserButton)->OnClick.Invoke(); }),
              std::vector<bool>{true});
    EXPECT_FALSE(dialog->GetGameObject().ActiveSelf());
    const std::string id = engine::Games().LocalPlayerId();
    // Both choices end with the profile in use bound to the first player's identity; they differ
    // in whose account it is.
    EXPECT_EQ(Users->User->GoogleGamerID, id);
    if (c.bTakeServer) {
      EXPECT_EQ(Users->User->UID, firstUid);
      EXPECT_TRUE(Users->User->Password.empty()) << "the look-up never hands out a password";
      // The profile put aside goes under the key with a number added. This device has replaced
      // nothing before, so the number is 1.
      EXPECT_TRUE(other.Store->HasKey(std::string(Persistence::UserReplacedKey) + "1")) << "the device's kept aside";
      // Signed requests work for the taken account: its token comes by the proof.
      Users->Save(true);
      EXPECT_TRUE(StepFramesUntil([&] { return !Users->WasSavedOffline; }));
    } else {
      EXPECT_EQ(Users->User->UID, otherUid);
      // The log covers both cases, so a count of 1 also shows that taking the server's profile
      // made no successful Migrate request.
      EXPECT_EQ(Server.CountLog("GET /api/User/Migrate/" + id + " 200"), 1);
    }
  }
}

TEST_F(UserAccount, OfflineProgressReplacedByTheServersProfileIsKeptAside) {
  FDevice& first = DeviceWithAccount();
  const std::int64_t firstUid = Users->User->UID;

  // A second device plays offline first, then signs in as the first player.
  FDevice& second = NewDevice();
  Start(second, false, first.KeyFile());
  std::vector<bool> ready;
  Users->OnInitDone.Add([&ready](bool b) { ready.push_back(b); });
  Users->Init();
  ASSERT_EQ(ready, std::vector<bool>{true});
  // A name the server's profile does not have, so the copy kept aside can be told from the one
  // that replaced it.
  Users->User->Name = "Offline hero";
  Users->Save(false);
  // Read raw from the store before the restart, to compare the stored text itself and not a
  // profile parsed from it.
  const std::string offline = second.Store->GetString(Constants::UserPrefKeys::User);

  Start(second, true, first.KeyFile());
  EXPECT_EQ(InitAndWait(), std::vector<bool>{true}) << "no account of its own: no question";
  EXPECT_EQ(Users->User->UID, firstUid);
  const std::string kept = std::string(Persistence::UserReplacedKey) + "1";
  ASSERT_TRUE(second.Store->HasKey(kept));
  EXPECT_EQ(second.Store->GetString(kept), offline) << "the offline profile, ciphered as it was stored";
  // The one POST is the first device's, made in DeviceWithAccount().
  EXPECT_EQ(Server.CountLog("POST /api/User/ 200"), 1) << "no second account was made";
}

TEST_F(UserAccount, AGiftIsCountedOnceAcrossALostAnswerARestartAndARetry) {
  FDevice& d = DeviceWithAccount();
  const std::int64_t uid = Users->User->UID;
  // The amounts below are checked against this, so what a new account starts with does not matter.
  const int soft = Soft();

  // The server program's own option adds the gift to its folder.
  const std::string add = std::string(GAME_SERVER_EXE) + " --data-dir " + Server.DataDir() + "/data --add-gift " +
                          std::to_string(uid) + " ADS_FREE:1,SOFT:100 > /dev/null";
  // Runs the server program a second time as a command-line tool, on the data folder the running
  // server uses; the gift is there for the next request to find.
  ASSERT_EQ(std::system(add.c_str()), 0);

  // An answer that never reaches the user manager: the server offered the
  // gift, nobody granted it.
  auto lost = std::make_shared<ServerConnection::ResponseData>();
  // Asks for the gifts past the user manager, so the answer ends up in `lost` and no grant follows
  // from it.
  Connection->StartTask(Connection->GetRequest(std::string("Gift/"), true, nullptr, lost));
  ASSERT_TRUE(StepFramesUntil([&] { return lost->Data.has_value(); }));

  Users->ConsumeGifts();
  ASSERT_TRUE(StepFramesUntil([&] { return Soft() == soft + 100; }));
  EXPECT_TRUE(Root->IsHasPremium);
  EXPECT_EQ(Users->User->Inventory->GetRes(ResType::ADS_FREE)->Amount, 1) << "kept, so a restart finds it";
  // One id for one gift, although it carried two resources. The note goes by gift, not by
  // resource.
  EXPECT_EQ(Users->User->GrantedGiftIDs.size(), 1u);
  // The same answer arriving twice grants nothing twice.
  Users->GrantGifts(*lost->Data);
  // The lost answer names the same gift, and its id is already in GrantedGiftIDs, so GrantGifts()
  // adds nothing.
  EXPECT_EQ(Soft(), soft + 100);

  // A restart before the server heard of the grant: it offers the gift
  // again, and the saved note says it was granted.
  Start(d);
  EXPECT_EQ(InitAndWait(), std::vector<bool>{true});
  EXPECT_TRUE(Root->IsHasPremium) << "ad-free survives the restart";
  EXPECT_EQ(Soft(), soft + 100);
  Users->ConsumeGifts();
  // The note is needed while the server may still offer the gift. The list emptying shows that
  // this exchange is over, so the next call starts without a note to lean on.
  ASSERT_TRUE(StepFramesUntil([&] { return Users->User->GrantedGiftIDs.empty(); }));
  Users->ConsumeGifts();
  // At least four answers: the request made by hand and one for each of the three ConsumeGifts()
  // calls. Waiting for the last one keeps the amount from being checked before a second grant
  // could have shown.
  ASSERT_TRUE(StepFramesUntil([&] { return Server.CountLog("GET /api/Gift/ 200") >= 4; }));
  EXPECT_EQ(Soft(), soft + 100);
  // The stored profile must agree with the one in memory, or a further restart would bring back a
  // different amount.
  EXPECT_EQ(Persist->SavedUser()->Inventory->GetRes(ResType::SOFT)->Amount, soft + 100);
}

TEST_F(UserAccount, SaveIfNeededAnswersAlsoWhenNothingCanBeSent) {
  FDevice& d = NewDevice();
  Start(d, false);
  std::vector<bool> ready;
  Users->OnInitDone.Add([&ready](bool b) { ready.push_back(b); });
  Users->Init();
  ASSERT_EQ(ready, std::vector<bool>{true});
  Users->Save(true);  // no account yet: nothing can go
  EXPECT_TRUE(Users->WasSavedOffline) << "a skipped upload stays unsent";
  int calls = 0;
  Users->SaveIfNeeded([&calls] { ++calls; });
  // Answered within the call itself, with no frame stepped. A caller that goes on from the
  // callback would otherwise wait for an upload that cannot happen.
  EXPECT_EQ(calls, 1);

  Start(d);
  EXPECT_EQ(InitAndWait(), std::vector<bool>{true});
  // Saved to the store but not sent, which gives SaveIfNeeded() something to upload; its answer
  // then comes with the upload, taking the count from 1 to 2.
  Users->Save(false);
  Users->SaveIfNeeded([&calls] { ++calls; });
  EXPECT_EQ(calls, 1) << "waits for the upload";
  ASSERT_TRUE(StepFramesUntil([&calls] { return calls == 2; }));
  EXPECT_FALSE(Users->WasSavedOffline);
}

TEST_F(UserAccount, SignOutSwitchesTheGamesServiceOffAndSignInOn) {
  FDevice& d = NewDevice();
  Start(d, false);
  auto fake = std::make_shared<engine::FakeGamesService>();
  engine::SetGamesService(fake);
  std::vector<bool> ready;
  Users->OnInitDone.Add([&ready](bool b) { ready.push_back(b); });
  Users->Init();
  ASSERT_EQ(ready, std::vector<bool>{true});
  EXPECT_EQ(fake->AuthenticateCalls, 1) << "not signed in at start: asked once";

  EXPECT_TRUE(Users->SignOut());
  EXPECT_FALSE(fake->bSignedIn);
  // Kept by Persistence, 0 for off and 1 for on, so the choice outlives the restart below.
  EXPECT_EQ(Persist->UseGamesService(), 0);
  EXPECT_FALSE(Users->SignOut()) << "nothing to do";

  // Switched off, the next start leaves the games service alone.
  Start(d, false);
  // The same fake again, since Start() has put a desktop service in its place. Its counters carry
  // on from the first start.
  engine::SetGamesService(fake);
  Users->Init();
  // Both counts still stand from the first start: with the setting off, Init() neither sets the
  // service up nor asks it to sign in.
  EXPECT_EQ(fake->SetUps, 1);
  EXPECT_EQ(fake->AuthenticateCalls, 1);

  EXPECT_TRUE(Users->SignIn());
  EXPECT_TRUE(fake->bSignedIn);
  // Signing in asks the service a second time and turns the stored setting back on, undoing both
  // halves of SignOut().
  EXPECT_EQ(fake->AuthenticateCalls, 2);
  EXPECT_EQ(Persist->UseGamesService(), 1);
  EXPECT_FALSE(Users->SignIn()) << "signed in already";
}

// The desktop service by itself, without a game or a server; each test gets a folder that starts
// with no key file.
class DesktopGamesServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "games-service-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    Dir = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }
  std::string Key() const { return (Dir / "games_service.key").string(); }
  fs::path Dir;
};

TEST_F(DesktopGamesServiceTest, TheKeyFileIsThePlayer) {
  engine::LogCapture log;
  std::string id;
  {
    // A fixed clock makes the expiry predictable: 1700000000 plus 300 seconds is the 1700000300
    // looked for in the payload below.
    engine::DesktopGamesService service(Key(), [] { return std::int64_t{1'700'000'000}; });
    service.SetUp();
    EXPECT_FALSE(service.IsAuthenticated()) << "no key yet: nobody to sign in silently";
    EXPECT_TRUE(service.IdentityAssertion("User/x").empty());
    bool answered = false;
    service.Authenticate([&](bool ok, const std::string&) { answered = ok; });
    // The answer comes within the call; no loop is stepped here to deliver it later.
    ASSERT_TRUE(answered);
    id = service.LocalPlayerId();
    EXPECT_EQ(id.size(), 34u);
    struct stat st {};
    ASSERT_EQ(::stat(Key().c_str(), &st), 0);
    // The mask drops the file-type bits and keeps the permissions: the owner may read and write
    // the key, others may do nothing with it.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // payload.signature; the payload names the id, the path and five minutes.
    const std::string assertion = service.IdentityAssertion("User/" + id);
    const std::string payload64 = assertion.substr(0, assertion.find('.'));
    std::string standard = payload64;
    // The payload is in the URL form of Base64, without padding. To decode it as the standard
    // form, '-' and '_' become '+' and '/', and '=' is added up to a multiple of four, so 10
    // characters would get two.
    for (char& c : standard) c = c == '-' ? '+' : c == '_' ? '/' : c;
    while (standard.size() % 4) standard += '=';
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(engine::Base64::Decode(standard, bytes));
    const std::string payload(bytes.begin(), bytes.end());
    EXPECT_NE(payload.find("\"id\":\"" + id + "\""), std::string::npos) << payload;
    EXPECT_NE(payload.find("\"path\":\"User/" + id + "\""), std::string::npos) << payload;
    EXPECT_NE(payload.find("\"exp\":1700000300"), std::string::npos) << payload;
    // The server takes an assertion once: two requests in the same second
    // must not carry the same one.
    EXPECT_NE(service.IdentityAssertion("User/" + id), assertion);

    // Signing out drops the identity from this object but leaves the key file, which is how the
    // second service below gets the same id back.
    service.SignOut();
    EXPECT_TRUE(service.LocalPlayerId().empty());
    EXPECT_TRUE(service.IdentityAssertion("User/" + id).empty());
  }
  engine::DesktopGamesService again(Key());
  again.SetUp();
  EXPECT_TRUE(again.IsAuthenticated()) << "signed in before: signed in silently";
  EXPECT_EQ(again.LocalPlayerId(), id);
  // The capture was started before the first service was made, so it covers the making of the key.
  // PEM text of a private key has the word PRIVATE in its header line.
  for (const auto& e : log.Entries()) EXPECT_EQ(e.Message.find("PRIVATE"), std::string::npos) << e.Message;
}

TEST_F(DesktopGamesServiceTest, AnUnreadableKeyFileIsKeptNotReplaced) {
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // the service reads it.
  std::ofstream(Key()) << "not a key";
  engine::LogCapture log;
  engine::DesktopGamesService service(Key());
  // Starts as true, so the false checked below can only have come from the callback.
  bool ok = true;
  service.Authenticate([&](bool success, const std::string&) { ok = success; });
  EXPECT_FALSE(ok);
  std::ifstream in(Key());
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The key is the player's identity: writing a new one over a damaged file would turn the player
  // into somebody else and lose what might still be recovered.
  EXPECT_EQ(text, "not a key");
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "Games service: unreadable key file " + Key()));
}

TEST_F(DesktopGamesServiceTest, AchievementsAreNeverWrittenThroughALink) {
  engine::DesktopGamesService service(Key());
  // An empty callback is accepted; the result is read from IsAuthenticated() instead.
  service.Authenticate({});
  ASSERT_TRUE(service.IsAuthenticated());
  const fs::path target = Dir / "elsewhere";
  std::ofstream(target) << "kept\n";
  // The link sits at the very path the achievements would be written to, the key file's name plus
  // a suffix, and leads to a file that already has text.
  fs::create_symlink(target, Key() + ".achievements");
  service.UnlockAchievement("first_win");
  std::ifstream in(target);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Unchanged text means the target was neither cut short nor appended to.
  EXPECT_EQ(text, "kept\n");
}

TEST(PercentEncodeSegment, KeepsOnlyUnreservedCharacters) {
  // Escapes go byte by byte in upper-case hex, so the two UTF-8 bytes C3 A9 become two escapes.
  // The percent sign is escaped as well, or a decoder could not tell it from the start of an
  // escape.
  const std::pair<const char*, const char*> cases[] = {
      {"dg0123abcdef", "dg0123abcdef"}, {"a-b.c_d~e", "a-b.c_d~e"}, {"a/b", "a%2Fb"},
      {"a b?c#d", "a%20b%3Fc%23d"},     {"%", "%25"},               {"\xC3\xA9", "%C3%A9"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(engine::PercentEncodeSegment(in), out) << in;
}

}  // namespace
}  // namespace game::test
