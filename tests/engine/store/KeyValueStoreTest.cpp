/*
 * Runs KeyValueStore against real files in a temporary folder: typed values, file modes, the
 * choice of folder, and what happens when the file is damaged, unreadable, locked or refuses
 * writes. Where persistence matters, one store writes and closes at the end of a scope, then a
 * second opens the same folder, so its answers come from disk. Some tests open the file through
 * sqlite3 directly, to inspect it or to get in the store's way. LogCapture has to exist before the
 * step it watches, since errors are counted from its creation on.
 */
#include "engine/store/KeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>

#include "engine/core/Log.h"
#include "engine/store/DataFolder.h"
#include "tests/engine/store/StoreTestUtil.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

FKeyValueStoreDef DefIn(const std::string& dir) {
  FKeyValueStoreDef def;
  def.DataDir = dir;
  return def;
}

// Returns the permission bits without the file type. A failed stat gives 0, so a missing file
// fails a comparison with 0600 or 0700 instead of passing.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// Sets an environment variable for the scope, restoring the old value.
class ScopedEnv {
 public:
  // A null value unsets the variable for the scope. The old value is copied because setenv may
  // invalidate the pointer getenv returned, while the name is kept as a bare pointer and must
  // outlive the object, as the literals used here do.
  ScopedEnv(const char* name, const char* value) : Name_(name) {
    if (const char* old = std::getenv(name)) Old_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (Old_) ::setenv(Name_, Old_->c_str(), 1);
    else ::unsetenv(Name_);
  }

 private:
  const char* Name_;
  // Empty when the variable was not set before, which the destructor must tell apart from one set
  // to an empty string: the first is unset again, the second restored.
  std::optional<std::string> Old_;
};

// The umask belongs to the whole process, so it has to be put back or later tests would create
// files under the wrong mask. Setting it returns the previous one, which is what Old_ keeps.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : Old_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(Old_); }

 private:
  mode_t Old_;
};

