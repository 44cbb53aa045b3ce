/*
 * Keeps typed values in a SQLite table, in a file when one can be opened and in memory otherwise.
 * The constructor picks the folder, opens the file and falls back step by step; OpenFile and
 * OpenMemory both end in Prepare, which creates the table and the statements that the other
 * methods reuse. Writes bind a value and pass through Write, while the getters go through
 * FindValue and must finish with ResetGet. If even the in-memory database fails, Db_ stays null,
 * and then writes give false and getters give the default.
 */
#include "engine/store/KeyValueStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

#include "engine/core/Log.h"
#include "engine/store/DataFolder.h"

namespace engine {
namespace {

// Every fixed message of the store, in one place.
constexpr std::string_view kNoFolder =
    "Key-value store has no data folder (neither XDG_DATA_HOME nor HOME is set); values are kept in memory only.";
constexpr std::string_view kFolderFailed = "Key-value store cannot create its folder: ";
constexpr std::string_view kMemoryOnly = "; values are kept in memory only.";
constexpr std::string_view kUnusable = "Key-value store file is unusable: ";
constexpr std::string_view kMovedAside = "; moved it aside to ";
constexpr std::string_view kStartedEmpty = " and started empty.";
constexpr std::string_view kMoveFailed = "Key-value store cannot move the unusable file aside: ";
constexpr std::string_view kLocked = "Key-value store file is locked by another process: ";
constexpr std::string_view kNoWal = "Key-value store could not switch to WAL mode; journal mode is ";
constexpr std::string_view kWriteFailed = "Key-value store write failed for key ";
constexpr std::string_view kReadFailed = "Key-value store read failed for key ";
constexpr std::string_view kMemoryFailed = "Key-value store cannot open even an in-memory database: ";

// The value column has no declared type, so SQLite keeps it as bound, and it may be NULL, which
// SetFloat relies on for NaN.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

// One upsert per value kind, so the kind is part of the statement, not input.
constexpr const char* kUpsertInt =
    "INSERT INTO kv(key, kind, value) VALUES(?1, 1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
// The literals 1, 2 and 3 in these statements are the EKind values that FindValue compares with;
// change them together.
constexpr const char* kUpsertFloat =
    "INSERT INTO kv(key, kind, value) VALUES(?1, 2, ?2) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kUpsertText =
    "INSERT INTO kv(key, kind, value) VALUES(?1, 3, ?2) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// A string_view may point nowhere when empty; SQLite would then bind NULL.
const char* TextPtr(std::string_view text) { return text.data() ? text.data() : ""; }

std::string Join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out += p;
  return out;
}

// lstat does not follow links, so a dangling link still counts as taken.
bool FileExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Creates the database file empty and 0600 before SQLite sees it, whatever
// the umask. SQLite creates -wal and -shm with the main file's mode.
bool CreatePrivateFile(const std::string& path, std::string* error) {
  // O_EXCL lets only a newly made file reach fchmod; an existing one gives EEXIST, counts as
  // success and keeps its mode.
  const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return true;
    if (error) *error = path + ": " + std::strerror(errno);
    return false;
  }
  ::fchmod(fd, 0600);
  ::close(fd);
  return true;
}

// Renames the database and its side files to a free "<file>.bad-<time>[-n]"
// name. Gives the new name of the main file, empty on failure.
std::string MoveAside(const std::string& path, std::string* error) {
  char stamp[32] = {};
  const std::time_t now = std::time(nullptr);
  std::tm tmNow {};
  ::localtime_r(&now, &tmNow);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tmNow);
  std::string aside = path + ".bad-" + stamp;
  // A taken name gets "-1", then "-2"; a leftover "-wal" also blocks a name, since SQLite would
  // pair it with the moved file.
  for (int n = 1; FileExists(aside) || FileExists(aside + "-wal"); ++n)
    aside = path + ".bad-" + stamp + "-" + std::to_string(n);

  if (!FileExists(path)) {
    if (error) *error = path + ": no file to move";
    return {};
  }
  if (::rename(path.c_str(), aside.c_str()) != 0) {
    if (error) *error = path + ": " + std::strerror(errno);
    return {};
  }
  // The WAL may hold the newest data: it travels with its file.
  for (const char* side : {"-wal", "-shm", "-journal"}) {
    // Side files are found by name, so one left here would sit beside the new database made at the
    // same path.
    const std::string from = path + side;
    if (FileExists(from)) ::rename(from.c_str(), (aside + side).c_str());
  }
  return aside;
}

