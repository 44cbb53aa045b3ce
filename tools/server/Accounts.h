#pragma once
// The accounts: one SQLite database DIR/accounts.sqlite (0600, WAL).
// Each row holds the UID the server assigned, the salted PBKDF2-HMAC-SHA256
// hash of the password the server issued, and the last user JSON the
// client sent, with its "Password" member removed, and the games-service
// identity bound to it (at most one account per identity); the table
// "battles" keeps one row per match result an account reported (its
// BattleResult number, kills, time); the table "gifts" keeps the rewards
// waiting for an account: a gift stays pending until the client confirms it
// has granted and saved it, so a lost answer loses nothing and a repeated
// one grants nothing twice. Every statement is parameterised. Safe to call
// from the server's worker threads.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace gameserver {

struct NewAccount {
  std::int64_t UID = 0;
  std::string Password;  // shown to the client once, never stored
};

class AccountStore {
 public:
  // Opens (creating when missing) `path`; `Ok()` tells whether it worked.
  explicit AccountStore(const std::string& path, int pbkdf2Iterations = 100000);
  ~AccountStore();
  AccountStore(const AccountStore&) = delete;
  AccountStore& operator=(const AccountStore&) = delete;

  bool Ok() const { return Db_ != nullptr; }

  // Assigns the next UID and a random password, keeps `user` (a JSON object;
  // its "UID" is set to the new UID, "Password" removed).
  std::optional<NewAccount> Create(const std::string& userJson);
  // True only for an existing UID with exactly that password.
  bool CheckPassword(std::int64_t uid, const std::string& password);
  bool Exists(std::int64_t uid);
  // Replaces the stored user of an existing UID (same clean-up as Create).
  bool Update(std::int64_t uid, const std::string& userJson);
  // The stored user JSON (for tests and tools; never served unproven).
  std::optional<std::string> StoredUser(std::int64_t uid);

  // The account bound to a games-service identity.
  std::optional<std::int64_t> FindByGamerId(const std::string& gamerId);
  // The identity bound to an account; empty when none.
  std::string GamerIdOf(std::int64_t uid);
  enum class EBind { Bound, Taken, NoAccount, Failed };
  // Binds `gamerId` to the existing `uid` (replacing the account's earlier
  // identity). An identity bound to another account is Taken, unless
  // `bMove`, which unbinds it there first. The stored user JSONs follow
  // ("GoogleGamerID").
  EBind BindGamerId(std::int64_t uid, const std::string& gamerId, bool bMove);

  // A gift (a Reward JSON object) waiting for an existing account; its id.
  std::optional<std::int64_t> AddGift(std::int64_t uid, const std::string& rewardJson);
  struct Gift {
    std::int64_t ID = 0;
    std::string RewardJson;
  };
  // The gifts of `uid` still waiting, oldest first.
  std::vector<Gift> PendingGifts(std::int64_t uid);
  // Marks those of `ids` that belong to `uid` delivered (again is harmless).
  bool ConfirmGifts(std::int64_t uid, const std::vector<std::int64_t>& ids);

  // One reported match result of an existing UID; false for an unknown one.
  struct BattleRecord {
    int Result = 0;  // BattleResult: WIN 0, DRAW 1, DEFEAT 2
    int Kills = 0;
  };
  bool AddBattle(std::int64_t uid, const BattleRecord& battle);
  // The results of a UID in the order they came (for tests and tools).
  std::vector<BattleRecord> Battles(std::int64_t uid);

 private:
  bool Exec(const char* sql);
  bool EnsureGamerIdColumn();
  // Sets "GoogleGamerID" in the stored user JSON; the caller holds the lock.
  bool SetUserGamerId(std::int64_t uid, const std::string& gamerId);

  sqlite3* Db_ = nullptr;
  int Iterations_;
  std::string DummySalt_;
  std::mutex Mutex_;
};

}  // namespace gameserver
