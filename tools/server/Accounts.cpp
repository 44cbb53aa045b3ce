/*
 * Keeps accounts, battle results and gifts in one SQLite database behind a single connection. Each
 * public operation takes Mutex_ and runs short prepared statements under it, while the slow
 * password hashing is done outside the lock. A password is stored only as a salted PBKDF2 hash
 * with its iteration count, and the user document is kept beside it as JSON without the password.
 * A gamer id lives in the gsid column and is copied into that JSON, both changed in one
 * transaction. If the database cannot be opened or prepared, Db_ is left null and the operations
 * report failure.
 */
#include "tools/server/Accounts.h"

#include "tools/server/ServerLog.h"
#include "tools/server/Crypto.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>

namespace gameserver {
namespace {

constexpr std::size_t kSaltSize = 16;
constexpr std::size_t kPasswordBytes = 24;  // 32 characters of URL-safe Base64

// One prepared statement, finalised on scope exit.
class Statement {
 public:
  // When the SQL cannot be prepared S_ stays null. SQLite answers bind and step on a null
  // statement with an error code, so callers may bind first and test Ok() just before stepping.
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &S_, nullptr); }
  ~Statement() { sqlite3_finalize(S_); }
  // A copy would finalise the same statement twice.
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool Ok() const { return S_ != nullptr; }
  // Parameters count from 1, result columns from 0.
  void Bind(int i, std::int64_t v) { sqlite3_bind_int64(S_, i, v); }
  // SQLITE_TRANSIENT makes SQLite copy the bytes at once. Callers pass temporaries such as
  // user.dump(), which are gone before Step() runs.
  void Bind(int i, const std::string& v) { sqlite3_bind_text(S_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT); }
  // For raw bytes: the string overload above would store the salt and hash as TEXT.
  void BindBlob(int i, const std::string& v) {
    sqlite3_bind_blob(S_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  int Step() { return sqlite3_step(S_); }
  std::int64_t Int(int col) const { return sqlite3_column_int64(S_, col); }
  // Also used for TEXT columns, whose bytes come back as they are. The result is copied because
  // SQLite's pointer lasts only until the next step or finalise; NULL and zero-length values both
  // give an empty string.
  std::string Blob(int col) const {
    const void* p = sqlite3_column_blob(S_, col);
    return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(S_, col)))
             : std::string();
  }

 private:
  sqlite3_stmt* S_ = nullptr;
};

// Wall clock, because the values are stored and must keep their meaning after a restart.
std::int64_t NowSeconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// The user as it is kept: its own UID, no password.
std::optional<std::string> CleanUser(const std::string& userJson, std::int64_t uid) {
  // With exceptions off, malformed text gives a discarded value, which is not an object either, so
  // one test covers both. For uid 12, {"UID":7,"Password":"x","Name":"A"} becomes
  // {"Name":"A","UID":12}.
  auto user = nlohmann::json::parse(userJson, nullptr, false);
  if (!user.is_object()) return std::nullopt;
  user.erase("Password");
  user["UID"] = uid;
  return user.dump();
}

}  // namespace

