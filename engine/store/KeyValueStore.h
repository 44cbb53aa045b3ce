#pragma once
// The key-value store: typed values (int, float, text) by string key, kept in
// one SQLite database in the user's data folder.
//
// Rules:
// - Every write is committed before the call returns (autocommit, WAL mode).
//   With the default synchronous=NORMAL a committed write sits in the WAL
//   file, in the kernel's hands, so it survives a crash or kill of the game
//   process; only a power loss or OS crash can roll back the last few writes,
//   and never corrupts the file. `bSyncEveryWrite` switches to
//   synchronous=FULL (an fsync per write) for callers that need power-loss
//   durability and can afford the stall on the main thread.
// - `Save()` does nothing: there is never anything pending. It stays so the
//   callers read like every other engine's store.
// - A key holds one value of one type. Reading it as another type gives the
//   caller's default; writing it as another type replaces it.
// - The folder is created 0700, the database and its -wal/-shm files 0600
//   (SQLite gives the side files the main file's mode).
// - A file that cannot be opened or fails its check is logged, moved aside
//   (never deleted) and the store starts empty. When no file can be used at
//   all the store runs in memory, logs it, and the game still runs.
// - Main thread only. Statements are prepared once and reused.
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

struct FKeyValueStoreDef {
  std::string AppName = "arena";       // folder name under the XDG data folder
  std::string DataDir;                 // replaces the XDG folder when not empty
  std::string FileName = "prefs.sqlite";
  int BusyTimeoutMs = 2000;            // another process holding the lock
  bool bSyncEveryWrite = false;        // synchronous=FULL instead of NORMAL
};

class KeyValueStore {
 public:
  explicit KeyValueStore(const FKeyValueStoreDef& def = {});
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // Writes give false (and log) when the database refused the write.
  bool SetInt(std::string_view key, int value);
  bool SetFloat(std::string_view key, float value);
  bool SetString(std::string_view key, std::string_view value);

  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  bool HasKey(std::string_view key) const;
  bool DeleteKey(std::string_view key);
  bool DeleteAll();
  // Every write is already durable; kept for callers.
  void Save() {}

  // The database file in use; empty when the store runs in memory.
  const std::string& FilePath() const { return FilePath_; }
  bool IsPersistent() const { return !FilePath_.empty(); }

 private:
  enum class EKind : int { Int = 1, Float = 2, Text = 3 };

  bool OpenFile(const std::string& path, int busyTimeoutMs, bool bFullSync, std::string* error);
  bool OpenMemory();
  bool Prepare(std::string* error);
  void Close();
  bool Write(std::string_view key, sqlite3_stmt* bound);
  // Steps the get statement for `key`; true when a row of `kind` was found.
  // The caller reads column 0 and must call ResetGet().
  bool FindValue(std::string_view key, EKind kind) const;
  void ResetGet() const;

  sqlite3* Db_ = nullptr;
  sqlite3_stmt* Get_ = nullptr;
  sqlite3_stmt* SetIntStmt_ = nullptr;
  sqlite3_stmt* SetFloatStmt_ = nullptr;
  sqlite3_stmt* SetTextStmt_ = nullptr;
  sqlite3_stmt* Has_ = nullptr;
  sqlite3_stmt* Delete_ = nullptr;
  sqlite3_stmt* DeleteAll_ = nullptr;
  std::string FilePath_;
};

}  // namespace engine