TEST(KeyValueStore, TypedValuesRoundTripAndSurviveReopen) {
  // Declared before the stores, so it is destroyed after them and the folder goes only once their
  // files are closed.
  TempFolder tmp;
  // The explicit length keeps the NUL and the b behind it; without it the string would end after
  // the a.
  const std::string nul("a\0b", 3);
  {
    KeyValueStore store(DefIn(tmp.Path()));
    ASSERT_TRUE(store.IsPersistent());
    EXPECT_TRUE(store.SetInt("i", -42));
    EXPECT_TRUE(store.SetInt("imax", std::numeric_limits<int>::max()));
    EXPECT_TRUE(store.SetFloat("f", 0.1f));
    EXPECT_TRUE(store.SetFloat("inf", std::numeric_limits<float>::infinity()));
    EXPECT_TRUE(store.SetString("s", "héllo, мир"));
    EXPECT_TRUE(store.SetString("empty", ""));
    EXPECT_TRUE(store.SetString("nul", nul));
    EXPECT_TRUE(store.SetString("", "empty key"));
    // Keys and values are data, never SQL.
    EXPECT_TRUE(store.SetString("'; DROP TABLE kv; --", "x'\"); --"));
    store.Save();
  }
  // The first store is gone by now, so these values are read back from the file.
  KeyValueStore store(DefIn(tmp.Path()));
  EXPECT_EQ(store.GetInt("i"), -42);
  EXPECT_EQ(store.GetInt("imax"), std::numeric_limits<int>::max());
  EXPECT_EQ(store.GetFloat("f"), 0.1f);  // exact: float -> double -> float
  EXPECT_EQ(store.GetFloat("inf"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(store.GetString("s"), "héllo, мир");
  // An empty string is a stored value, not an absent one: the key exists and the default is not
  // returned.
  EXPECT_TRUE(store.HasKey("empty"));
  EXPECT_EQ(store.GetString("empty", "default"), "");
  EXPECT_EQ(store.GetString("nul"), nul);
  EXPECT_EQ(store.GetString(""), "empty key");
  EXPECT_EQ(store.GetString("'; DROP TABLE kv; --"), "x'\"); --");
}

TEST(KeyValueStore, AbsentOrOtherTypeGivesTheDefault) {
  TempFolder tmp;
  KeyValueStore store(DefIn(tmp.Path()));
  store.SetInt("int", 7);
  store.SetFloat("float", 2.5f);
  store.SetString("text", "12");

  EXPECT_EQ(store.GetInt("absent", -1), -1);
  EXPECT_EQ(store.GetFloat("absent", 1.5f), 1.5f);
  EXPECT_EQ(store.GetString("absent", "d"), "d");

  // Reads do not convert between types: the int 7 is not handed out as 7.0, nor the text "12" as
  // the number 12.
  EXPECT_EQ(store.GetFloat("int", -1.0f), -1.0f);
  EXPECT_EQ(store.GetString("int", "d"), "d");
  EXPECT_EQ(store.GetInt("float", -1), -1);
  EXPECT_EQ(store.GetString("float", "d"), "d");
  EXPECT_EQ(store.GetInt("text", -1), -1);
  EXPECT_EQ(store.GetFloat("text", -1.0f), -1.0f);

  // A write of another type replaces the value and its type.
  store.SetString("int", "now text");
  EXPECT_EQ(store.GetInt("int", -1), -1);
  EXPECT_EQ(store.GetString("int"), "now text");
}

TEST(KeyValueStore, HasDeleteAndDeleteAll) {
  TempFolder tmp;
  KeyValueStore store(DefIn(tmp.Path()));
  EXPECT_FALSE(store.HasKey("a"));
  store.SetInt("a", 1);
  store.SetInt("b", 2);
  EXPECT_TRUE(store.HasKey("a"));
  EXPECT_TRUE(store.DeleteKey("a"));
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_EQ(store.GetInt("a", 9), 9);
  // Deleting an absent key counts as success, because the key is gone afterwards either way.
  EXPECT_TRUE(store.DeleteKey("never there"));
  EXPECT_TRUE(store.HasKey("b"));
  EXPECT_TRUE(store.DeleteAll());
  EXPECT_FALSE(store.HasKey("b"));
  store.SetInt("c", 3);  // still usable after clearing
  EXPECT_EQ(store.GetInt("c"), 3);
}

TEST(KeyValueStore, UsesWalAndPrivateFilesWhateverTheUmask) {
  TempFolder tmp;
  // Under this mask an ordinary 0777 folder becomes 0755 and a 0666 file 0644, both readable by
  // others. The 0700 and 0600 below therefore show that tighter modes were asked for.
  ScopedUmask mask(022);
  const std::string dir = tmp.Path() + "/nested/app";
  KeyValueStore store(DefIn(dir));
  ASSERT_TRUE(store.IsPersistent());
  store.SetInt("k", 1);  // makes the WAL and shared-memory files exist

  // The parent folder had to be created on the way, and it must be as private as the last one.
  EXPECT_EQ(ModeOf(tmp.Path() + "/nested"), 0700u);
  EXPECT_EQ(ModeOf(dir), 0700u);
  EXPECT_EQ(store.FilePath(), dir + "/prefs.sqlite");
  EXPECT_EQ(ModeOf(store.FilePath()), 0600u);
  // Checked while the store is still open: SQLite normally removes the -wal and -shm files when
  // the last connection closes.
  ASSERT_TRUE(fs::exists(store.FilePath() + "-wal"));
  EXPECT_EQ(ModeOf(store.FilePath() + "-wal"), 0600u);
  ASSERT_TRUE(fs::exists(store.FilePath() + "-shm"));
  EXPECT_EQ(ModeOf(store.FilePath() + "-shm"), 0600u);

  // WAL mode is recorded in the database file itself, so a separate read-only connection can see
  // it.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(store.FilePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

TEST(DataFolder, FollowsXdgThenHomeAndTheOverride) {
  {
    ScopedEnv xdg("XDG_DATA_HOME", "/xdg/data");
    ScopedEnv home("HOME", "/home/player");
    EXPECT_EQ(ResolveDataFolder("arena"), "/xdg/data/arena");
    // An explicit folder is used as it stands, without the application name appended.
    EXPECT_EQ(ResolveDataFolder("arena", "/given/dir"), "/given/dir");
  }
  {
    // The XDG convention requires an absolute path, so a relative one is skipped and HOME decides.
    ScopedEnv xdg("XDG_DATA_HOME", "relative/ignored");
    ScopedEnv home("HOME", "/home/player");
    EXPECT_EQ(ResolveDataFolder("arena"), "/home/player/.local/share/arena");
  }
  {
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    // The trailing slash must not turn into a double slash in the result.
    ScopedEnv home("HOME", "/home/player/");
    EXPECT_EQ(ResolveDataFolder("arena"), "/home/player/.local/share/arena");
  }
}

TEST(KeyValueStore, DefaultFolderComesFromXdgDataHome) {
  TempFolder tmp;
  ScopedEnv xdg("XDG_DATA_HOME", tmp.Path().c_str());
  FKeyValueStoreDef def;
  def.AppName = "arena-test";
  KeyValueStore store(def);
  EXPECT_EQ(store.FilePath(), tmp.Path() + "/arena-test/prefs.sqlite");
  EXPECT_TRUE(store.SetInt("k", 5));
}

// Writes `bytes` as the store's file, opens the store and checks that the
// bad file was logged, kept aside unchanged, and that the store works empty.
void ExpectFreshStartOver(const std::string& dir, const std::string& bytes) {
  const std::string path = dir + "/prefs.sqlite";
  {
    // The scope closes the stream, so that all bytes are on file before the store opens it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  LogCapture capture;
  KeyValueStore store(DefIn(dir));
  ASSERT_TRUE(store.IsPersistent());
  EXPECT_EQ(capture.CountLevel(LogLevel::Error), 1);
  EXPECT_FALSE(store.HasKey("anything"));
  EXPECT_TRUE(store.SetInt("k", 1));
  EXPECT_EQ(store.GetInt("k"), 1);

  int kept = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    // rfind with position 0 is a starts-with test. Names with -wal or -shm are passed over, so
    // that only the main database file is counted and compared.
    if (name.rfind("prefs.sqlite.bad-", 0) != 0 || name.find("-wal") != std::string::npos ||
        name.find("-shm") != std::string::npos)
      continue;
    ++kept;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, bytes);
    // The first logged message has to contain the kept file's full path, so a user can find the
    // old data from the log.
    const std::string& message = capture.Entries().front().Message;
    EXPECT_NE(message.find(entry.path().string()), std::string::npos) << message;
  }
  EXPECT_EQ(kept, 1);
}

TEST(KeyValueStore, GarbageFileIsMovedAsideAndStoreStartsFresh) {
  TempFolder tmp;
  // These bytes lack the SQLite file header, so the file is not recognised as a database at all.
  ExpectFreshStartOver(tmp.Path(), std::string(4096, 'x'));
}

TEST(KeyValueStore, DamagedDatabaseIsMovedAsideAndStoreStartsFresh) {
  TempFolder tmp;
  std::string path;
  {
    KeyValueStore store(DefIn(tmp.Path()));
    // 500 values of 100 bytes make at least 50000 bytes, which leaves plenty of pages behind the
    // first one to damage.
    for (int i = 0; i < 500; ++i) store.SetString("key" + std::to_string(i), std::string(100, 'v'));
    path = store.FilePath();
  }  // closing checkpoints the WAL into the file
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  // The loop below starts at byte 4112 and writes every seventh byte, so a file past this size
  // takes at least 583 of them.
  ASSERT_GT(bytes.size(), 8192u);
  // Keep the header valid, wreck the pages behind it.
  for (size_t i = 4096 + 16; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(0xA5);
  ExpectFreshStartOver(tmp.Path(), bytes);
}

TEST(KeyValueStore, UnreadableFileIsMovedAsideAndStoreStartsFresh) {
  TempFolder tmp;
  std::string path;
  {
    KeyValueStore store(DefIn(tmp.Path()));
    store.SetInt("k", 1);
    path = store.FilePath();
  }
  if (::geteuid() != 0) {
    // Mode 0 stops the owner from opening the file but not from renaming it, which depends on the
    // folder's permissions.
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  } else {
    // Root reads any file; a folder in the file's place is unreadable to all.
    fs::remove(path);
    fs::create_directory(path);
  }
  LogCapture capture;
  KeyValueStore store(DefIn(tmp.Path()));
  EXPECT_TRUE(store.IsPersistent());
  EXPECT_EQ(capture.CountLevel(LogLevel::Error), 1);
  EXPECT_FALSE(store.HasKey("k"));
  EXPECT_TRUE(store.SetInt("k", 2));
  int kept = 0;
  for (const auto& entry : fs::directory_iterator(tmp.Path()))
    kept += entry.path().filename().string().rfind("prefs.sqlite.bad-", 0) == 0 ? 1 : 0;
  // At least one, not exactly one: this count does not pass over -wal and -shm names as
  // ExpectFreshStartOver does.
  EXPECT_GE(kept, 1);
}

TEST(KeyValueStore, FileLockedByAnotherProcessIsLeftAlone) {
  TempFolder tmp;
  std::string path;
  {
    KeyValueStore store(DefIn(tmp.Path()));
    store.SetInt("k", 1);
    path = store.FilePath();
  }
  // Another connection holds the file exclusively, as a second copy of the
  // game might.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  // On a WAL database BEGIN EXCLUSIVE alone still lets others read; the locking mode is what shuts
  // them out. The transaction makes the lock be taken now instead of at some later access.
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
            SQLITE_OK);
  {
    LogCapture capture;
    FKeyValueStoreDef def = DefIn(tmp.Path());
    // Keeps the wait for the held lock short, as it will not be released while this store is
    // opening.
    def.BusyTimeoutMs = 50;
    KeyValueStore store(def);
    // A lock is not damage: the store does without the file, and the checks below make sure it was
    // neither renamed nor emptied.
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_EQ(capture.CountLevel(LogLevel::Error), 1);
  }
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  // In exclusive locking mode COMMIT does not release the file lock; closing the connection does,
  // so this must come before the store is reopened.
  sqlite3_close(other);
  for (const auto& entry : fs::directory_iterator(tmp.Path()))
    EXPECT_EQ(entry.path().filename().string().find(".bad-"), std::string::npos) << entry.path();
  KeyValueStore store(DefIn(tmp.Path()));
  EXPECT_EQ(store.GetInt("k"), 1);
}

TEST(KeyValueStore, FolderThatCannotBeMadeFallsBackToMemory) {
  TempFolder tmp;
  const std::string blocker = tmp.Path() + "/file";
  // A regular file where a parent folder is needed makes creation fail even for root, which a
  // permission change would not.
  std::ofstream(blocker) << "not a folder";
  LogCapture capture;
  KeyValueStore store(DefIn(blocker + "/sub"));
  EXPECT_FALSE(store.IsPersistent());
  EXPECT_EQ(capture.CountLevel(LogLevel::Error), 1);
  EXPECT_TRUE(store.SetInt("k", 3));
  EXPECT_EQ(store.GetInt("k"), 3);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(KeyValueStore, WriteRefusedAfterOpenIsReportedAndKeepsTheOldValue) {
  TempFolder tmp;
  KeyValueStore store(DefIn(tmp.Path()));
  ASSERT_TRUE(store.IsPersistent());
  // These rows must exist before the triggers do their work: SQLite triggers fire per row, so
  // deleting from an empty table would succeed.
  ASSERT_TRUE(store.SetInt("k", 1));
  ASSERT_TRUE(store.SetString("s", "old"));
  // Another connection makes the table refuse every change, as a database
  // gone read-only under the game would.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(store.FilePath().c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  // Triggers belong to the database schema, so they also bind the store's connection that is
  // already open. ABORT undoes the statement that fired the trigger, leaving the old row in place.
  ASSERT_EQ(sqlite3_exec(other,
                         "CREATE TRIGGER refuse_insert BEFORE INSERT ON kv BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                         "CREATE TRIGGER refuse_update BEFORE UPDATE ON kv BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                         "CREATE TRIGGER refuse_delete BEFORE DELETE ON kv BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(other);

  struct {
    const char* Name;
    std::function<bool()> Write;
  } writes[] = {
      {"int over an int", [&] { return store.SetInt("k", 2); }},
      {"new key", [&] { return store.SetInt("new", 2); }},
      {"float over an int", [&] { return store.SetFloat("k", 2.5f); }},
      {"text", [&] { return store.SetString("s", "new"); }},
      {"delete", [&] { return store.DeleteKey("k"); }},
      {"delete all", [&] { return store.DeleteAll(); }},
  };
  for (const auto& w : writes) {
    // A new capture for each write ties the single expected error to that write, not to a running
    // total.
    LogCapture capture;
    EXPECT_FALSE(w.Write()) << w.Name;
    // ASSERT, because the next check reads the first entry and needs it to exist.
    ASSERT_EQ(capture.CountLevel(LogLevel::Error), 1) << w.Name;
    EXPECT_EQ(capture.Entries()[0].Message.rfind("Key-value store write failed for key ", 0), 0u)
        << capture.Entries()[0].Message;
  }
  EXPECT_EQ(store.GetInt("k"), 1);
  EXPECT_EQ(store.GetString("s"), "old");
  EXPECT_FALSE(store.HasKey("new"));
}

}  // namespace
}  // namespace engine
