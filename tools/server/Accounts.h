#pragma once
// The accounts: one SQLite database DIR/accounts.sqlite (0600, WAL).
// Each row holds the UID the server assigned, the salted PBKDF2-HMAC-SHA256
// hash of the password the server issued, and the last user JSON the
// client sent, with its "Password" member removed; the table "battles"
// keeps one row per match result an account reported (its BattleResult
// number, kills, time). Every statement is parameterised. Safe to call from the server's worker threads.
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

  sqlite3* Db_ = nullptr;
  int Iterations_;
  std::string DummySalt_;
  std::mutex Mutex_;
};

}  // namespace gameserver