// Runs a statement that gives one text row (a pragma) and returns that text.
bool QueryText(sqlite3* db, const char* sql, std::string* out) {
  // Only the first row is read. With no row, out keeps its old value and the answer is still true.
  // The text is copied before finalize, which frees it.
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return false;
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    *out = text ? reinterpret_cast<const char*>(text) : "";
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

bool IsBusy(int rc) {
  // The low byte is the primary code: SQLITE_BUSY_SNAPSHOT, 517, gives 5, which is SQLITE_BUSY.
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

}  // namespace

KeyValueStore::KeyValueStore(const FKeyValueStoreDef& def) {
  const std::string folder = ResolveDataFolder(def.AppName, def.DataDir);
  if (folder.empty()) {
    Log::Error(kNoFolder);
    OpenMemory();
    return;
  }
  std::string error;
  if (!MakeUserFolder(folder, &error)) {
    Log::Error(Join({kFolderFailed, error, kMemoryOnly}));
    OpenMemory();
    return;
  }
  const std::string path = folder + (folder.back() == '/' ? "" : "/") + def.FileName;
  if (OpenFile(path, def.BusyTimeoutMs, def.bSyncEveryWrite, &error)) return;

  // Read the code before Close, which drops the connection that holds it. Without a connection
  // SQLITE_ERROR stands in, and the path goes on to MoveAside as not busy.
  const int rc = Db_ ? sqlite3_extended_errcode(Db_) : SQLITE_ERROR;
  Close();
  if (IsBusy(rc)) {
    // A healthy file that another process holds is not ours to move.
    Log::Error(Join({kLocked, path, " (", error, ")", kMemoryOnly}));
    OpenMemory();
    return;
  }
  std::string moveError;
  const std::string aside = MoveAside(path, &moveError);
  if (aside.empty()) {
    Log::Error(Join({kMoveFailed, moveError, " (", error, ")", kMemoryOnly}));
    OpenMemory();
    return;
  }
  Log::Error(Join({kUnusable, path, " (", error, ")", kMovedAside, aside, kStartedEmpty}));
  // The path is free now, so this try creates an empty database there. It is the last one before
  // memory.
  if (OpenFile(path, def.BusyTimeoutMs, def.bSyncEveryWrite, &error)) return;
  Close();
  Log::Error(Join({kUnusable, path, " (", error, ")", kMemoryOnly}));
  OpenMemory();
}

KeyValueStore::~KeyValueStore() { Close(); }

bool KeyValueStore::OpenFile(const std::string& path, int busyTimeoutMs, bool bFullSync, std::string* error) {
  if (!CreatePrivateFile(path, error)) return false;
  // The file exists now: open without CREATE so SQLite never makes one with
  // its own (umask-dependent) mode.
  int rc = sqlite3_open_v2(path.c_str(), &Db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
  // SQLite usually hands back a connection even on failure; it stays in Db_ for the error text and
  // code until the constructor calls Close.
  if (rc != SQLITE_OK) {
    *error = Db_ ? sqlite3_errmsg(Db_) : sqlite3_errstr(rc);
    return false;
  }
  sqlite3_extended_result_codes(Db_, 1);
  sqlite3_busy_timeout(Db_, busyTimeoutMs);

  // The first read of the header: a file that is no database fails here.
  std::string mode;
  if (!QueryText(Db_, "PRAGMA journal_mode=WAL", &mode)) {
    *error = sqlite3_errmsg(Db_);
    return false;
  }
  if (mode != "wal") Log::Warning(Join({kNoWal, mode}));
  if (sqlite3_exec(Db_, bFullSync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL", nullptr, nullptr,
                   nullptr) != SQLITE_OK) {
    *error = sqlite3_errmsg(Db_);
    return false;
  }
  // The store is small; checking it at every start is cheap and catches a
  // damaged file before a write builds on it.
  std::string check;
  if (!QueryText(Db_, "PRAGMA quick_check", &check)) {
    *error = sqlite3_errmsg(Db_);
    return false;
  }
  // quick_check gives one "ok" row for a sound file, else rows of problems, of which the first is
  // reported.
  if (check != "ok") {
    *error = "check failed: " + check;
    return false;
  }
  if (!Prepare(error)) return false;
  // Set last, so IsPersistent turns true only when all the steps above have worked.
  FilePath_ = path;
  return true;
}

bool KeyValueStore::OpenMemory() {
  FilePath_.clear();
  if (sqlite3_open_v2(":memory:", &Db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
    std::string error;
    if (Prepare(&error)) return true;
    Log::Error(Join({kMemoryFailed, error}));
  } else {
    Log::Error(Join({kMemoryFailed, Db_ ? sqlite3_errmsg(Db_) : "out of memory"}));
  }
  Close();
  return false;
}

bool KeyValueStore::Prepare(std::string* error) {
  // The table must exist first: SQLite looks up kv while preparing the statements below.
  if (sqlite3_exec(Db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
    *error = sqlite3_errmsg(Db_);
    return false;
  }
  const struct {
    sqlite3_stmt** Stmt;
    const char* Sql;
  } statements[] = {
      {&Get_, "SELECT kind, value FROM kv WHERE key = ?1"},
      {&SetIntStmt_, kUpsertInt},
      {&SetFloatStmt_, kUpsertFloat},
      {&SetTextStmt_, kUpsertText},
      {&Has_, "SELECT 1 FROM kv WHERE key = ?1"},
      {&Delete_, "DELETE FROM kv WHERE key = ?1"},
      {&DeleteAll_, "DELETE FROM kv"},
  };
  for (const auto& s : statements) {
    // A failure midway leaves the later pointers null, and Close accepts those.
    if (sqlite3_prepare_v3(Db_, s.Sql, -1, SQLITE_PREPARE_PERSISTENT, s.Stmt, nullptr) != SQLITE_OK) {
      *error = sqlite3_errmsg(Db_);
      return false;
    }
  }
  return true;
}

void KeyValueStore::Close() {
  // Statements go before the connection: sqlite3_close_v2 keeps a connection alive while any are
  // open. Finalizing null does nothing.
  for (sqlite3_stmt** s : {&Get_, &SetIntStmt_, &SetFloatStmt_, &SetTextStmt_, &Has_, &Delete_, &DeleteAll_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (Db_) sqlite3_close_v2(Db_);
  Db_ = nullptr;
}

bool KeyValueStore::Write(std::string_view key, sqlite3_stmt* bound) {
  // The value is bound by the caller; the key is bound here.
  sqlite3_bind_text64(bound, 1, TextPtr(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  const int rc = sqlite3_step(bound);
  sqlite3_reset(bound);
  // SQLITE_STATIC means SQLite keeps the caller's pointers, so the bindings are cleared before
  // this returns and the views can die.
  sqlite3_clear_bindings(bound);
  if (rc == SQLITE_DONE) return true;
  Log::Error(Join({kWriteFailed, key, ": ", sqlite3_errmsg(Db_)}));
  return false;
}

bool KeyValueStore::SetInt(std::string_view key, int value) {
  if (!Db_) return false;
  sqlite3_bind_int(SetIntStmt_, 2, value);
  return Write(key, SetIntStmt_);
}

bool KeyValueStore::SetFloat(std::string_view key, float value) {
  if (!Db_) return false;
  // A double holds a float's value exactly, so GetFloat gets the same number back.
  sqlite3_bind_double(SetFloatStmt_, 2, static_cast<double>(value));
  return Write(key, SetFloatStmt_);
}

bool KeyValueStore::SetString(std::string_view key, std::string_view value) {
  if (!Db_) return false;
  sqlite3_bind_text64(SetTextStmt_, 2, TextPtr(value), value.size(), SQLITE_STATIC, SQLITE_UTF8);
  return Write(key, SetTextStmt_);
}

bool KeyValueStore::FindValue(std::string_view key, EKind kind) const {
  if (!Db_) return false;
  sqlite3_bind_text64(Get_, 1, TextPtr(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  const int rc = sqlite3_step(Get_);
  // A missing key and a key of another kind both give false without a log line; only a failed step
  // is logged.
  if (rc == SQLITE_ROW) return sqlite3_column_int(Get_, 0) == static_cast<int>(kind);
  if (rc != SQLITE_DONE) Log::Error(Join({kReadFailed, key, ": ", sqlite3_errmsg(Db_)}));
  return false;
}

void KeyValueStore::ResetGet() const {
  // Get_ is null when no database could be opened. Otherwise the reset ends the read that
  // FindValue left open on its row.
  if (!Get_) return;
  sqlite3_reset(Get_);
  sqlite3_clear_bindings(Get_);
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
  int value = defaultValue;
  if (FindValue(key, EKind::Int)) value = sqlite3_column_int(Get_, 1);
  ResetGet();
  return value;
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
  float value = defaultValue;
  if (FindValue(key, EKind::Float)) {
    // SQLite stores a NaN as NULL; give the NaN back.
    value = sqlite3_column_type(Get_, 1) == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                        : static_cast<float>(sqlite3_column_double(Get_, 1));
  }
  ResetGet();
  return value;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
  std::string value(defaultValue);
  if (FindValue(key, EKind::Text)) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(Get_, 1));
    const int size = sqlite3_column_bytes(Get_, 1);
    // Copied before ResetGet, which ends the life of the text pointer. The size is asked after the
    // text, so it counts the UTF-8 bytes.
    value.assign(text ? text : "", text ? static_cast<size_t>(size) : 0);
  }
  ResetGet();
  return value;
}

// Looks at no kind, so a key that holds text answers true here while GetInt gives its default.
bool KeyValueStore::HasKey(std::string_view key) const {
  if (!Db_) return false;
  sqlite3_bind_text64(Has_, 1, TextPtr(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  const int rc = sqlite3_step(Has_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) Log::Error(Join({kReadFailed, key, ": ", sqlite3_errmsg(Db_)}));
  sqlite3_reset(Has_);
  sqlite3_clear_bindings(Has_);
  return rc == SQLITE_ROW;
}

bool KeyValueStore::DeleteKey(std::string_view key) {
  if (!Db_) return false;
  // The delete takes only the key, which Write binds. Deleting an absent key also ends in
  // SQLITE_DONE and gives true.
  return Write(key, Delete_);
}

bool KeyValueStore::DeleteAll() {
  if (!Db_) return false;
  // Nothing is bound here, so Write does not fit: it would bind a key to a statement without
  // parameters.
  const int rc = sqlite3_step(DeleteAll_);
  sqlite3_reset(DeleteAll_);
  if (rc == SQLITE_DONE) return true;
  Log::Error(Join({kWriteFailed, "(all): ", sqlite3_errmsg(Db_)}));
  return false;
}

}  // namespace engine
