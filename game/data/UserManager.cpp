/*
 * Takes the player's profile from the local store to a ready state, matches it with an account on
 * the server, and later saves changes to both. Init loads or generates the user; then coroutines
 * look the identity up, bind it or create the account, and CompleteInitialization attaches the
 * inventory handlers and raises OnInitDone. The migration dialog interrupts that chain, which
 * resumes through StartAfterRetrieveFromServer. The tasks share User, so a profile must be set
 * before they start. SaveVersion_ and WasSavedOffline together tell whether the server has the
 * latest save, and gifts rely on ids saved within the profile.
 */
#include "game/data/UserManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/formats/Json.h"
#include "engine/platform/GamesService.h"
#include "engine/ui/UiTemplate.h"
#include "game/core/Game.h"
#include "game/data/Configs.h"
#include "game/data/Persistence.h"
#include "game/data/ServerRecords.h"
#include "game/data/User.h"
#include "game/framework/JsonWrapper.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/AssetsStorage.h"
#include "game/services/RequestNames.h"
#include "game/services/ServerManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIUserMigration.h"

namespace game {

namespace {

// The id a gift of the "Gift/" answer carries besides its reward.
struct FGiftId {
  static constexpr std::string_view TypeName = "UserManager+GiftId";
  static constexpr std::string_view LibraryName = "Game";
  // Zero stands for a gift without an id: GrantGifts compares and records only ids above zero.
  std::int64_t GiftID = 0;
  template <class A>
  void Reflect(A& a) {
    a.Field("GiftID", GiftID);
  }
};

bool Contains(const std::vector<std::int64_t>& ids, std::int64_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The request path without its query.
std::string_view PathOf(std::string_view uri) { return uri.substr(0, uri.find('?')); }

}  // namespace

// Looked up on each call and null without a Game root, so callers test the result before use.
Persistence* UserManager::Persist() { return Game::Exist() ? Game::I()->GamePersist() : nullptr; }

// A null result means there is no server to talk to, and the callers then skip their requests.
ServerManager* UserManager::Server() { return Game::Exist() ? Game::I()->OnlineServer() : nullptr; }

std::string UserManager::GamesServiceId() { return engine::Games().LocalPlayerId(); }

bool UserManager::IsHaveSavedUser() const {
  Persistence* persist = Persist();
  return persist && persist->SavedUser() != nullptr;
}

void UserManager::Init() {
  // Cleared again for a profile generated below and for one taken over in SetUserFromServer; only
  // a stored profile fetches its items separately.
  NeedToGetHeroesAndGunsFromServer = true;
  // Stays true when the service is switched off or absent, so the start-up goes straight on
  // without asking for a sign-in.
  bool bSignedIn = true;
  Persistence* persist = Persist();
  // Without a games service on this platform there is nobody to sign in.
  if (persist && persist->UseGamesService() == 1 && engine::HasGamesService()) {
    engine::Games().SetUp();
    bSignedIn = engine::Games().IsAuthenticated();
  }
  if (!persist) {
    engine::Log::Error(kNoPersist, this);
    OnInitDone.Invoke(false);
    return;
  }
  User = persist->SavedUser();
  if (!User) {
    NeedToGetHeroesAndGunsFromServer = false;
    const Configs* configs = Game::I()->GameConfigs();
    if (configs) User = configs->GenerateNewUser();
    // Local only, as there is no account yet. The save also sets WasSavedOffline, so the end of
    // the start-up uploads the profile once CreateOnServer has given it a UID.
    if (User) Save(false);
  }
  if (!User) {
    engine::Log::Error(kNoUser, this);
    OnInitDone.Invoke(false);
    return;
  }
  // Must come before the first request, because the callbacks installed here supply its
  // credentials and identity proof.
  if (ServerManager* server = Server()) ConnectServer(*server);
  if (bSignedIn) {
    StartTask(RetrieveFromServer());
    return;
  }
  // The sign-in answer may arrive after this component is gone, so the callback holds a handle it
  // can test instead of a bare pointer.
  engine::Handle<UserManager> self(this);
  engine::Games().Authenticate([self](bool success, const std::string& status) {
    if (!success) engine::Log::Warning(std::string(kSignInFailed) + (success ? "True" : "False") + " " + status);
    // Runs after a refusal too: GamesServiceId is then empty, which skips the lookup and the
    // binding.
    if (self) self->StartTask(self->RetrieveFromServer());
  });
}

void UserManager::ConnectServer(ServerManager& server) {
  engine::Handle<UserManager> self(this);
  // Reads the user when called instead of capturing its values, so an account created or taken
  // over later is used without registering again.
  server.SetCredentials([self]() -> std::optional<AuthData> {
    // A UID of zero or below, such as the -1 of a new user, means no account and therefore no
    // credentials.
    if (!self || !self->User || self->User->UID <= 0) return std::nullopt;
    AuthData auth;
    auth.ID = self->User->UID;
    auth.Password = self->User->Password;
    return auth;
  });
  // The requests that name the player's identity carry its proof, for the
  // path as the server reads it (decoded). So does the token request of a
  // profile taken from the server, which has no password of its own.
  server.SetRequestHeaders([self](std::string_view uri) -> std::vector<engine::FHttpHeader> {
    const std::string id = GamesServiceId();
    if (!self || id.empty()) return {};
    const std::string_view path = PathOf(uri);
    const std::string encoded = engine::PercentEncodeSegment(id);
    std::string signedPath;
    // The whole path must match, so other requests below the same prefix get no proof. For the id
    // "a b" the request path ends in "a%20b", while the proof is made for the path ending in "a
    // b".
    for (std::string_view prefix : {RequestNames::USER, RequestNames::SET_GOOGLE_GAMER_ID, RequestNames::USER_MIGRATE})
      if (path == std::string(prefix) + encoded) signedPath = std::string(prefix) + id;
    if (signedPath.empty() && path == RequestNames::GET_TOKEN && self->User && self->User->Password.empty())
      signedPath = std::string(path);
    if (signedPath.empty()) return {};
    std::string assertion = engine::Games().IdentityAssertion(signedPath);
    if (assertion.empty()) return {};
    return {{std::string(engine::GamesService::kAssertionHeader), std::move(assertion)}};
  });
}

// Decides which profile the start-up goes on with. No answer, an unreadable one or the same UID
// keeps the device's profile; a different UID replaces it or opens the dialog. The dialog branch
// ends this task without readying the user, and the other branches continue into
// AfterRetrieveFromServer.
engine::Task UserManager::RetrieveFromServer() {
  ServerManager* server = Server();
  const std::string id = GamesServiceId();
  // A profile without a server account has not proven its identity to the
  // server, whatever it holds: it is always looked up.
  if (server && !id.empty() && (id != User->GoogleGamerID || User->UID <= 0)) {
    // Shared because both the request and this suspended coroutine need it until the answer is in.
    auto answer = std::make_shared<ServerConnection::ResponseData>();
    engine::Task get = server->GetRequest(std::string(RequestNames::USER) + engine::PercentEncodeSegment(id), false,
                                          nullptr, answer);
    co_await std::move(get);
    if (answer->DataReceived()) {
      std::string error;
      // Written game::User because the member User hides the class name inside this class.
      std::optional<game::User> found = engine::Json::FromJson<game::User>(*answer->Data, &error);
      if (!found) {
        engine::Log::Error(std::string(kBadAnswer) + error, this);
      } else if (found->UID != User->UID) {
        auto fromServer = std::make_shared<game::User>(std::move(*found));
        // With UID 12 on the device and 40 on the server, both are real accounts and the player
        // has to choose. With -1 on the device there is no account to lose, so 40 is taken at
        // once.
        if (User->UID > 0) {
          ShowMigration(std::move(fromServer));
          co_return;
        }
        SetUserFromServer(std::move(fromServer));
      }
    }
  }
  engine::Task after = AfterRetrieveFromServer();
  co_await std::move(after);
}

// Hands the start-up over to the dialog. A dialog already set is reused; otherwise one is built,
// and if that fails the start-up goes on by itself.
void UserManager::ShowMigration(std::shared_ptr<game::User> userFromServer) {
  if (!UIUserMigration) {
    // Made under the main canvas from its template, inactive until shown.
    std::string name;
    if (AssetsStorage* assets = Game::I()->GameAssets())
      name = assets->GetTemplate(kMigrationTemplate, Constants::AssetBundleNames::General).Name;
    UIManager* ui = Game::I()->UI();
    engine::GameObject* go = name.empty() ? nullptr : engine::InstantiateUi(name, ui ? ui->MainCanvasRect() : nullptr);
    game::UIUserMigration* dialog = go ? go->GetComponentInChildren<game::UIUserMigration>(true) : nullptr;
    if (dialog) {
      dialog->GetGameObject().SetActive(false);
      UIUserMigration = dialog;
    } else if (go) {
      // An instance without the dialog component is useless here and would otherwise stay under
      // the canvas.
      engine::Destroy(go);
    }
  }
  if (!UIUserMigration) {
    // The start-up must not stop: the device's profile is kept.
    engine::Log::Error(kNoMigrationDialog, this);
    StartAfterRetrieveFromServer();
    return;
  }
  // The server's profile moves to the dialog, and User stays unchanged until SetUserFromServer is
  // called.
  UIUserMigration->Show(std::move(userFromServer));
}

// Lets code that is not a coroutine, such as ShowMigration, resume the start-up.
void UserManager::StartAfterRetrieveFromServer() { StartTask(AfterRetrieveFromServer()); }

// Settles identity and account in an order that depends on the UID. An existing account records
// the identity only after the server has bound it. A profile without an account records it first,
// so that CreateOnServer sends it along, and takes it back if the later binding fails.
engine::Task UserManager::AfterRetrieveFromServer() {
  ServerManager* server = Server();
  const std::string id = GamesServiceId();
  if (User->GoogleGamerID.empty() && !id.empty()) {
    if (User->UID > 0) {
      if (server) {
        // The task returns no value, so its outcome comes back through this shared flag.
        auto bound = std::make_shared<bool>(false);
        engine::Task bind = BindGamesServiceId(server, id, bound);
        co_await std::move(bind);
        if (*bound) {
          User->GoogleGamerID = id;
          Save(false);
        }
      }
    } else {
      User->GoogleGamerID = id;
      Save(false);
    }
  }
  if (server) {
    if (User->UID > 0) {
      if (NeedToGetHeroesAndGunsFromServer) {
        engine::Task fetch = GetHeroesAndGunsFromServer(server);
        co_await std::move(fetch);
      }
    } else {
      // A failed creation leaves the UID as it was, so the test for a positive UID below also
      // tells whether it worked.
      engine::Task create = CreateOnServer(server);
      co_await std::move(create);
      // The new account holds the identity only once the server bound it
      // with its proof; until then the profile does not claim it.
      if (User->UID > 0 && !User->GoogleGamerID.empty()) {
        auto bound = std::make_shared<bool>(false);
        engine::Task bind = BindGamesServiceId(server, User->GoogleGamerID, bound);
        co_await std::move(bind);
        if (!*bound) {
          // An empty id makes the next start look the identity up and try the binding again.
          User->GoogleGamerID.clear();
          Save(false);
        }
      }
    }
  }
  // Reached after failed requests as well, so a missing connection does not hold back OnInitDone.
  CompleteInitialization();
}

// The id is taken by value because the coroutine may outlive the caller's string. The flag is
// written only after the await, so callers must wait for the task before reading it.
engine::Task UserManager::BindGamesServiceId(ServerManager* server, std::string id, std::shared_ptr<bool> bound) {
  auto answer = std::make_shared<ServerConnection::ResponseData>();
  engine::Task get = server->GetRequest(
      std::string(RequestNames::SET_GOOGLE_GAMER_ID) + engine::PercentEncodeSegment(id), true, nullptr, answer);
  co_await std::move(get);
  *bound = !answer->IsNetworkError && answer->Data && answer->StatusCode == 200;
}

// Changes the profile only once the server has answered; without a server, an identity or an
// answer it stays as it was. The rest of the start-up is not run from here but through
// StartAfterRetrieveFromServer.
engine::Task UserManager::Migrate() {
  const std::string id = GamesServiceId();
  ServerManager* server = Server();
  if (!server || id.empty()) co_return;
  auto answer = std::make_shared<ServerConnection::ResponseData>();
  engine::Task get = server->GetRequest(std::string(RequestNames::USER_MIGRATE) + engine::PercentEncodeSegment(id),
                                        true, nullptr, answer);
  co_await std::move(get);
  if (!answer->DataReceived()) co_return;
  User->GoogleGamerID = id;
  Save(false);
}

// Sends the whole profile and receives the account's id and password, which the credentials
// callback uses from then on. After a failed or unreadable answer the UID stays non-positive, so a
// later start tries again.
engine::Task UserManager::CreateOnServer(ServerManager* server) {
  auto answer = std::make_shared<ServerConnection::ResponseData>();
  engine::Task post = server->PostRequest(std::string(RequestNames::USER), engine::Json::ToJson(*User), false,
                                          nullptr, answer);
  co_await std::move(post);
  if (!answer->DataReceived()) co_return;
  std::string error;
  auto auth = engine::JsonUtility::FromJson<AuthData>(*answer->Data, &error);
  if (!auth) {
    engine::Log::Error(std::string(kBadAnswer) + error, this);
    co_return;
  }
  User->UID = auth->ID;
  User->Password = auth->Password;
  // The default name "Warrior" with UID 57 becomes "Warrior#57", while any other name is kept. The
  // local save below leaves the new name pending for the upload at the end of the start-up.
  if (User->Name == Constants::DEFAULT_USER_NAME) User->Name += "#" + std::to_string(User->UID);
  Save(false);
}

engine::Task UserManager::GetHeroesAndGunsFromServer(ServerManager* server) {
  auto answer = std::make_shared<ServerConnection::ResponseData>();
  engine::Task get =
      server->GetRequest(std::string(RequestNames::GET_USER_HEROES_AND_GUNS), true, nullptr, answer);
  co_await std::move(get);
  // The items have nowhere to go without an inventory; CompleteInitialization creates an empty one
  // later.
  if (!answer->DataReceived() || !User->Inventory) co_return;
  std::string error;
  auto owned = engine::JsonUtility::FromJson<HeroesAndGuns>(*answer->Data, &error);
  if (!owned) {
    engine::Log::Error(std::string(kBadAnswer) + error, this);
    co_return;
  }
  for (const StrInt& hero : owned->Heroes) User->Inventory->AddHero(hero.S, hero.I);
  for (const StrInt& gun : owned->Guns) User->Inventory->AddGun(gun.S, gun.I);
}

// The order matters: the inventory is completed first, then the handlers are attached, then the
// user is declared ready. Expects User to be set.
void UserManager::CompleteInitialization() {
  UserInventory* inventory = User->Inventory.get();
  if (!inventory) {
    User->Inventory = std::make_shared<UserInventory>();
    inventory = User->Inventory.get();
  }
  if (auto adFree = inventory->GetRes(ResType::ADS_FREE); adFree && adFree->Amount > 0)
    Game::I()->SetHasPremium(false);
  AddHatsIfNeeded();
  // Gives both resources an entry with amount 0 when they have none and leaves existing amounts
  // alone. This comes before the handlers below are attached.
  for (ResType type : {ResType::RATING, ResType::XP}) {
    auto owned = inventory->GetRes(type);
    if (!owned || owned->Type == ResType::NONE) inventory->Add(Resource{type, 0, -1});
  }
  engine::Handle<UserManager> self(this);
  TransactionSave_ = inventory->OnMakeTransactionEvent.Add(
      this, [self](const ResourceList*, const Reward*, bool needSaving) {
        // The local save happens for each transaction; needSaving only decides whether an upload
        // follows.
        if (self) self->Save(needSaving);
      });
  if (!User->Stats) User->Stats = std::make_shared<UserStats>();
  User->Stats->SubscibeOnInventoryEvents(*inventory);
  if (AdsManager* ads = Game::I()->Ads()) {
    // The ads event may outlive this profile's statistics. The weak pointer does not keep them
    // alive, and once they are gone the callback does nothing.
    std::weak_ptr<UserStats> stats = User->Stats;
    ads->Mediation().onFinishAdsEvent.Add(this, [stats](bool success) {
      if (auto s = stats.lock()) s->IncrementWatchAds(success);
    });
  }
  // Set before the event, so a listener that asks IsReady gets true.
  bReady_ = true;
  OnInitDone.Invoke(true);
  // The start-up's changes (a new name, a binding, the fetched items) and
  // whatever an earlier run could not send reach the server now.
  if (WasSavedOffline) SaveIfNeeded(nullptr);
}

// Gives a profile without hats the default hat of each owned hero, then makes sure a hat is active
// when there is one. Needs an inventory, which CompleteInitialization has created by then.
void UserManager::AddHatsIfNeeded() {
  UserInventory& inventory = *User->Inventory;
  if (!inventory.Hats) inventory.Hats.emplace();
  std::string activeDefaultHat;
  if (inventory.Hats->empty() && inventory.Heroes) {
    const Configs* configs = Game::I()->GameConfigs();
    std::vector<std::string> given;
    for (const StrInt& hero : *inventory.Heroes) {
      std::string hat = hero.S + std::string(Constants::HAT_DEFAULT_POSFIX);
      // Two entries for the same hero lead to the same hat, which is added once.
      if (std::find(given.begin(), given.end(), hat) != given.end()) continue;
      // A hero whose default hat the configs do not know gets none.
      if (!configs || !configs->GetHatByUID(hat)) continue;
      given.push_back(hat);
      // AddHat makes the first hat ever added active; the rule below picks.
      const std::string before = inventory.ActiveHatUID;
      inventory.AddHat(hat, 1);
      inventory.ActiveHatUID = before;
    }
    // The active hero's own hat is preferred, but only if it was given just now; otherwise the
    // first hat in the list is used below.
    const std::string activeHeroHat = inventory.ActiveHeroUID + std::string(Constants::HAT_DEFAULT_POSFIX);
    if (std::find(given.begin(), given.end(), activeHeroHat) != given.end()) activeDefaultHat = activeHeroHat;
  }
  // A hat chosen earlier stays active, even if hats were added above.
  if (!inventory.ActiveHatUID.empty()) return;
  if (!activeDefaultHat.empty()) {
    inventory.ActiveHatUID = activeDefaultHat;
  } else if (inventory.Hats->empty()) {
    engine::Log::Error(kHatsNull, this);
  } else {
    inventory.ActiveHatUID = inventory.Hats->front().S;
  }
}

// The old profile is put aside before the pointer is overwritten, and the new one is stored last,
// after its active items and the token are settled.
void UserManager::SetUserFromServer(std::shared_ptr<game::User> userFromServer) {
  if (!userFromServer) return;
  if (User) {
    if (Persistence* persist = Persist()) {
      const std::string key = persist->KeepUserAside(User.get());
      if (!key.empty()) engine::Log::Info(std::string(kUserKeptAside) + key, this);
    }
  }
  User = std::move(userFromServer);
  NeedToGetHeroesAndGunsFromServer = false;
  if (User->Inventory) {
    UserInventory& inv = *User->Inventory;
    // The first entry of each list becomes active, overriding what the server's profile named; an
    // empty or absent list leaves that value as it is.
    if (inv.Heroes && !inv.Heroes->empty()) inv.ActiveHeroUID = inv.Heroes->front().S;
    if (inv.Guns && !inv.Guns->empty()) inv.ActiveGunUID = inv.Guns->front().S;
    if (inv.Hats && !inv.Hats->empty()) inv.ActiveHatUID = inv.Hats->front().S;
  }
  // A token held so far belongs to the account that was replaced.
  if (ServerManager* server = Server()) {
    server->Token.clear();
    server->TokenEndTime = engine::DateTime::MinValue();
  }
  Save(false);
}

void UserManager::Save(bool saveOnServer) {
  if (!User) return;
  // Counted for local saves too, so an older upload still on its way cannot mark this newer state
  // as delivered.
  ++SaveVersion_;
  if (Persistence* persist = Persist()) persist->SetSavedUser(User.get());
  // Until an upload of this very save succeeds, the server may lack it.
  WasSavedOffline = true;
  if (!saveOnServer) return;
  ServerManager* server = Server();
  // Without an account, a server or an active component nothing is sent. WasSavedOffline stays
  // true, so SaveIfNeeded can send the profile later.
  if (server && User->UID > 0 && IsActiveAndEnabled()) StartTask(Upload(server, SaveVersion_, nullptr));
}

// The body is built before the await, so changes made while waiting are not part of it; the
// version records which save it stands for.
engine::Task UserManager::Upload(ServerManager* server, std::uint64_t version, std::function<void()> done) {
  auto answer = std::make_shared<ServerConnection::ResponseData>();
  engine::Task post = server->PostRequest(std::string(RequestNames::UPDATE_USER), engine::Json::ToJson(*User), true,
                                          nullptr, answer);
  co_await std::move(post);
  if (answer->DataReceived()) {
    // If save 6 happens while upload 5 is on its way, the answer to 5 finds SaveVersion_ at 6 and
    // leaves the flag set. Only the upload of version 6 clears it.
    if (version == SaveVersion_) WasSavedOffline = false;
    // An answer that does not parse still counts as delivered; only the event is left out.
    if (auto data = engine::JsonUtility::FromJson<UpdateUserData>(*answer->Data))
      OnUserUpdated.Invoke(data->HasCompletedAchievements);
  }
  // Called after a failure as well, so whoever waits for the upload can go on.
  if (done) done();
}

void UserManager::SaveIfNeeded(std::function<void()> CallBack) {
  ServerManager* server = Server();
  if (WasSavedOffline && User && server && User->UID > 0 && IsActiveAndEnabled()) {
    // A fresh version keeps an earlier upload still under way from clearing the flag in place of
    // this one.
    ++SaveVersion_;
    // Stored again because the profile may have changed without a call to Save, as when
    // GetHeroesAndGunsFromServer adds items.
    if (Persistence* persist = Persist()) persist->SetSavedUser(User.get());
    StartTask(Upload(server, SaveVersion_, std::move(CallBack)));
    return;
  }
  // Nothing pending, or nothing that can be sent now: the caller goes on.
  if (CallBack) CallBack();
}

void UserManager::ConsumeGifts() {
  ServerManager* server = Server();
  if (!server || !IsActiveAndEnabled() || !User) return;
  StartTask(FetchGifts(server));
}

// One round of the gift exchange: it reports the ids granted earlier, drops them from the profile
// once an answer arrives, and passes new gifts to GrantGifts.
engine::Task UserManager::FetchGifts(ServerManager* server) {
  // The gifts granted and saved before are confirmed with this request.
  const std::vector<std::int64_t> granted = User->GrantedGiftIDs;
  std::string uri(RequestNames::CONSUME_GIFTS);
  // Ids 7 and 9 give "?granted=7,9"; with no ids the path has no query.
  for (std::size_t i = 0; i < granted.size(); ++i) uri += (i == 0 ? "?granted=" : ",") + std::to_string(granted[i]);
  // Two cases must stay apart: no value means no answer came, while an empty text is an answer
  // without gifts.
  auto answer = std::make_shared<std::optional<std::string>>();
  engine::Task get = server->GetRequest(uri, true, [answer](const std::optional<std::string>& text) { *answer = text; });
  co_await std::move(get);
  // No answer: nothing is known to be confirmed; the ids go again next time.
  if (!*answer) co_return;
  // Goes through the copy sent with the request, so an id added while waiting is not taken for
  // confirmed.
  for (std::int64_t id : granted) {
    // Remembered for this run, so that GrantGifts still recognises the gift after its id has left
    // the profile.
    ConfirmedGifts_.push_back(id);
    std::erase(User->GrantedGiftIDs, id);
  }
  if ((*answer)->empty()) {
    // There is nothing to grant, but the shortened id list must still be stored.
    if (!granted.empty()) Save(false);
    co_return;
  }
  GrantGifts(**answer);
}

void UserManager::GrantGifts(const std::string& answer) {
  if (!User || !User->Inventory) return;
  // An answer that does not read is logged by the reader; nothing of it is granted.
  std::optional<std::vector<Reward>> gifts = JsonWrapper::FromJson<Reward>(answer);
  if (!gifts) return;
  // The same text is read a second time for the ids, and rewards and ids are paired by their
  // position in the array.
  std::optional<std::vector<FGiftId>> ids = JsonWrapper::FromJson<FGiftId>(answer);
  Game* root = Game::Exist() ? Game::I() : nullptr;
  for (std::size_t g = 0; g < gifts->size(); ++g) {
    // A gift without a readable id gets 0, which skips the duplicate check and is not recorded.
    // With 7 already granted and 7 and 9 offered, 7 is skipped and 9 is granted and noted.
    const std::int64_t id = ids && g < ids->size() ? (*ids)[g].GiftID : 0;
    // Offered again while its confirmation is on the way: granted already.
    if (id > 0 && (Contains(User->GrantedGiftIDs, id) || Contains(ConfirmedGifts_, id))) continue;
    Reward& gift = (*gifts)[g];
    // What the panels show and analytics count: the gift without ad-free,
    // which has its own panel. The inventory gets all of it.
    Reward shown = gift;
    // Runs from the back so that erasing an entry does not shift those still to be visited. The
    // test before the decrement also handles an empty list with the unsigned index.
    for (std::size_t i = shown.Ress.size(); i-- > 0;) {
      if (shown.Ress[i].Type != ResType::ADS_FREE) continue;
      if (root) {
        root->SetHasPremium(true);
        if (UIManager* ui = root->UI()) ui->ShowAdFreeBoughtPanel(0.0f);
      }
      shown.Ress.erase(shown.Ress.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (UIManager* ui = root ? root->UI() : nullptr) ui->ShowGiftRewardPanel(shown);
    // Noted before the transaction, whose save then holds both.
    if (id > 0) User->GrantedGiftIDs.push_back(id);
    User->Inventory->MakeTransaction(&gift, nullptr, false);
    if (AnalyticsManager* analytics = root ? root->Analytics() : nullptr) analytics->OfferwallReward(shown);
  }
  // One save after the loop covers all gifts of the answer and their ids. It runs even if every
  // gift was skipped, which also stores ids removed by FetchGifts.
  Save(true);
}

// The stored 0 makes later starts leave the games service alone until SignIn sets it to 1 again.
bool UserManager::SignOut() {
  if (!engine::Games().IsAuthenticated()) return false;
  engine::Games().SignOut();
  if (Persistence* persist = Persist()) persist->SetUseGamesService(0);
  return true;
}

// True means that a sign-in was begun, not that it succeeded. The identity is not looked up or
// bound here; the next Init does that.
bool UserManager::SignIn() {
  if (engine::Games().IsAuthenticated()) return false;
  engine::Games().SetUp();
  engine::Log::Warning(std::string(kSignInState) + (engine::Games().IsAuthenticated() ? "True" : "False"), this);
  // Checked again because the set-up may already have signed the player in, and then no request is
  // needed.
  if (!engine::Games().IsAuthenticated()) {
    engine::Games().Authenticate([](bool success, const std::string& status) {
      engine::Log::Warning(std::string(kSignInState) + (success ? "True" : "False") + " " + status);
    });
  }
  // Stored without waiting for the answer, so a player who declines now is asked again at the next
  // start.
  if (Persistence* persist = Persist()) persist->SetUseGamesService(1);
  return true;
}

}  // namespace game
