#include "platform/storage/settings_store.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "full_disk.h"
#include "platform/engine/log.h"
#include "platform/storage/player_prefs.h"

namespace vb {
namespace {

namespace fs = std::filesystem;

// Gives each test a new folder, so file names used by two tests, such as s.db, do not meet.
class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "vb-settings-XXXXXX").string();
    // mkdtemp writes the real name over the six X's, so it needs the string's own writable buffer.
    // If it fails, the fatal assertion keeps the test body from running.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    // The overload with an error code does not throw, so a failed clean-up cannot end the test
    // run.
    fs::remove_all(dir_, ec);
  }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  static void WriteFile(const std::string& path, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes are written out
    // before the caller opens the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  static std::string ReadFile(const std::string& path) {
    // A file that cannot be opened reads as an empty string, so comparing with known non-empty
    // bytes also proves that the file exists.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path dir_;
};

// Level and text have to match on the same line; a warning that names the path does not count.
bool HasErrorMentioning(const LogCapture& cap, const std::string& part) {
  for (const auto& line : cap.Lines())
    if (line.level == LogLevel::Error && line.text.find(part) != std::string::npos) return true;
  return false;
}

// What each kind of write reads back as, in memory and after a save and reopen.
TEST_F(SettingsStoreTest, KindsAndDefaults) {
  struct Case {
    const char* name;
    std::function<void(SettingsStore&)> write;
    bool has;
    int as_int;  // reads use defaults 7, 2.5f and "def"
    float as_float;
    std::string as_string;
  };
  // A key holds one kind at a time and the last write decides it: after "x" and then 3, the int
  // reads 3 and the string falls back to "def". Nothing is converted, so GetInt on a float gives
  // the caller's default although HasKey is true.
  const std::vector<Case> cases = {
      {"absent", [](SettingsStore&) {}, false, 7, 2.5f, "def"},
      {"int", [](SettingsStore& s) { s.SetInt("k", -42); }, true, -42, 2.5f, "def"},
      {"int extremes", [](SettingsStore& s) { s.SetInt("k", INT32_MIN); }, true, INT32_MIN, 2.5f,
       "def"},
      {"zero int is not absent", [](SettingsStore& s) { s.SetInt("k", 0); }, true, 0, 2.5f, "def"},
      {"float", [](SettingsStore& s) { s.SetFloat("k", 0.1f); }, true, 7, 0.1f, "def"},
      {"string", [](SettingsStore& s) { s.SetString("k", "x"); }, true, 7, 2.5f, "x"},
      {"empty string", [](SettingsStore& s) { s.SetString("k", ""); }, true, 7, 2.5f, ""},
      {"string then int", [](SettingsStore& s) { s.SetString("k", "x"); s.SetInt("k", 3); }, true,
       3, 2.5f, "def"},
      {"int then float", [](SettingsStore& s) { s.SetInt("k", 3); s.SetFloat("k", 9.5f); }, true,
       7, 9.5f, "def"},
      {"deleted", [](SettingsStore& s) { s.SetInt("k", 3); s.DeleteKey("k"); }, false, 7, 2.5f,
       "def"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new file for each case, because they all use the key "k".
    const std::string path = PathOf("kinds" + std::to_string(n++) + ".db");
    SettingsStore s;
    ASSERT_TRUE(s.Open(path));
    c.write(s);
    // The first pass reads unsaved values, then saves and reopens at its end, so the second pass
    // reads what came from the file. The second Save has nothing new to write and must succeed as
    // well.
    for (const char* phase : {"before save", "after reopen"}) {
      SCOPED_TRACE(phase);
      EXPECT_EQ(s.HasKey("k"), c.has);
      EXPECT_EQ(s.GetInt("k", 7), c.as_int);
      // The comparison is exact: 0.1f has to come back from the file as the very same float.
      EXPECT_EQ(s.GetFloat("k", 2.5f), c.as_float);
      EXPECT_EQ(s.GetString("k", "def"), c.as_string);
      ASSERT_TRUE(s.Save());
      s.Close();
      ASSERT_TRUE(s.Open(path));
    }
  }
}

TEST_F(SettingsStoreTest, OnlySavedWritesSurviveReopen) {
  const std::string path = PathOf("s.db");
  SettingsStore s;
  ASSERT_TRUE(s.Open(path));
  EXPECT_TRUE(s.IsFileBacked());
  s.SetInt("a", 1);
  s.SetString("name", "first");
  ASSERT_TRUE(s.Save());
  // An overwrite, a new key and a deletion, none of them saved: Close has to forget all three, and
  // the reopened store shows 1, no b, and "first".
  s.SetInt("a", 2);
  s.SetInt("b", 3);
  s.DeleteKey("name");
  EXPECT_EQ(s.GetInt("a"), 2);  // visible before any save
  EXPECT_EQ(s.GetInt("b"), 3);
  EXPECT_FALSE(s.HasKey("name"));
  s.Close();
  EXPECT_FALSE(s.HasKey("a"));  // closing drops everything

  ASSERT_TRUE(s.Open(path));
  EXPECT_EQ(s.GetInt("a"), 1);
  EXPECT_FALSE(s.HasKey("b"));
  EXPECT_EQ(s.GetString("name"), "first");

  // A second store on the same file sees only what was saved.
  s.SetInt("b", 3);
  // s stays open while the other store opens, so an open store must not lock others out of its
  // file.
  ASSERT_TRUE(s.Save());
  SettingsStore other;
  ASSERT_TRUE(other.Open(path));
  EXPECT_EQ(other.GetInt("b"), 3);
}

TEST_F(SettingsStoreTest, DeleteKeyAndDeleteAllPersistOnSave) {
  const std::string path = PathOf("d.db");
  SettingsStore s;
  ASSERT_TRUE(s.Open(path));
  for (const char* k : {"a", "b", "c"}) s.SetInt(k, 1);
  ASSERT_TRUE(s.Save());

  s.DeleteKey("a");
  // Deleting a key that does not exist is allowed and must not make the next Save fail.
  s.DeleteKey("never-there");
  ASSERT_TRUE(s.Save());
  s.Close();
  ASSERT_TRUE(s.Open(path));
  EXPECT_FALSE(s.HasKey("a"));
  EXPECT_TRUE(s.HasKey("b"));

  s.DeleteAll();
  s.SetInt("b", 5);  // written after the wipe, so it stays
  s.SetInt("d", 4);
  // The file still holds c at this point; the wipe has to hide saved keys before it is saved
  // itself.
  EXPECT_FALSE(s.HasKey("c"));
  ASSERT_TRUE(s.Save());
  s.Close();
  ASSERT_TRUE(s.Open(path));
  EXPECT_FALSE(s.HasKey("c"));
  EXPECT_EQ(s.GetInt("b"), 5);
  EXPECT_EQ(s.GetInt("d"), 4);

  s.DeleteAll();  // unsaved: nothing is lost
  s.Close();
  ASSERT_TRUE(s.Open(path));
  EXPECT_EQ(s.GetInt("d"), 4);
}

TEST_F(SettingsStoreTest, OddKeysAndValuesRoundTrip) {
  // The string with the NUL is built with its length, 10, since a plain literal would end after
  // "nul". Each text serves once as a key and once as a value, paired from opposite ends: "it's"
  // holds the 20000 k's and the long key holds "it's". The empty string is therefore tried as a
  // key too.
  const std::vector<std::string> texts = {
      "it's",
      "\"quoted\"",
      "'); DROP TABLE settings; --",
      "",
      "ключ 🎮",
      "tab\tnew\nline",
      std::string("nul\0inside", 10),
      "%s %d ?1 :name @x $y",
      std::string(20000, 'k'),
  };
  const std::string path = PathOf("odd.db");
  SettingsStore s;
  ASSERT_TRUE(s.Open(path));
  for (size_t i = 0; i < texts.size(); ++i) {
    s.SetString(texts[i], texts[texts.size() - 1 - i]);
    // The prefix gives the ints keys of their own. Under the same key the int would replace the
    // string just written.
    s.SetInt("n" + texts[i], static_cast<int>(i));
  }
  ASSERT_TRUE(s.Save());
  s.Close();
  ASSERT_TRUE(s.Open(path));
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s.GetString(texts[i], "missing"), texts[texts.size() - 1 - i]);
    EXPECT_EQ(s.GetInt("n" + texts[i], -1), static_cast<int>(i));
  }
  EXPECT_FALSE(s.HasKey("nul"));  // the key is not cut at the NUL
}

