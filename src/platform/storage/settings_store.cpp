#include "platform/storage/settings_store.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/engine/log.h"

namespace vb {
namespace {

namespace fs = std::filesystem;

// Stored in the kind column; never renumber, files on devices hold them.
enum Kind : int { kKindInt = 1, kKindFloat = 2, kKindString = 3 };

// Companion files SQLite keeps next to the database. They belong to the
// database they sit beside, so they move with it: a stale WAL left next to a
// fresh file would be replayed into it.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// Extended codes carry the primary code in the low byte: SQLITE_CORRUPT_VTAB, 267, masks to 11,
// which is SQLITE_CORRUPT.
bool IsCorruption(int rc) {
  rc &= 0xff;
  return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

std::string Describe(sqlite3* db, int rc) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return text + " (code " + std::to_string(rc) + ")";
}

// Runs one statement that takes no parameters; the first column of its first
// row, if any, goes to `first`.
int Exec(sqlite3* db, const char* sql, std::string* first = nullptr) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  bool got = false;
  // Steps through all rows even when only the first is wanted, since success is known only at
  // SQLITE_DONE. With no row, first keeps its value.
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (first && !got) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      *first = text ? reinterpret_cast<const char*>(text) : "";
      got = true;
    }
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A file path as the path of a "file:" URI: every byte but the plain ones escaped.
std::string UriPath(const std::string& path) {
  std::string out;
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// Moves a bad store and its companions to the first free "<path>.corrupt[-N]".
bool MoveAside(const std::string& path, std::string* aside, std::string* why) {
  std::string target = path + ".corrupt";
  // With ".corrupt" and ".corrupt-1" taken, the loop stops at ".corrupt-2"; once ".corrupt-9999"
  // is taken too, it gives up.
  for (int n = 1; Exists(target); ++n) {
    if (n > 9999) {
      *why = "too many earlier corrupt stores";
      return false;
    }
    target = path + ".corrupt-" + std::to_string(n);
  }
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) {
    *why = "cannot rename it to \"" + target + "\": " + ec.message();
    return false;
  }
  for (const char* suffix : kCompanions) {
    const std::string from = path + suffix;
    if (!Exists(from)) continue;
    fs::rename(from, target + suffix, ec);
    // A companion that cannot be renamed is deleted instead. A successful remove clears ec, so the
    // return below needs both to fail.
    if (ec) fs::remove(from, ec);
    if (ec) {
      *why = "cannot move \"" + from + "\" away: " + ec.message();
      return false;
    }
  }
  *aside = target;
  return true;
}

}  // namespace

SettingsStore::~SettingsStore() { CloseFile(); }

bool SettingsStore::Open(const std::string& path, std::string* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  CloseLocked();
  auto fail = [&](const std::string& text) {
    Debug::LogError(text);
    if (error) *error = text;
    return false;
  };
  if (path.empty()) return fail("Settings store: empty path; settings will not be saved");

  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) {
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec)
      return fail("Settings store: cannot create folder \"" + parent.string() + "\": " +
                  ec.message() + "; settings will not be saved");
  }

  std::string why;
  bool corrupt = false;
  if (OpenFile(path, &why, &corrupt)) return true;
  // A folder that cannot be written (read-only, or a full disk where the WAL's
  // shared memory cannot be sized) still holds the player's settings: read
  // them, and let the saves try again.
  if (!corrupt && Exists(path) && OpenReadOnly(path)) {
    const std::string text = "Settings store: \"" + path + "\" cannot be written (" + why +
                             "); the stored settings are used, but this session's changes cannot be saved";
    Debug::LogWarning(text);
    if (error) *error = text;
    return true;
  }
  if (!corrupt)
    return fail("Settings store: cannot open \"" + path + "\": " + why +
                "; settings will not be saved");

  std::string aside, move_why;
  if (!MoveAside(path, &aside, &move_why))
    return fail("Settings store \"" + path + "\" is unreadable (" + why +
                ") and could not be moved aside: " + move_why + "; settings will not be saved");
  const std::string text = "Settings store \"" + path + "\" is unreadable (" + why +
                           "); moved it to \"" + aside + "\" and started a fresh store";
  Debug::LogError(text);
  if (error) *error = text;

  std::string why2;
  bool corrupt2 = false;
  if (OpenFile(path, &why2, &corrupt2)) return true;
  return fail("Settings store: cannot create a fresh store at \"" + path + "\": " + why2 +
              "; settings will not be saved");
}

