#include "platform/storage/persistent_data_web.h"

#include <emscripten.h>

#include <utility>

#include "platform/engine/log.h"

namespace {

vb::web::DataReady gReady;  // kept: the call may never return
bool gReadyOk = false;
std::string gReadyError;
bool gMounted = false;
bool gSyncing = false;  // a write-back runs
bool gAgain = false;    // another was asked meanwhile
bool gWarned = false;   // one warning per run of failed write-backs
char gError[256];

}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void vb_persistent_data_ready(int ok);
EMSCRIPTEN_KEEPALIVE void vb_persistent_data_synced(int ok);
EMSCRIPTEN_KEEPALIVE void vb_persistent_data_sync();
}

// clang-format off
EM_JS(void, vb_idbfs_mount, (const char* dir, char* err, int errSize), {
  // The game may start its main loop from onReady, which leaves by
  // emscripten's 'unwind'; that, and an exit, end the call here rather than
  // reach the browser as an error.
  var call = Module['vbIdbfsCall'] = function(fn, arg) {
    try {
      fn(arg);
    } catch (e) {
      if (e !== 'unwind' && !(typeof ExitStatus !== 'undefined' && e instanceof ExitStatus)) throw e;
    }
  };
  var path = UTF8ToString(dir);
  var done = function(e) {
    if (e) stringToUTF8(String((e && e.message) || e), err, errSize);
    call(_vb_persistent_data_ready, e ? 0 : 1);
  };
  try {
    if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('this browser gives no IndexedDB');
    FS.mkdirTree(path);
    FS.mount(IDBFS, {}, path);
  } catch (e) {
    try { FS.mkdirTree(path); } catch (ignored) {}
    setTimeout(function() { done(e); }, 0);
    return;
  }
  // Hidden is the last moment a phone's browser promises; pagehide covers a desktop's close.
  if (typeof document !== 'undefined') {
    document.addEventListener('visibilitychange', function() {
      if (document.visibilityState === 'hidden') call(_vb_persistent_data_sync, 0);
    });
    window.addEventListener('pagehide', function() { call(_vb_persistent_data_sync, 0); });
  }
  FS.syncfs(true, function(e) { done(e); });
});

EM_JS(void, vb_idbfs_push, (char* err, int errSize), {
  FS.syncfs(false, function(e) {
    if (e) stringToUTF8(String((e && e.message) || e), err, errSize);
    Module['vbIdbfsCall'](_vb_persistent_data_synced, e ? 0 : 1);
  });
});
// This emscripten's rename over an existing file leaves the replaced file in
// the lookup table: once the new one is deleted or renamed away, the old one
// is found again (a deleted world would come back). Every save here renames
// over its last one, so the replaced file is dropped from the table as well.
EM_JS(void, vb_fs_mend_rename, (), {
  if (typeof FS === 'undefined' || FS.vbRenameMended) return;
  FS.vbRenameMended = true;
  var rename = FS.rename;
  FS.rename = function(oldPath, newPath) {
    var replaced = null;
    try { replaced = FS.lookupPath(newPath).node; } catch (e) {}
    rename(oldPath, newPath);
    var moved = null;
    try { moved = FS.lookupPath(newPath).node; } catch (e) {}
    if (replaced && moved && replaced !== moved) FS.hashRemoveNode(replaced);
  };
});
// clang-format on

namespace {
// Before main, so no file is renamed unmended.
const int gMended = (vb_fs_mend_rename(), 0);
}  // namespace

// Nothing here may need unwinding around the call of onReady: the game may
// start its main loop from it, which never returns (emscripten leaves by a
// JavaScript exception), and a frame of ours with something to destroy would
// give the stack back from under the game's own.
static void CallReady() { gReady(gReadyOk, gReadyError); }

extern "C" void vb_persistent_data_ready(int ok) {
  gMounted = ok != 0;
  gReadyOk = ok != 0;
  if (!ok)
    gReadyError = std::string("Persistent data: IndexedDB is not available (") + gError +
                  "); settings and the world last only as long as the page";
  if (gReady) CallReady();
}

extern "C" void vb_persistent_data_synced(int ok) {
  gSyncing = false;
  if (!ok && !gWarned) {
    gWarned = true;
    vb::Debug::LogWarning(std::string("Persistent data: writing to IndexedDB failed (") + gError +
                          "); trying again at the next save");
  }
  if (ok) gWarned = false;
  if (gAgain) {
    gAgain = false;
    vb::web::SyncPersistentData();
  }
}

extern "C" void vb_persistent_data_sync() { vb::web::SyncPersistentData(); }

namespace vb::web {

void MountPersistentData(const std::string& dir, DataReady onReady) {
  gReady = std::move(onReady);
  gError[0] = 0;
  vb_idbfs_mount(dir.c_str(), gError, sizeof gError);
}

void SyncPersistentData() {
  if (!gMounted) return;
  if (gSyncing) {
    gAgain = true;
    return;
  }
  gSyncing = true;
  gError[0] = 0;
  vb_idbfs_push(gError, sizeof gError);
}

bool PersistentDataMounted() { return gMounted; }
bool PersistentDataSyncing() { return gSyncing || gAgain; }

}  // namespace vb::web
