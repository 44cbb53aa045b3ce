#include "game/data/UserManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/formats/Json.h"
#include "game/core/Game.h"
#include "game/data/Configs.h"
#include "game/data/Persistence.h"
#include "game/data/ServerRecords.h"
#include "game/data/User.h"
#include "game/framework/JsonWrapper.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/RequestNames.h"
#include "game/services/ServerManager.h"
#include "game/ui/UIManager.h"

namespace game {

Persistence* UserManager::Persist() { return Game::Exist() ? Game::I()->GamePersist() : nullptr; }

ServerManager* UserManager::Server() { return Game::Exist() ? Game::I()->OnlineServer() : nullptr; }

bool UserManager::IsHaveSavedUser() const {
  Persistence* persist = Persist();
  return persist && persist->SavedUser() != nullptr;
}

void UserManager::Init() {
  NeedToGetHeroesAndGunsFromServer = true;
  Persistence* persist = Persist();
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
    if (User) Save(false);
  }
  if (!User) {
    engine::Log::Error(kNoUser, this);
    OnInitDone.Invoke(false);
    return;
  }
  if (ServerManager* server = Server()) {
    engine::Handle<UserManager> self(this);
    server->SetCredentials([self]() -> std::optional<AuthData> {
      if (!self || !self->User || self->User->UID <= 0) return std::nullopt;
      AuthData auth;
      auth.ID = self->User->UID;
      auth.Password = self->User->Password;
      return auth;
    });
  }
  // No games service on this platform yet: nothing to sign in to, so the
  // retrieval starts at once. Offline it finishes inside this call.
  StartTask(RetrieveFromServer());
}

engine::Task UserManager::RetrieveFromServer() {
  // The games-service identity look-up needs a games service; none yet.
  if (ServerManager* server = Server()) {
    if (User->UID > 0) {
      if (NeedToGetHeroesAndGunsFromServer) {
        engine::Task fetch = GetHeroesAndGunsFromServer(server);  // named: see ConfigLoader.cpp
        co_await std::move(fetch);
      }
    } else {
      engine::Task create = CreateOnServer(server);
      co_await std::move(create);
    }
  }
  CompleteInitialization();
}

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
  if (User->Name == Constants::DEFAULT_USER_NAME) User->Name += "#" + std::to_string(User->UID);
  Save(false);
}