bool SettingsStore::OpenFile(const std::string& path, std::string* why, bool* corrupt) {
  auto fail = [&](const std::string& text, bool bad) {
    *why = text;
    *corrupt = bad;
    // Keep a bad file and its WAL exactly as found for the move aside: no
    // checkpoint and no WAL cleanup on close.
    if (bad && db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    CloseFile();
    values_.clear();
    return false;
  };
  auto bail = [&](int rc) { return fail(Describe(db_, rc), IsCorruption(rc)); };

  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                           nullptr);
  if (rc != SQLITE_OK) return bail(rc);
  sqlite3_extended_result_codes(db_, 1);
  // Another connection may be mid-commit; wait for it rather than fail.
  sqlite3_busy_timeout(db_, 2000);

  // Everything is checked before anything is written, so a file we refuse
  // is moved aside unchanged. The file is small: a full structural check on
  // every start is cheap and catches damage a plain read would hit later.
  std::string check;
  if ((rc = Exec(db_, "PRAGMA quick_check", &check)) != SQLITE_OK) return bail(rc);
  if (check != "ok") return fail("integrity check failed: " + check, true);
  // A write-protected file opens for reading only; its first save would fail.
  if (sqlite3_db_readonly(db_, "main") == 1) return fail("the file is write-protected", false);
  std::string tables;
  rc = Exec(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'settings'",
            &tables);
  if (rc != SQLITE_OK) return bail(rc);
  const bool has_table = tables != "0";
  if (has_table && !Load(why, corrupt)) return fail(*why, *corrupt);

  // WAL + NORMAL: a commit is written to the WAL before Save returns, which is
  // all a process kill needs; the fsync happens at checkpoints. Where WAL is
  // not available, fall back to the rollback journal with full syncs.
  std::string mode;
  if ((rc = Exec(db_, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return bail(rc);
  const char* sync = mode == "wal" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL";
  if ((rc = Exec(db_, sync)) != SQLITE_OK) return bail(rc);
  if (!has_table) {
    rc = Exec(db_,
              "CREATE TABLE settings ("
              "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
              "ivalue INTEGER, fvalue REAL, svalue TEXT)");
    if (rc != SQLITE_OK) return bail(rc);
  }

  rc = sqlite3_prepare_v3(db_,
                          "INSERT OR REPLACE INTO settings (key, kind, ivalue, fvalue, svalue) "
                          "VALUES (?1, ?2, ?3, ?4, ?5)",
                          -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
  if (rc != SQLITE_OK) return bail(rc);
  rc = sqlite3_prepare_v3(db_, "DELETE FROM settings WHERE key = ?1", -1,
                          SQLITE_PREPARE_PERSISTENT, &delete_, nullptr);
  if (rc != SQLITE_OK) return bail(rc);

  path_ = path;
  return true;
}

bool SettingsStore::OpenReadOnly(const std::string& path) {
  // First as a reader of the WAL, which works where its -shm and -wal files are
  // there to read; then as an immutable file, which needs neither (a store
  // closed cleanly has its WAL folded in; a WAL left by a kill is not read).
  const std::string uri = "file:" + UriPath(path);
  for (const std::string& name : {uri + "?mode=ro", uri + "?immutable=1"}) {
    values_.clear();
    int rc = sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_extended_result_codes(db_, 1);
      sqlite3_busy_timeout(db_, 2000);
      std::string tables, why;
      bool corrupt = false;
      rc = Exec(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'settings'", &tables);
      if (rc == SQLITE_OK && (tables == "0" || Load(&why, &corrupt))) {
        // The values are in memory; the file is opened again by the save that can write it.
        CloseFile();
        path_ = path;
        readOnly_ = true;
        return true;
      }
    }
    CloseFile();
  }
  values_.clear();
  return false;
}

bool SettingsStore::ReopenWritable() {
  const std::string path = path_;
  auto session = std::move(values_);
  std::string why;
  bool corrupt = false;
  const bool ok = OpenFile(path, &why, &corrupt);
  // The session's values are the truth; the file only gave their start.
  values_ = std::move(session);
  if (!ok) {
    path_ = path;
    return false;
  }
  readOnly_ = false;
  Debug::Log("Settings store: \"" + path + "\" can be written again; this session's changes are saved");
  return true;
}

// Fills values_ directly, without marking keys dirty, as they already match the file. A failure
// part way leaves some entries in place for OpenFile to clear.
bool SettingsStore::Load(std::string* why, bool* corrupt) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, ivalue, fvalue, svalue FROM settings", -1,
                              &stmt, nullptr);
  if (rc != SQLITE_OK) {
    // A "settings" table of another shape: this is not one of our stores.
    *why = Describe(db_, rc);
    *corrupt = IsCorruption(rc) || (rc & 0xff) == SQLITE_ERROR;
    return false;
  }
  int skipped = 0;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const char* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    // The length comes from SQLite rather than a terminator, so keys with embedded zero bytes
    // survive. It is asked for after the text, because fetching the text may convert the value and
    // change its size.
    const std::string k(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    switch (sqlite3_column_int(stmt, 1)) {
      case kKindInt:
        // Keeps the low 32 bits: a stored 4294967301 loads as 5.
        values_[k] = static_cast<int>(static_cast<std::int32_t>(sqlite3_column_int64(stmt, 2)));
        break;
      case kKindFloat:
        // SQLite keeps NaN as NULL.
        values_[k] = sqlite3_column_type(stmt, 3) == SQLITE_NULL
                         ? std::numeric_limits<float>::quiet_NaN()
                         : static_cast<float>(sqlite3_column_double(stmt, 3));
        break;
      case kKindString: {
        const char* s = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 4));
        values_[k] = std::string(s ? s : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 4)));
        break;
      }
      default:
        // The row is left in the file, yet HasKey does not see it; setting that key and saving
        // replaces it.
        ++skipped;
    }
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) {
    *why = Describe(db_, rc);
    *corrupt = IsCorruption(rc);
    return false;
  }
  if (skipped > 0)
    Debug::LogWarning("Settings store: ignored " + std::to_string(skipped) +
                      " entries of an unknown kind");
  return true;
}

