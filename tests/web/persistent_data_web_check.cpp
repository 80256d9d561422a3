// The data folder's mount and write-backs against a stand-in for IndexedDB
// (fake_idbfs.js): the game hears of the mount later, never inside the call;
// saves ask for write-backs that never overlap and never get lost; a failing
// write-back warns once per run of failures; a main loop started from the
// mount's callback leaves it without an error.
// sources: src/platform/storage/settings_store_web.cpp src/platform/storage/settings_store_values.cpp src/platform/storage/persistent_data_web.cpp src/platform/engine/log.cpp
// flags: -lidbfs.js -sEXIT_RUNTIME=0 --pre-js tests/web/fake_idbfs.js
#include <emscripten.h>

#include <string>

#include "platform/engine/log.h"
#include "platform/storage/persistent_data_web.h"
#include "platform/storage/settings_store.h"
#include "web_check.h"

namespace {

int Calls() { return EM_ASM_INT({ return vbSync.calls.length; }); }
bool Populates(int i) { return EM_ASM_INT({ return vbSync.calls[$0].populate ? 1 : 0; }, i); }
void End(int i, const char* error = "") { EM_ASM({ vbSync.end($0, UTF8ToString($1)); }, i, error); }

int Warnings(const vb::LogCapture& cap) {
  int n = 0;
  for (const vb::LogLine& l : cap.Lines())
    n += l.level == vb::LogLevel::Warning && l.text.find("IndexedDB") != std::string::npos;
  return n;
}

}  // namespace

int main() {
  vb::LogCapture cap;
  int ready = 0;
  bool readyOk = false;
  vb::web::SyncPersistentData();  // before the mount: nothing to write back
  CHECK_EQ(Calls(), 0);
  vb::web::MountPersistentData("/data", [&](bool ok, const std::string& error) {
    ++ready;
    readyOk = ok && error.empty();
    // As a main loop started here leaves: the mount's caller must not see it.
    EM_ASM({ throw 'unwind'; });
  });
  CHECK_EQ(EM_ASM_INT({ return vbSync.mounts; }), 1);
  CHECK_EQ(Calls(), 1);
  CHECK(Populates(0));
  CHECK_EQ(ready, 0);
  End(0);
  CHECK(ready == 1 && readyOk);
  CHECK(vb::web::PersistentDataMounted());

  // A fresh store is written at once, and written back.
  vb::SettingsStore store;
  CHECK(store.Open("/data/settings.db"));
  CHECK_EQ(Calls(), 2);
  CHECK(!Populates(1));
  // Saves while that runs: one more write-back after it, not one each.
  store.SetInt("a", 1);
  CHECK(store.Save());
  store.SetInt("a", 2);
  CHECK(store.Save());
  CHECK_EQ(Calls(), 2);
  CHECK(vb::web::PersistentDataSyncing());
  End(1);
  CHECK_EQ(Calls(), 3);
  End(2);
  CHECK(!vb::web::PersistentDataSyncing());
  CHECK_EQ(Calls(), 3);
  CHECK(store.Save());  // nothing changed: nothing to write
  CHECK_EQ(Calls(), 3);

  // Failures: the save itself stands; one warning until a write-back works again.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 2; ++i) {
      store.SetInt("a", 10 + round * 2 + i);
      CHECK(store.Save());
      End(Calls() - 1, "QuotaExceededError");
    }
    CHECK_EQ(Warnings(cap), round + 1);
    store.SetInt("a", 20 + round);
    CHECK(store.Save());
    End(Calls() - 1);
  }
  CHECK_EQ(Warnings(cap), 2);
  CHECK(!vb::web::PersistentDataSyncing());
  WebCheckDone();
}
