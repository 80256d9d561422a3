// The browser's settings store under node, on the in-memory file system the
// browser's IndexedDB folder is made of: saves land whole, a torn save is
// ignored, a bad file is moved aside, and the data folder's mount reports
// back later when there is no IndexedDB (as under node).
// sources: src/platform/storage/settings_store_web.cpp src/platform/storage/settings_store_values.cpp src/platform/storage/persistent_data_web.cpp src/platform/engine/log.cpp
// flags: -lidbfs.js
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "platform/storage/persistent_data_web.h"
#include "platform/storage/settings_store.h"
#include "web_check.h"

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

void RoundTrip() {
  const std::string path = "/data/a/settings.db";
  {
    vb::SettingsStore s;
    CHECK(s.Open(path));
    CHECK(Exists(path));
    CHECK(s.IsFileBacked());
    s.SetInt("coins", -2147483647 - 1);
    s.SetFloat("volume", 0.1f);
    s.SetFloat("nan", std::nanf(""));
    s.SetFloat("inf", -INFINITY);
    s.SetString("name", "Ada \xc3\xa9");
    s.SetString(std::string("bin\xff\0k", 6), std::string("\x00\xfe\x80", 3));
    s.SetString("gone", "x");
    CHECK(s.Save());
    s.DeleteKey("gone");
    s.SetInt("unsaved", 1);  // never saved: lost with the store
  }
  vb::SettingsStore s;
  CHECK(s.Open(path));
  CHECK_EQ(s.GetInt("coins"), -2147483647 - 1);
  CHECK_EQ(s.GetFloat("volume"), 0.1f);
  CHECK(std::isnan(s.GetFloat("nan")));
  CHECK_EQ(s.GetFloat("inf"), -INFINITY);
  CHECK_EQ(s.GetString("name"), std::string("Ada \xc3\xa9"));
  CHECK_EQ(s.GetString(std::string("bin\xff\0k", 6)), std::string("\x00\xfe\x80", 3));
  CHECK(s.HasKey("gone"));
  CHECK(!s.HasKey("unsaved"));
  CHECK_EQ(s.GetInt("name", 7), 7);  // another kind: the default

  s.DeleteKey("gone");
  CHECK(s.Save());
  s.DeleteAll();
  s.SetInt("after", 3);
  CHECK(s.Save());
  vb::SettingsStore t;
  CHECK(t.Open(path));
  CHECK(!t.HasKey("coins") && !t.HasKey("gone"));
  CHECK_EQ(t.GetInt("after"), 3);
}

// A tab killed mid-save leaves "<path>.tmp": half written or whole, it is not
// the store; the last save that renamed is.
void TornSaveIsIgnored() {
  const std::string path = "/data/b/settings.db";
  {
    vb::SettingsStore s;
    CHECK(s.Open(path));
    s.SetInt("level", 4);
    CHECK(s.Save());
  }
  const std::string saved = Read(path);
  for (const std::string& torn : {saved.substr(0, saved.size() / 2), std::string(), saved + "garbage"}) {
    Write(path + ".tmp", torn);
    vb::SettingsStore s;
    std::string error;
    CHECK(s.Open(path, &error));
    CHECK_EQ(error, std::string());
    CHECK_EQ(s.GetInt("level"), 4);
    CHECK(!Exists(path + ".tmp"));
    CHECK_EQ(Read(path), saved);
  }
}

void BadFileMovedAside() {
  const std::string path = "/data/c/settings.db";
  ::mkdir("/data/c", 0755);
  const char* bad[] = {"{\"format\":\"vb-settings\",\"entries\":[", "[]", "{\"format\":\"other\",\"entries\":[]}",
                       "SQLite format 3\0"};
  std::string aside = path + ".corrupt";
  for (const char* text : bad) {
    Write(path, text);
    vb::SettingsStore s;
    std::string error;
    CHECK(s.Open(path, &error));
    CHECK(error.find("moved it to") != std::string::npos);
    CHECK_EQ(Read(aside), std::string(text));
    CHECK(s.IsFileBacked());
    s.SetInt("fresh", 1);
    CHECK(s.Save());
    aside = path + ".corrupt-" + std::to_string(aside == path + ".corrupt" ? 1 : std::stoi(aside.substr(aside.rfind('-') + 1)) + 1);
  }
  // Entries of unknown shapes are skipped; the rest still load.
  Write(path,
        "{\"format\":\"vb-settings\",\"version\":1,\"entries\":[{\"k\":\"a\",\"i\":1},{\"k\":\"b\",\"i\":9999999999},"
        "{\"k\":\"c\",\"q\":1},{\"i\":2},7,{\"k\":\"d\",\"f\":\"much\"},{\"k\":\"e\",\"sx\":\"zz\"},{\"k\":\"f\",\"f\":2.5}]}");
  vb::SettingsStore s;
  std::string error;
  CHECK(s.Open(path, &error));
  CHECK_EQ(error, std::string());
  CHECK_EQ(s.GetInt("a"), 1);
  CHECK_EQ(s.GetFloat("f"), 2.5f);
  CHECK(!s.HasKey("b") && !s.HasKey("c") && !s.HasKey("d") && !s.HasKey("e"));
}

void UnusableFolder() {
  Write("/data/file", "x");
  vb::SettingsStore s;
  std::string error;
  CHECK(!s.Open("/data/file/settings.db", &error));
  CHECK(!error.empty());
  CHECK(!s.IsFileBacked());
  s.SetInt("k", 1);
  CHECK(s.Save());  // in memory: nothing to write
  CHECK_EQ(s.GetInt("k"), 1);
}

bool gCalledBack = false;

}  // namespace

int main() {
  ::mkdir("/data", 0755);
  RoundTrip();
  TornSaveIsIgnored();
  BadFileMovedAside();
  UnusableFolder();
  bool inside = true;
  vb::web::MountPersistentData("/data/mounted", [&inside](bool ok, const std::string& error) {
    CHECK(!inside);
    CHECK(!ok);
    CHECK(error.find("IndexedDB") != std::string::npos);
    CHECK(!vb::web::PersistentDataMounted());
    vb::web::SyncPersistentData();  // nothing mounted: nothing to do
    CHECK(!vb::web::PersistentDataSyncing());
    gCalledBack = true;
    WebCheckDone();
  });
  inside = false;
  CHECK(!gCalledBack);
  emscripten_exit_with_live_runtime();
}