TEST_F(SettingsStoreTest, CreatesMissingFolders) {
  const std::string path = PathOf("a/b/c/settings.db");
  SettingsStore s;
  std::string err;
  // None of the three folders exists yet; Open has to make them all.
  ASSERT_TRUE(s.Open(path, &err)) << err;
  s.SetInt("x", 1);
  ASSERT_TRUE(s.Save());
  EXPECT_TRUE(fs::exists(path));
}

TEST_F(SettingsStoreTest, UnusablePathFallsBackToMemory) {
  LogCapture cap;
  SettingsStore s;
  std::string err;
  EXPECT_FALSE(s.Open(dir_.string(), &err));  // a folder, not a file
  EXPECT_FALSE(err.empty());
  EXPECT_TRUE(HasErrorMentioning(cap, dir_.string()));
  EXPECT_FALSE(s.IsFileBacked());
  s.SetInt("x", 4);
  EXPECT_EQ(s.GetInt("x"), 4);
  // With no file behind it Save still reports success, so callers can go on as usual after a
  // failed Open.
  EXPECT_TRUE(s.Save());
  EXPECT_TRUE(fs::is_directory(dir_));  // nothing was moved aside
}

// Bad files of several kinds are moved aside, untouched, and a fresh store takes their place.
TEST_F(SettingsStoreTest, UnreadableFileIsMovedAsideAndReplaced) {
  // The 400 values of 100 bytes make a file well over 8192 bytes. Everything from byte 4096 on is
  // overwritten, while the start, with SQLite's header, stays as it was, so the file still looks
  // like a database at first. The assertions return without a value, so these helpers return void.
  auto damage_pages = [](const std::string& path) {
    SettingsStore s;
    ASSERT_TRUE(s.Open(path));
    for (int i = 0; i < 400; ++i) s.SetString("key" + std::to_string(i), std::string(100, 'v'));
    ASSERT_TRUE(s.Save());
    s.Close();
    std::string bytes = ReadFile(path);
    ASSERT_GT(bytes.size(), 8192u);
    for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    WriteFile(path, bytes);
  };
  // A sound SQLite file whose settings table has other columns. Opening the database succeeds, so
  // the store has to notice that the table is not its own.
  auto foreign_database = [](const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE settings (a, b)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  };
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
  };
  const std::vector<Case> cases = {
      {"garbage bytes", [](const std::string& p) { WriteFile(p, "this is not a database\x01\x02"); }},
      {"long garbage", [](const std::string& p) { WriteFile(p, std::string(10000, '\xAB')); }},
      {"damaged pages", damage_pages},
      {"another program's table", foreign_database},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = PathOf("bad" + std::to_string(n++) + ".db");
    c.make(path);
    // Read before Open, which moves the file to another name.
    const std::string original = ReadFile(path);

    LogCapture cap;
    SettingsStore s;
    std::string err;
    // Open succeeds here and still fills err, to say where the old file went. A non-empty err
    // alone does not mean failure.
    ASSERT_TRUE(s.Open(path, &err));
    EXPECT_TRUE(s.IsFileBacked());
    EXPECT_NE(err.find(path + ".corrupt"), std::string::npos) << err;
    EXPECT_TRUE(HasErrorMentioning(cap, path + ".corrupt")) << err;
    EXPECT_EQ(ReadFile(path + ".corrupt"), original);
    // key1 was in the file with damaged pages; nothing is carried over into the fresh store.
    EXPECT_FALSE(s.HasKey("key1"));

    s.SetInt("fresh", 1);
    ASSERT_TRUE(s.Save());
    s.Close();
    ASSERT_TRUE(s.Open(path, &err));
    EXPECT_EQ(s.GetInt("fresh"), 1);
  }
}