void SettingsStore::CloseFile() {
  if (upsert_) sqlite3_finalize(upsert_);
  if (delete_) sqlite3_finalize(delete_);
  upsert_ = delete_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  path_.clear();
}

bool SettingsStore::IsFileBacked() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return db_ != nullptr || readOnly_;
}

bool SettingsStore::Save() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!db_ && !readOnly_) {
    dirty_.clear();
    wipe_ = false;
    return true;
  }
  if (dirty_.empty() && !wipe_) return true;
  // Opened read-only: each save tries to write again; the changes wait in memory meanwhile (the open said so once).
  if (readOnly_ && !ReopenWritable()) return false;
  std::string why;
  if (!Commit(&why)) {
    Debug::LogError("Settings store: saving \"" + path_ + "\" failed: " + why);
    return false;
  }
  dirty_.clear();
  wipe_ = false;
  return true;
}

bool SettingsStore::Commit(std::string* why) {
  // Takes the write lock at once, so a competing writer shows here, after the busy timeout,
  // instead of midway through the changes.
  int rc = Exec(db_, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) {
    *why = Describe(db_, rc);
    return false;
  }
  auto run = [&](sqlite3_stmt* stmt) {
    int r = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    // Unbound parameters are NULL. Without clearing, an int saved after a string would carry the
    // old text in svalue, and the static pointers bound below would linger.
    sqlite3_clear_bindings(stmt);
    return r == SQLITE_DONE ? SQLITE_OK : r;
  };
  // Runs before the loop so that keys set after DeleteAll survive: DeleteAll, then SetInt("a", 1),
  // empties the table and inserts one row.
  if (wipe_) rc = Exec(db_, "DELETE FROM settings");
  for (auto d = dirty_.begin(); rc == SQLITE_OK && d != dirty_.end(); ++d) {
    const std::string& key = *d;
    auto it = values_.find(key);
    if (it == values_.end()) {
      if (wipe_) continue;  // already gone with the rest
      sqlite3_bind_text64(delete_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
      rc = run(delete_);
      continue;
    }
    sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (const int* i = std::get_if<int>(&it->second)) {
      sqlite3_bind_int(upsert_, 2, kKindInt);
      sqlite3_bind_int(upsert_, 3, *i);
    } else if (const float* f = std::get_if<float>(&it->second)) {
      sqlite3_bind_int(upsert_, 2, kKindFloat);
      sqlite3_bind_double(upsert_, 4, static_cast<double>(*f));
    } else {
      const std::string& s = std::get<std::string>(it->second);
      sqlite3_bind_int(upsert_, 2, kKindString);
      sqlite3_bind_text64(upsert_, 5, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    rc = run(upsert_);
  }
  if (rc == SQLITE_OK) rc = Exec(db_, "COMMIT");
  if (rc != SQLITE_OK) {
    *why = Describe(db_, rc);
    // Some errors, such as a full disk, can make SQLite roll back by itself; autocommit is then on
    // again and a ROLLBACK would fail. The message is taken first because this call would replace
    // it.
    if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
    return false;
  }
  return true;
}

}  // namespace vb
