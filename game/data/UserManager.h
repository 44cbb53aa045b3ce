#pragma once
// UserManager: owns the current user and keeps it in step with the local
// store and, when the game plays online, with the account on the server.
//
// Rules:
// - Init restores the stored profile, or makes a new user by the config
//   hub's new-user rules (UID -1, "Warrior") and stores it at once.
// - Online (the root gives a game server): a user without a server account
//   is created on the server ("User/"), a stored one gets its server-side
//   heroes and guns ("User/GetHeroesAndGuns/"). Any failed request is
//   skipped: the user plays offline and is created at a later start.
//   Offline nothing is asked and the user is ready in the same call.
// - OnInitDone(true) is raised once the user is ready; a start-up that
//   cannot make a user at all raises OnInitDone(false) (after the error),
//   so start-up never waits for nothing.
// - Once ready, every inventory transaction saves the user locally, and a
//   transaction made with saving true also sends it to the server.
// - Gifts (ConsumeGifts, online only): each reward of the server's "Gift/"
//   answer is granted in answer order; an ADS_FREE in a gift switches
//   interstitials off instead of entering the inventory. The user is saved
//   (also to the server) after the last one. An answer that does not read
//   grants nothing.
// - Not yet built: the games service (there is none on the desktop yet, so
//   no identity look-up, binding or migration dialog).
// - Main thread only; the requests are tasks of this component.
#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/events/Event.h"
#include "engine/loop/Task.h"
#include "game/core/Constants.h"

namespace game {

class User;
class ServerManager;
class Persistence;

class UserManager : public engine::Component {
 public:
  static constexpr std::string_view kNoPersist =
      "Unassigned reference to object! Please assign in the editor! GamePersist";
  static constexpr std::string_view kNoUser = "UNABLE TO LOAD/CREATE A NEW USER!";
  static constexpr std::string_view kHatsNull = "Hats are still null!";
  static constexpr std::string_view kBadAnswer = "Unreadable server answer: ";

  engine::Event<Constants::Delegates::OnSomethingHappens> OnInitDone;
  engine::Event<void(bool HasCompletedAchievements)> OnUserUpdated;

  std::shared_ptr<game::User> User;
  bool NeedToGetHeroesAndGunsFromServer = true;
  bool WasSavedOffline = false;

  void Init();
  // True when the root's store holds a readable profile.
  bool IsHaveSavedUser() const;
  void Save(bool saveOnServer);
  void SaveIfNeeded(std::function<void()> CallBack);
  void SetUserFromServer(std::shared_ptr<game::User> userFromServer);
  // Fetches the pending gifts and grants them; nothing offline.
  void ConsumeGifts();
  // Grants the gifts of one "Gift/" answer (a JSON array of rewards).
  void GrantGifts(const std::string& answer);

  // True once the user is ready and transactions save it.
  bool IsReady() const { return bReady_; }

 private:
  engine::Task RetrieveFromServer();
  engine::Task CreateOnServer(ServerManager* server);
  engine::Task GetHeroesAndGunsFromServer(ServerManager* server);
  void CompleteInitialization();
  void AddHatsIfNeeded();
  static Persistence* Persist();
  static ServerManager* Server();

  bool bReady_ = false;
  engine::ScopedConnection TransactionSave_;
};

}  // namespace game