TEST_F(SettingsStoreTest, EarlierCorruptCopiesAreNeverOverwritten) {
  const std::string path = PathOf("s.db");
  for (int round = 0; round < 3; ++round) {
    WriteFile(path, "garbage " + std::to_string(round));
    // SQLite looks for a write-ahead log under this name. Left behind, it would lie beside the
    // fresh database as if it belonged to it.
    WriteFile(path + "-wal", "stale wal " + std::to_string(round));
    // Declared inside the loop so that it is gone before the next round writes garbage over the
    // file.
    SettingsStore s;
    ASSERT_TRUE(s.Open(path));
    s.SetInt("x", round);
    ASSERT_TRUE(s.Save());
  }
  // The first copy gets the plain suffix and later ones count up from 1, so round 0 is in .corrupt
  // and round 2 in .corrupt-2.
  EXPECT_EQ(ReadFile(path + ".corrupt"), "garbage 0");
  EXPECT_EQ(ReadFile(path + ".corrupt-1"), "garbage 1");
  EXPECT_EQ(ReadFile(path + ".corrupt-2"), "garbage 2");
  EXPECT_EQ(ReadFile(path + ".corrupt-2-wal"), "stale wal 2");  // the WAL goes with its file
  SettingsStore s;
  ASSERT_TRUE(s.Open(path));
  EXPECT_EQ(s.GetInt("x", -1), 2);  // the last fresh store is the one in place
}