AccountStore::AccountStore(const std::string& path, int pbkdf2Iterations)
    : Iterations_(pbkdf2Iterations), DummySalt_(RandomBytes(kSaltSize)) {
  // Made 0600 before SQLite opens it; the -wal and -shm files take its mode.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // The descriptor only serves to create the file. It has to be closed before SQLite opens the
  // database, since closing any descriptor of a file drops the POSIX locks the process holds on
  // it. A failure here is left for the SQLite open to report.
  if (fd >= 0) ::close(fd);
  if (sqlite3_open_v2(path.c_str(), &Db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    ServerLog::Error("Cannot open the account database: " + path);
    // SQLite usually hands out a handle even when opening fails, and it must be closed; closing
    // null does nothing.
    sqlite3_close(Db_);
    Db_ = nullptr;
    return;
  }
  // Wait up to two seconds for another connection's lock before giving up with SQLITE_BUSY.
  sqlite3_busy_timeout(Db_, 2000);
  // The order matters: the accounts table must exist before the gsid column is added, and the
  // column before its index. AUTOINCREMENT keeps a uid from being given out again after its row is
  // deleted. The unique index lets one gamer id belong to one account only, yet allows any number
  // of accounts without one, because SQLite treats NULLs as distinct.
  if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=FULL") ||
      !Exec("CREATE TABLE IF NOT EXISTS accounts ("
            " uid INTEGER PRIMARY KEY AUTOINCREMENT,"
            " salt BLOB NOT NULL,"
            " hash BLOB NOT NULL,"
            " iterations INTEGER NOT NULL,"
            " user_json TEXT NOT NULL,"
            " created INTEGER NOT NULL,"
            " updated INTEGER NOT NULL)") ||
      !Exec("CREATE TABLE IF NOT EXISTS battles ("
            " id INTEGER PRIMARY KEY AUTOINCREMENT,"
            " uid INTEGER NOT NULL REFERENCES accounts(uid),"
            " result INTEGER NOT NULL,"
            " kills INTEGER NOT NULL,"
            " at INTEGER NOT NULL)") ||
      !Exec("CREATE TABLE IF NOT EXISTS gifts ("
            " id INTEGER PRIMARY KEY AUTOINCREMENT,"
            " uid INTEGER NOT NULL REFERENCES accounts(uid),"
            " reward_json TEXT NOT NULL,"
            " created INTEGER NOT NULL,"
            " delivered INTEGER)") ||
      !EnsureGamerIdColumn() ||
      !Exec("CREATE UNIQUE INDEX IF NOT EXISTS accounts_gsid ON accounts(gsid)")) {
    ServerLog::Error("Cannot prepare the account database: " + path);
    sqlite3_close(Db_);
    Db_ = nullptr;
  }
}

// Statements are locals of the methods, so all are finalised by now; sqlite3_close refuses a
// connection that still has some.
AccountStore::~AccountStore() { sqlite3_close(Db_); }

bool AccountStore::EnsureGamerIdColumn() {
  // Databases made before identities existed get the column added.
  Statement columns(Db_, "SELECT 1 FROM pragma_table_info('accounts') WHERE name = 'gsid'");
  if (columns.Ok() && columns.Step() == SQLITE_ROW) return true;
  // CREATE TABLE leaves gsid out, so a new database gets the column here as well. The check above
  // is needed because adding an existing column is an error.
  return Exec("ALTER TABLE accounts ADD COLUMN gsid TEXT");
}

