// settings_store.h: the persistent store of the player's settings.
//
// 32-bit integers, floats and strings by string key, kept in memory and made
// durable by an explicit Save. Writes are visible to reads at once; only what
// a Save committed survives a restart.
//
//   vb::SettingsStore store;
//   std::string err;
//   store.Open(dataDir + "/settings.db", &err);  // creates missing folders
//   store.SetInt("sound", 1);
//   store.GetInt("sound", 1);                    // 1, before any save
//   store.Save();                                // one transaction
//
// A key holds one kind at a time; reading it as another kind gives the
// default (SetString("a", "x"); GetInt("a", 7) == 7). HasKey ignores kinds.
//
// Durability: SQLite in WAL mode with synchronous=NORMAL. A committed save is
// in the WAL before Save returns, so a killed process (SIGKILL, OOM killer,
// Android swiping the app away) keeps it, and reopening replays the WAL.
// Power loss may lose the last few saves but never corrupts the file.
//
// In the browser the store is a JSON file instead (settings_store_web.cpp),
// saved whole to a temp file and renamed over the last save, then written
// back to IndexedDB (persistent_data_web.h); a temp file left by a killed tab
// is dropped at open. A file it cannot write fails Open there, with no
// read-only fallback.
//
// A file that is not a usable store is logged as an error, moved aside to
// "<path>.corrupt" (or "<path>.corrupt-N", never overwriting an earlier one)
// and replaced by a fresh store, so the game still starts.
//
// A file that cannot be written (a read-only folder, a full disk) is read
// read-only instead, so the player's settings are used; one warning says
// that this session's changes cannot be saved, Save returns false while that
// holds, and each Save tries to open the file for writing again, storing
// everything changed so far once it can.
//
// Never opened (or after OpenInMemory / Close) the store lives in memory only
// and Save succeeds without writing anything. Calls are thread-safe.
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace vb {

class SettingsStore {
 public:
  SettingsStore() = default;
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Replaces whatever the store held (unsaved writes included) with the
  // contents of the file at `path`, creating it and its folders if needed.
  // False when no file could be used; the store is then empty and in memory.
  // `error` receives a description whenever something went wrong, including
  // a corrupt file that was moved aside (Open then still returns true).
  bool Open(const std::string& path, std::string* error = nullptr);
  // An empty store that is never written to disk.
  void OpenInMemory();
  // Drops the file and every value; unsaved writes are lost.
  void Close();

  bool IsFileBacked() const;
  // The file path, empty in memory mode.
  std::string Path() const;

  int GetInt(const std::string& key, int def = 0) const;
  void SetInt(const std::string& key, int value);
  float GetFloat(const std::string& key, float def = 0) const;
  void SetFloat(const std::string& key, float value);
  std::string GetString(const std::string& key, const std::string& def = "") const;
  void SetString(const std::string& key, const std::string& value);

  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Commits every change since the last save in one transaction. False (and
  // an error logged) when the commit failed; the changes stay pending and the
  // next Save tries again.
  bool Save();

 private:
  using Value = std::variant<int, float, std::string>;

  void Set(const std::string& key, Value value);
  bool OpenFile(const std::string& path, std::string* why, bool* corrupt);
  bool OpenReadOnly(const std::string& path);
  bool ReopenWritable();
  bool Load(std::string* why, bool* corrupt);
  bool Commit(std::string* why);
  void CloseFile();
  void CloseLocked();

  mutable std::mutex mutex_;
  std::unordered_map<std::string, Value> values_;
  // Keys changed since the last save; a dirty key missing from values_ was deleted.
  std::unordered_set<std::string> dirty_;
  bool wipe_ = false;  // DeleteAll pending: clear the table first

  std::string path_;
  bool readOnly_ = false;  // read from path_, which could not be written; saves try again
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
};

}  // namespace vb