// A folder or file this thread cannot write for the scope. Root is not held
// back by permissions, so as root the thread also drops, for the scope, the
// capabilities that override them (credentials are per thread on Linux).
class ReadOnly {
 public:
  explicit ReadOnly(const fs::path& path) : path_(path), dir_(fs::is_directory(path)) {
    ::chmod(path_.c_str(), dir_ ? 0555 : 0444);
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    if (syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
    lowered_ = syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~ReadOnly() {
    if (lowered_) syscall(SYS_capset, &header_, saved_);
    ::chmod(path_.c_str(), dir_ ? 0755 : 0644);
  }
  ReadOnly(const ReadOnly&) = delete;
  ReadOnly& operator=(const ReadOnly&) = delete;
  // True when the file cannot be opened for writing, or no file can be made in the folder.
  bool holds() const {
    const std::string probe = dir_ ? (path_ / "probe").string() : path_.string();
    const int fd = ::open(probe.c_str(), O_WRONLY | (dir_ ? O_CREAT : 0), 0644);
    if (fd < 0) return true;
    ::close(fd);
    if (dir_) ::unlink(probe.c_str());
    return false;
  }

 private:
  fs::path path_;
  bool dir_;
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool lowered_ = false;
};

// A returning player on a store that cannot be written (a read-only folder
// or file, or a full disk where SQLite cannot size the WAL's shared-memory
// file; the full disk is the process's file size limit, full_disk.h): the
// stored settings are read all the same, one warning says this session's
// changes cannot be saved, and the saves go on trying until one gets through.
TEST_F(SettingsStoreTest, AReadOnlyOrFullFolderStillGivesTheStoredSettings) {
  for (const std::string kind : {"read-only folder", "read-only file", "full"}) {
    SCOPED_TRACE(kind);
    const fs::path folder = dir_ / kind;
    const std::string path = (folder / "settings.db").string();
    {
      SettingsStore s;
      ASSERT_TRUE(s.Open(path));
      s.SetInt("firstTimeCheck", 3);
      s.SetString("playerName", "Ada");
      ASSERT_TRUE(s.Save());
    }
    ASSERT_FALSE(fs::exists(path + "-shm")) << "closed cleanly";
    LogCapture cap;
    SettingsStore s;
    {
      std::unique_ptr<ReadOnly> readOnly;
      std::unique_ptr<FullDisk> full;
      if (kind == "full") {
        full = std::make_unique<FullDisk>(fs::file_size(path));
      } else {
        readOnly = std::make_unique<ReadOnly>(kind == "read-only file" ? fs::path(path) : folder);
        ASSERT_TRUE(readOnly->holds());
      }
      std::string err;
      EXPECT_TRUE(s.Open(path, &err)) << err;
      EXPECT_EQ(s.GetInt("firstTimeCheck"), 3);
      EXPECT_EQ(s.GetString("playerName"), "Ada");
      EXPECT_TRUE(s.IsFileBacked());
      s.SetInt("sound", 0);
      EXPECT_FALSE(s.Save());
      s.SetInt("music", 0);
      EXPECT_FALSE(s.Save());
      int warnings = 0;
      for (const auto& line : cap.Lines()) {
        EXPECT_NE(line.level, LogLevel::Error) << line.text;
        warnings += line.level == LogLevel::Warning &&
                    line.text.find("this session's changes cannot be saved") != std::string::npos;
      }
      EXPECT_EQ(warnings, 1);
    }
    // Writable again: the next save stores everything the session changed.
    s.SetString("playerName", "Bo");
    EXPECT_TRUE(s.Save());
    s.Close();
    SettingsStore again;
    ASSERT_TRUE(again.Open(path));
    EXPECT_EQ(again.GetInt("firstTimeCheck"), 3);
    EXPECT_EQ(again.GetString("playerName"), "Bo");
    EXPECT_EQ(again.GetInt("sound", 1), 0);
    EXPECT_EQ(again.GetInt("music", 1), 0);
  }
}

TEST_F(SettingsStoreTest, InMemoryStoreNeedsNoFile) {
  SettingsStore s;
  EXPECT_FALSE(s.IsFileBacked());
  // A store takes writes without any Open call before them.
  s.SetFloat("f", 1.25f);
  EXPECT_TRUE(s.Save());
  EXPECT_EQ(s.GetFloat("f"), 1.25f);
  // Starts an empty store, so the value set above is gone although Save returned true.
  s.OpenInMemory();
  EXPECT_FALSE(s.HasKey("f"));
  EXPECT_TRUE(fs::is_empty(dir_));
}

// --- Killed writer -------------------------------------------------------

std::string TextFor(int i) {
  // Lengths vary so that commits touch different numbers of pages, with an
  // overflow chain now and then.
  const size_t pad = i % 25 == 0 ? 6000 : static_cast<size_t>(i % 300);
  // The number is part of the text, so a text left over from another save cannot pass for this
  // one. For 50 it is "text-50" and 6000 times 'y', as 50 % 26 is 24.
  return "text-" + std::to_string(i) + std::string(pad, static_cast<char>('a' + i % 26));
}

// Runs in the forked child only: no gtest, no return.
[[noreturn]] void RunWriter(const std::string& path, int ack_fd) {
  // Each step that can fail has its own exit code, which the parent prints if the writer stops by
  // itself. _exit skips the destructors and exit handlers that the child copied from the test
  // process.
  SettingsStore store;
  if (!store.Open(path)) _exit(3);
  // Goes on after the last committed number; in a new file the default -1 makes the first one 0.
  const int first = store.GetInt("counter", -1) + 1;
  for (int i = first; i < first + 1000000; ++i) {
    // These three writes go into one Save, and the parent checks that they come back from the same
    // one.
    store.SetInt("counter", i);
    store.SetString("text", TextFor(i));
    store.SetInt("slot" + std::to_string(i % 16), i);
    if (!store.Save()) _exit(4);
    // Sent only after Save has returned, so every number the parent reads stands for a finished
    // save. An int is far smaller than PIPE_BUF, so it goes into the pipe in one piece.
    if (write(ack_fd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(5);
  }
  _exit(0);
}

// Reads one acknowledgement; false at end of stream.
bool ReadAck(int fd, int* value) {
  size_t got = 0;
  char* p = reinterpret_cast<char*>(value);
  // A read may bring fewer bytes than asked for, so the loop gathers them until the int is
  // complete. An interrupted read is tried again; end of stream or another error ends it.
  while (got < sizeof *value) {
    ssize_t r = read(fd, p + got, sizeof *value - got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    got += static_cast<size_t>(r);
  }
  return true;
}

TEST_F(SettingsStoreTest, KilledWriterKeepsEverySavedValue) {
  // With a new file every 12 rounds this makes four files, each of which goes through twelve
  // kills.
  constexpr int kRounds = 48;
  std::string path;
  int previous = -1;  // counter found after the previous round
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    if (round % 12 == 0) {  // now and then a brand-new file, so kills hit its creation too
      path = PathOf("kill" + std::to_string(round) + "/settings.db");
      previous = -1;
    }
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      RunWriter(path, fds[1]);
    }
    // The parent has to drop its own copy of the write end. Otherwise the pipe would never reach
    // its end after the child dies, and the loop that drains it would hang.
    close(fds[1]);

    // Every fourth round kills at once, maybe before the child even opened the
    // store; the others after a varying number of acknowledged saves.
    const int wait_for = round % 4 == 0 ? 0 : 1 + (round * 7) % 23;
    // Starts from the counter of the round before, so a round without any acknowledgement still
    // requires that the older saves survived.
    int last_ack = previous;
    bool child_alive = true;
    // Round 5, for example, waits for 1 + 35 % 23 = 13 saves. The loop stops early if the stream
    // ends, which means that the writer quit.
    for (int k = 0; k < wait_for && child_alive; ++k) child_alive = ReadAck(fds[0], &last_ack);
    // SIGKILL cannot be caught, so the child gets no chance to close its store.
    kill(pid, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, so it cannot touch the file while the checks below
    // read it.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(child_alive && WIFSIGNALED(status))
        << "writer stopped by itself, exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    // Saves acknowledged after we stopped listening count too.
    int ack = 0;
    while (ReadAck(fds[0], &ack)) last_ack = ack;
    close(fds[0]);

    LogCapture cap;
    SettingsStore s;
    std::string err;
    ASSERT_TRUE(s.Open(path, &err)) << err;
    // A kill is an ordinary case for the store: reopening must not log anything at all.
    ASSERT_TRUE(cap.Lines().empty()) << cap.Lines()[0].text;
    const int counter = s.GetInt("counter", -1);
    // At most one save can have committed without its acknowledgement.
    EXPECT_GE(counter, last_ack);
    // If 40 was the last number read, the child may have died between saving 41 and sending it. 42
    // cannot be there, because 41 is sent before 42 is saved.
    EXPECT_LE(counter, last_ack + 1);
    if (counter >= 0) {
      // The counter, the text and the slot must come from one save: with 41 the text is
      // TextFor(41) and slot9 holds 41, since 41 % 16 is 9.
      EXPECT_EQ(s.GetString("text"), TextFor(counter));
      EXPECT_EQ(s.GetInt("slot" + std::to_string(counter % 16), -1), counter);
    } else {
      // No save was ever committed to this file, so no part of one may be visible.
      EXPECT_FALSE(s.HasKey("text"));
    }
    // The value found, not the last acknowledgement, because a save that committed without one
    // must survive the next kill too.
    previous = counter;
  }
  for (const auto& entry : fs::recursive_directory_iterator(dir_))
    EXPECT_EQ(entry.path().string().find(".corrupt"), std::string::npos) << entry.path();
}

// --- PlayerPrefs -----------------------------------------------------------

TEST_F(SettingsStoreTest, PlayerPrefsUsesInstalledStoreElseMemory) {
  // Without an installed store PlayerPrefs uses a memory store of its own. Setting this first
  // keeps the test independent of what was installed before it.
  PlayerPrefs::Use(nullptr);
  SettingsStore& fallback = PlayerPrefs::Store();
  EXPECT_FALSE(fallback.IsFileBacked());
  PlayerPrefs::SetInt("pp-test", 5);
  PlayerPrefs::SetString("pp-name", "a");
  EXPECT_EQ(PlayerPrefs::GetInt("pp-test"), 5);
  EXPECT_EQ(PlayerPrefs::GetFloat("pp-test", 1.5f), 1.5f);  // wrong kind
  EXPECT_TRUE(PlayerPrefs::Save());

  SettingsStore store;
  ASSERT_TRUE(store.Open(PathOf("prefs.db")));
  PlayerPrefs::Use(&store);
  EXPECT_EQ(&PlayerPrefs::Store(), &store);
  // Installing a store copies nothing into it from the fallback.
  EXPECT_FALSE(PlayerPrefs::HasKey("pp-test"));
  PlayerPrefs::SetFloat("vol", 0.5f);
  EXPECT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::DeleteKey("vol");
  EXPECT_FALSE(store.HasKey("vol"));
  PlayerPrefs::SetInt("x", 1);
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(store.HasKey("x"));

  // The store is a local object that PlayerPrefs refers to by address, so it has to be uninstalled
  // before the test ends.
  PlayerPrefs::Use(nullptr);
  EXPECT_EQ(&PlayerPrefs::Store(), &fallback);
  EXPECT_EQ(PlayerPrefs::GetString("pp-name"), "a");
  // The fallback outlives this test, so its keys are removed for the sake of later ones.
  fallback.DeleteKey("pp-test");
  fallback.DeleteKey("pp-name");
}

}  // namespace
}  // namespace vb