bool AccountStore::Exec(const char* sql) { return sqlite3_exec(Db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

std::optional<NewAccount> AccountStore::Create(const std::string& userJson) {
  // Rejects a bad document before the costly hashing, and guarantees that CleanUser returns a
  // value further down, where it is dereferenced unchecked.
  if (!Ok() || !nlohmann::json::parse(userJson, nullptr, false).is_object()) return std::nullopt;
  NewAccount account;
  // The caller gets the password in the returned account; the database keeps only its hash, so it
  // cannot be read back later.
  account.Password = Base64UrlEncode(RandomBytes(kPasswordBytes));
  const std::string salt = RandomBytes(kSaltSize);
  // Hashed before the lock is taken, so that other requests do not wait for it.
  const std::string hash = Pbkdf2Sha256(account.Password, salt, Iterations_);

  std::lock_guard lock(Mutex_);
  // IMMEDIATE takes the write lock now, so any wait for another writer happens here and not
  // halfway through.
  if (!Exec("BEGIN IMMEDIATE")) return std::nullopt;
  // The stored JSON must carry the uid, which is known only after the insert, so '{}' fills the
  // NOT NULL column until the update below. ?4 sets both times.
  Statement insert(Db_,
                   "INSERT INTO accounts (salt, hash, iterations, user_json, created, updated)"
                   " VALUES (?1, ?2, ?3, '{}', ?4, ?4)");
  if (!insert.Ok()) {
    Exec("ROLLBACK");
    return std::nullopt;
  }
  insert.BindBlob(1, salt);
  insert.BindBlob(2, hash);
  insert.Bind(3, static_cast<std::int64_t>(Iterations_));
  insert.Bind(4, NowSeconds());
  if (insert.Step() != SQLITE_DONE) {
    Exec("ROLLBACK");
    return std::nullopt;
  }
  // An INTEGER PRIMARY KEY is the rowid itself. Mutex_ keeps another insert on this connection
  // from changing the value before it is read.
  account.UID = sqlite3_last_insert_rowid(Db_);
  Statement store(Db_, "UPDATE accounts SET user_json = ?1 WHERE uid = ?2");
  store.Bind(1, *CleanUser(userJson, account.UID));
  store.Bind(2, account.UID);
  // Insert and update stand or fall together: any failure rolls back both, so no account is left
  // with the '{}' document.
  if (!store.Ok() || store.Step() != SQLITE_DONE || !Exec("COMMIT")) {
    Exec("ROLLBACK");
    return std::nullopt;
  }
  return account;
}

bool AccountStore::CheckPassword(std::int64_t uid, const std::string& password) {
  std::string salt, hash;
  std::int64_t iterations = Iterations_;
  {
    // The lock covers only the read of the row; the hashing below runs without it.
    std::lock_guard lock(Mutex_);
    if (!Ok()) return false;
    Statement select(Db_, "SELECT salt, hash, iterations FROM accounts WHERE uid = ?1");
    select.Bind(1, uid);
    if (select.Ok() && select.Step() == SQLITE_ROW) {
      salt = select.Blob(0);
      hash = select.Blob(1);
      iterations = select.Int(2);
    }
  }
  // An empty hash means that no row was read.
  if (hash.empty()) {
    // Same work for an unknown UID, so the answer time does not tell
    // which UIDs exist.
    Pbkdf2Sha256(password, DummySalt_, Iterations_);
    return false;
  }
  // Uses the salt and iteration count of the row, not the current setting, so an account made with
  // 1000 iterations can still log in after the store is opened with 2000.
  return ConstantTimeEqual(Pbkdf2Sha256(password, salt, static_cast<int>(iterations)), hash);
}

bool AccountStore::Exists(std::int64_t uid) {
  std::lock_guard lock(Mutex_);
  if (!Ok()) return false;
  Statement select(Db_, "SELECT 1 FROM accounts WHERE uid = ?1");
  select.Bind(1, uid);
  return select.Ok() && select.Step() == SQLITE_ROW;
}

bool AccountStore::Update(std::int64_t uid, const std::string& userJson) {
  // The uid in the document is overwritten by the argument, so a client's JSON cannot claim
  // another account's number.
  const auto clean = CleanUser(userJson, uid);
  if (!clean) return false;
  std::lock_guard lock(Mutex_);
  if (!Ok()) return false;
  Statement update(Db_, "UPDATE accounts SET user_json = ?1, updated = ?2 WHERE uid = ?3");
  update.Bind(1, *clean);
  update.Bind(2, NowSeconds());
  update.Bind(3, uid);
  // An UPDATE that matches no row also ends with SQLITE_DONE; the change count is what tells an
  // unknown uid from a stored document.
  return update.Ok() && update.Step() == SQLITE_DONE && sqlite3_changes(Db_) == 1;
}

std::optional<std::string> AccountStore::StoredUser(std::int64_t uid) {
  std::lock_guard lock(Mutex_);
  if (!Ok()) return std::nullopt;
  Statement select(Db_, "SELECT user_json FROM accounts WHERE uid = ?1");
  select.Bind(1, uid);
  if (!select.Ok() || select.Step() != SQLITE_ROW) return std::nullopt;
  return select.Blob(0);
}

std::optional<std::int64_t> AccountStore::FindByGamerId(const std::string& gamerId) {
  // GamerIdOf uses the empty string for "no identity", so it must never find an account.
  if (gamerId.empty()) return std::nullopt;
  std::lock_guard lock(Mutex_);
  if (!Ok()) return std::nullopt;
  Statement select(Db_, "SELECT uid FROM accounts WHERE gsid = ?1");
  select.Bind(1, gamerId);
  if (!select.Ok() || select.Step() != SQLITE_ROW) return std::nullopt;
  return select.Int(0);
}

std::string AccountStore::GamerIdOf(std::int64_t uid) {
  std::lock_guard lock(Mutex_);
  if (!Ok()) return {};
  // An account without an identity gives no row and so the same empty answer as an unknown uid.
  Statement select(Db_, "SELECT gsid FROM accounts WHERE uid = ?1 AND gsid IS NOT NULL");
  select.Bind(1, uid);
  if (!select.Ok() || select.Step() != SQLITE_ROW) return {};
  return select.Blob(0);
}

// Takes no lock and opens no transaction: BindGamerId calls it with both in place, so that the
// column and the JSON copy change together.
bool AccountStore::SetUserGamerId(std::int64_t uid, const std::string& gamerId) {
  Statement select(Db_, "SELECT user_json FROM accounts WHERE uid = ?1");
  select.Bind(1, uid);
  if (!select.Ok() || select.Step() != SQLITE_ROW) return false;
  auto user = nlohmann::json::parse(select.Blob(0), nullptr, false);
  if (!user.is_object()) user = nlohmann::json::object();
  user["GoogleGamerID"] = gamerId;
  Statement update(Db_, "UPDATE accounts SET user_json = ?1, updated = ?2 WHERE uid = ?3");
  update.Bind(1, user.dump());
  update.Bind(2, NowSeconds());
  update.Bind(3, uid);
  // No change count is needed, as the select above has already found the row.
  return update.Ok() && update.Step() == SQLITE_DONE;
}

// Say the id belongs to account 5 and is bound to 9. Without bMove the answer is Taken and nothing
// changes; with it, 5 loses the id and 9 gets it. Binding an id to the account that already has it
// succeeds again, and a different id held by the account is replaced.
AccountStore::EBind AccountStore::BindGamerId(std::int64_t uid, const std::string& gamerId, bool bMove) {
  if (gamerId.empty()) return EBind::Failed;
  std::lock_guard lock(Mutex_);
  if (!Ok()) return EBind::Failed;
  if (!Exec("BEGIN IMMEDIATE")) return EBind::Failed;
  // Every failure after BEGIN must leave through here; a transaction left open would make the next
  // BEGIN fail.
  auto fail = [this](EBind why) {
    Exec("ROLLBACK");
    return why;
  };
  Statement exists(Db_, "SELECT 1 FROM accounts WHERE uid = ?1");
  exists.Bind(1, uid);
  if (!exists.Ok() || exists.Step() != SQLITE_ROW) return fail(EBind::NoAccount);
  Statement holder(Db_, "SELECT uid FROM accounts WHERE gsid = ?1");
  holder.Bind(1, gamerId);
  if (holder.Ok() && holder.Step() == SQLITE_ROW && holder.Int(0) != uid) {
    const std::int64_t other = holder.Int(0);
    if (!bMove) return fail(EBind::Taken);
    Statement unbind(Db_, "UPDATE accounts SET gsid = NULL WHERE uid = ?1");
    unbind.Bind(1, other);
    // The old holder must be cleared before the new one is set, or the unique index would reject
    // the second update.
    if (!unbind.Ok() || unbind.Step() != SQLITE_DONE || !SetUserGamerId(other, "")) return fail(EBind::Failed);
  }
  Statement bind(Db_, "UPDATE accounts SET gsid = ?1 WHERE uid = ?2");
  bind.Bind(1, gamerId);
  bind.Bind(2, uid);
  if (!bind.Ok() || bind.Step() != SQLITE_DONE || !SetUserGamerId(uid, gamerId) || !Exec("COMMIT"))
    return fail(EBind::Failed);
  return EBind::Bound;
}

std::optional<std::int64_t> AccountStore::AddGift(std::int64_t uid, const std::string& rewardJson) {
  if (!nlohmann::json::parse(rewardJson, nullptr, false).is_object()) return std::nullopt;
  std::lock_guard lock(Mutex_);
  if (!Ok()) return std::nullopt;
  // Selecting the uid from accounts inserts nothing when the account does not exist. The statement
  // still ends with SQLITE_DONE, so the change count below decides.
  Statement insert(Db_,
                   "INSERT INTO gifts (uid, reward_json, created)"
                   " SELECT uid, ?2, ?3 FROM accounts WHERE uid = ?1");
  insert.Bind(1, uid);
  insert.Bind(2, rewardJson);
  insert.Bind(3, NowSeconds());
  if (!insert.Ok() || insert.Step() != SQLITE_DONE || sqlite3_changes(Db_) != 1) return std::nullopt;
  return sqlite3_last_insert_rowid(Db_);
}

// Reading does not mark anything as delivered: a gift is returned, oldest first, until
// ConfirmGifts names it, so a lost reply does not lose the gift.
std::vector<AccountStore::Gift> AccountStore::PendingGifts(std::int64_t uid) {
  std::vector<Gift> out;
  std::lock_guard lock(Mutex_);
  if (!Ok()) return out;
  Statement select(Db_, "SELECT id, reward_json FROM gifts WHERE uid = ?1 AND delivered IS NULL ORDER BY id");
  select.Bind(1, uid);
  while (select.Ok() && select.Step() == SQLITE_ROW) out.push_back({select.Int(0), select.Blob(1)});
  return out;
}

bool AccountStore::ConfirmGifts(std::int64_t uid, const std::vector<std::int64_t>& ids) {
  std::lock_guard lock(Mutex_);
  if (!Ok()) return false;
  for (const std::int64_t id : ids) {
    // The uid in the condition keeps one account from confirming another's gifts. An id already
    // confirmed matches no row, keeps its first delivery time and still counts as success, so a
    // client may send the same list again.
    Statement update(Db_, "UPDATE gifts SET delivered = ?3 WHERE id = ?1 AND uid = ?2 AND delivered IS NULL");
    update.Bind(1, id);
    update.Bind(2, uid);
    update.Bind(3, NowSeconds());
    if (!update.Ok() || update.Step() != SQLITE_DONE) return false;
  }
  return true;
}

bool AccountStore::AddBattle(std::int64_t uid, const BattleRecord& battle) {
  std::lock_guard lock(Mutex_);
  if (!Ok()) return false;
  // Only for an account that exists: a token can outlive its account.
  Statement insert(Db_,
                   "INSERT INTO battles (uid, result, kills, at)"
                   " SELECT uid, ?2, ?3, ?4 FROM accounts WHERE uid = ?1");
  insert.Bind(1, uid);
  insert.Bind(2, static_cast<std::int64_t>(battle.Result));
  insert.Bind(3, static_cast<std::int64_t>(battle.Kills));
  insert.Bind(4, NowSeconds());
  // The change count is 0 when the uid has no account, which makes the result false.
  return insert.Ok() && insert.Step() == SQLITE_DONE && sqlite3_changes(Db_) == 1;
}

std::vector<AccountStore::BattleRecord> AccountStore::Battles(std::int64_t uid) {
  std::vector<BattleRecord> out;
  std::lock_guard lock(Mutex_);
  if (!Ok()) return out;
  // Ids grow with each insert, so this is the order in which the battles were recorded.
  Statement select(Db_, "SELECT result, kills FROM battles WHERE uid = ?1 ORDER BY id");
  select.Bind(1, uid);
  while (select.Ok() && select.Step() == SQLITE_ROW)
    out.push_back({static_cast<int>(select.Int(0)), static_cast<int>(select.Int(1))});
  return out;
}

}  // namespace gameserver
