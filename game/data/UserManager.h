#pragma once
// UserManager: owns the current user and keeps it in step with the local
// store, the games service and, when the game plays online, the account on
// the server.
//
// Rules:
// - Init restores the stored profile, or makes a new user by the config
//   hub's new-user rules (UID -1, "Warrior") and stores it at once. Unless
//   the player switched the games service off ("UseGPGS" 0) it is set up,
//   and a player not signed in yet is asked to sign in; the start-up goes
//   on whatever the answer.
// - Online, a games-service identity that the profile is not known to be
//   bound to is looked up ("User/" + id). The server's profile of another
//   account is taken at once by a device without an account of its own, or
//   offered in the migration dialog next to the device's account. A profile
//   that is replaced is first kept aside in the store, never dropped.
// - Then the identity is bound ("User/SetGoogleGamerId/"), only after a
//   200; a new user is created on the server ("User/", "Warrior" becomes
//   "Warrior#UID"), a stored one gets its server-side heroes and guns.
//   Every request that names the identity carries the games service's
//   proof of it; identities go percent-encoded into paths. Any failed
//   request is skipped: the user plays on and tries again at a later start.
// - OnInitDone(true) is raised once the user is ready; a start-up that
//   cannot make a user at all raises OnInitDone(false) (after the error),
//   so start-up never waits for nothing.
// - Once ready, every inventory transaction saves the user locally, and a
//   transaction made with saving true also sends it to the server.
// - Uploads: WasSavedOffline stays true while the server may lack the last
//   save (a local-only save, or an upload skipped or failed); the end of the
//   start-up, the next save to the server or SaveIfNeeded sends it. SaveIfNeeded always answers its
//   callback once: at once when nothing is pending, else when the upload
//   has ended (sent, failed or impossible).
// - Gifts (ConsumeGifts, online only) are granted in answer order, each
//   once: a granted gift's id is saved with the profile and named in the
//   next "Gift/" request, which confirms it to the server; until then the
//   server keeps offering it, and an offered gift already granted is
//   skipped. An ADS_FREE in a gift switches interstitials off and stays in
//   the inventory, so the next start finds it. The user is saved (also to
//   the server) after each answer. An answer that does not read grants
//   nothing.
// - Main thread only; the requests are tasks of this component.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "engine/loop/Task.h"
#include "game/core/Constants.h"

namespace game {

class User;
class ServerManager;
class Persistence;
class UIUserMigration;

class UserManager : public engine::Component {
 public:
  static constexpr std::string_view kNoPersist =
      "Unassigned reference to object! Please assign in the editor! GamePersist";
  static constexpr std::string_view kNoUser = "UNABLE TO LOAD/CREATE A NEW USER!";
  static constexpr std::string_view kHatsNull = "Hats are still null!";
  static constexpr std::string_view kBadAnswer = "Unreadable server answer: ";
  static constexpr std::string_view kSignInFailed = "Games service sign-in failed: ";
  static constexpr std::string_view kSignInState = "Games service signed in: ";
  static constexpr std::string_view kNoMigrationDialog = "No migration dialog: the server's profile is not offered";
  static constexpr std::string_view kUserKeptAside = "The replaced profile is kept under ";
  // The dialog's template, made under the main canvas when no scene gives one.
  static constexpr std::string_view kMigrationTemplate = "UIUserMigration";

  engine::Event<Constants::Delegates::OnSomethingHappens> OnInitDone;
  engine::Event<void(bool HasCompletedAchievements)> OnUserUpdated;

  std::shared_ptr<game::User> User;
  // The migration dialog; when none is set, one is made from its template.
  engine::Handle<game::UIUserMigration> UIUserMigration;
  bool NeedToGetHeroesAndGunsFromServer = true;
  bool WasSavedOffline = false;

  void Init();
  // True when the root's store holds a readable profile.
  bool IsHaveSavedUser() const;
  void Save(bool saveOnServer);
  void SaveIfNeeded(std::function<void()> CallBack);
  // The server's profile becomes the user (the one it replaces is kept aside).
  void SetUserFromServer(std::shared_ptr<game::User> userFromServer);
  // Fetches the pending gifts and grants them; nothing offline.
  void ConsumeGifts();
  // Grants the gifts of one "Gift/" answer (a JSON array of rewards, each
  // with its "GiftID") that were not granted before.
  void GrantGifts(const std::string& answer);
  // The settings button: true when something was done.
  bool SignIn();
  bool SignOut();

  // The dialog's road on: binds the identity to the device's account on the
  // server ("User/Migrate/"), and then the rest of the start-up.
  engine::Task Migrate();
  void StartAfterRetrieveFromServer();

  // True once the user is ready and transactions save it.
  bool IsReady() const { return bReady_; }
  // The games service's signed-in player; empty when none.
  static std::string GamesServiceId();

 private:
  engine::Task RetrieveFromServer();
  engine::Task AfterRetrieveFromServer();
  engine::Task CreateOnServer(ServerManager* server);
  engine::Task GetHeroesAndGunsFromServer(ServerManager* server);
  // GET "User/SetGoogleGamerId/" + id; true on a 200.
  engine::Task BindGamesServiceId(ServerManager* server, std::string id, std::shared_ptr<bool> bound);
  engine::Task FetchGifts(ServerManager* server);
  engine::Task Upload(ServerManager* server, std::uint64_t version, std::function<void()> done);
  void ShowMigration(std::shared_ptr<game::User> userFromServer);
  void CompleteInitialization();
  void AddHatsIfNeeded();
  void ConnectServer(ServerManager& server);
  static Persistence* Persist();
  static ServerManager* Server();

  bool bReady_ = false;
  std::uint64_t SaveVersion_ = 0;  // counts saves, so an upload knows whether it was the last
  std::vector<std::int64_t> ConfirmedGifts_;  // confirmed by the server in this run
  engine::ScopedConnection TransactionSave_;
};

}  // namespace game