engine::Task UserManager::GetHeroesAndGunsFromServer(ServerManager* server) {
  auto answer = std::make_shared<ServerConnection::ResponseData>();
  engine::Task get =
      server->GetRequest(std::string(RequestNames::GET_USER_HEROES_AND_GUNS), true, nullptr, answer);
  co_await std::move(get);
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

void UserManager::CompleteInitialization() {
  UserInventory* inventory = User->Inventory.get();
  if (!inventory) {
    User->Inventory = std::make_shared<UserInventory>();
    inventory = User->Inventory.get();
  }
  if (auto adFree = inventory->GetRes(ResType::ADS_FREE); adFree && adFree->Amount > 0)
    Game::I()->SetHasPremium(false);
  AddHatsIfNeeded();
  for (ResType type : {ResType::RATING, ResType::XP}) {
    auto owned = inventory->GetRes(type);
    if (!owned || owned->Type == ResType::NONE) inventory->Add(Resource{type, 0, -1});
  }
  engine::Handle<UserManager> self(this);
  TransactionSave_ = inventory->OnMakeTransactionEvent.Add(
      this, [self](const ResourceList*, const Reward*, bool needSaving) {
        if (self) self->Save(needSaving);
      });
  if (!User->Stats) User->Stats = std::make_shared<UserStats>();
  User->Stats->SubscibeOnInventoryEvents(*inventory);
  if (AdsManager* ads = Game::I()->Ads()) {
    std::weak_ptr<UserStats> stats = User->Stats;
    ads->Mediation().onFinishAdsEvent.Add(this, [stats](bool success) {
      if (auto s = stats.lock()) s->IncrementWatchAds(success);
    });
  }
  bReady_ = true;
  OnInitDone.Invoke(true);
}

void UserManager::AddHatsIfNeeded() {
  UserInventory& inventory = *User->Inventory;
  if (!inventory.Hats) inventory.Hats.emplace();
  std::string activeDefaultHat;
  if (inventory.Hats->empty() && inventory.Heroes) {
    const Configs* configs = Game::I()->GameConfigs();
    std::vector<std::string> given;
    for (const StrInt& hero : *inventory.Heroes) {
      std::string hat = hero.S + std::string(Constants::HAT_DEFAULT_POSFIX);
      if (std::find(given.begin(), given.end(), hat) != given.end()) continue;
      if (!configs || !configs->GetHatByUID(hat)) continue;
      given.push_back(hat);
      // AddHat makes the first hat ever added active; the rule below picks.
      const std::string before = inventory.ActiveHatUID;
      inventory.AddHat(hat, 1);
      inventory.ActiveHatUID = before;
    }
    const std::string activeHeroHat = inventory.ActiveHeroUID + std::string(Constants::HAT_DEFAULT_POSFIX);
    if (std::find(given.begin(), given.end(), activeHeroHat) != given.end()) activeDefaultHat = activeHeroHat;
  }
  if (!inventory.ActiveHatUID.empty()) return;
  if (!activeDefaultHat.empty()) {
    inventory.ActiveHatUID = activeDefaultHat;
  } else if (inventory.Hats->empty()) {
    engine::Log::Error(kHatsNull, this);
  } else {
    inventory.ActiveHatUID = inventory.Hats->front().S;
  }
}

void UserManager::SetUserFromServer(std::shared_ptr<game::User> userFromServer) {
  User = std::move(userFromServer);
  NeedToGetHeroesAndGunsFromServer = false;
  if (User && User->Inventory) {
    UserInventory& inv = *User->Inventory;
    if (inv.Heroes && !inv.Heroes->empty()) inv.ActiveHeroUID = inv.Heroes->front().S;
    if (inv.Guns && !inv.Guns->empty()) inv.ActiveGunUID = inv.Guns->front().S;
    if (inv.Hats && !inv.Hats->empty()) inv.ActiveHatUID = inv.Hats->front().S;
  }
  Save(false);
}

void UserManager::Save(bool saveOnServer) {
  if (!User) return;
  if (Persistence* persist = Persist()) persist->SetSavedUser(User.get());
  ServerManager* server = saveOnServer ? Server() : nullptr;
  if (server && User->UID > 0 && IsActiveAndEnabled()) {
    engine::Handle<UserManager> self(this);
    StartTask(server->PostRequest(std::string(RequestNames::UPDATE_USER), engine::Json::ToJson(*User), true,
                                  [self](const std::optional<std::string>& text) {
                                    if (!self || !text) return;
                                    if (auto data = engine::JsonUtility::FromJson<UpdateUserData>(*text))
                                      self->OnUserUpdated.Invoke(data->HasCompletedAchievements);
                                  }));
  }
  WasSavedOffline = !saveOnServer;
}

void UserManager::ConsumeGifts() {
  ServerManager* server = Server();
  if (!server || !IsActiveAndEnabled()) return;
  // Each run grants exactly what its own answer holds, so two runs at once
  // (a lobby entry right after an offerwall close) never grant twice.
  engine::Handle<UserManager> self(this);
  StartTask(server->GetRequest(std::string(RequestNames::CONSUME_GIFTS), true,
                               [self](const std::optional<std::string>& text) {
                                 if (self && text && !text->empty()) self->GrantGifts(*text);
                               }));
}

void UserManager::GrantGifts(const std::string& answer) {
  if (!User || !User->Inventory) return;
  // An answer that does not read is logged by the reader; nothing of it is granted.
  std::optional<std::vector<Reward>> gifts = JsonWrapper::FromJson<Reward>(answer);
  if (!gifts) return;
  Game* root = Game::Exist() ? Game::I() : nullptr;
  for (Reward& gift : *gifts) {
    for (std::size_t i = gift.Ress.size(); i-- > 0;) {
      if (gift.Ress[i].Type != ResType::ADS_FREE) continue;
      if (root) {
        root->SetHasPremium(true);
        if (UIManager* ui = root->UI()) ui->ShowAdFreeBoughtPanel(0.0f);
      }
      gift.Ress.erase(gift.Ress.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (UIManager* ui = root ? root->UI() : nullptr) ui->ShowGiftRewardPanel(gift);
    User->Inventory->MakeTransaction(&gift, nullptr, false);
    if (AnalyticsManager* analytics = root ? root->Analytics() : nullptr)
      analytics->OfferwallReward(gift);
  }
  Save(true);
}

void UserManager::SaveIfNeeded(std::function<void()> CallBack) {
  if (WasSavedOffline) {
    Save(true);
    return;
  }
  if (CallBack) CallBack();
}

}  // namespace game
