// persistent_data_web.h: the browser's data folder, kept in IndexedDB.
//
// In the browser the file system lives in memory; IndexedDB is what outlives
// a reload or a crash of the tab. The data folder is mounted over it and read
// in once, before anything reads a setting or the world:
//
//   vb::web::MountPersistentData("/data", [](bool ok, const std::string& error) {
//     if (!ok) vb::Debug::LogWarning(error);  // the game runs, but keeps nothing
//     StartTheGame("/data");                  // now the files are there
//   });
//
// onReady comes once, from the browser's event loop, never inside the call.
// It may start the game's main loop and never return; nothing of ours is left
// to unwind then, but onReady itself should hold no object with a destructor
// around that call (the exception that leaves would free its stack frame).
// After that the folder is written back to IndexedDB by SyncPersistentData,
// which the settings store and the world save call after each save, and
// which runs by itself when the page is hidden or left. Writes back never
// overlap: one asked while another runs follows it, so the last one wins.
// IndexedDB takes each write-back as one transaction, so it holds the folder
// as it was at some moment between saves, never half of one.
//
// Only the browser build has these (persistent_data_web.cpp).
#pragma once

#include <functional>
#include <string>

namespace vb::web {

using DataReady = std::function<void(bool ok, const std::string& error)>;

void MountPersistentData(const std::string& dir, DataReady onReady);
// Writes the mounted folder back to IndexedDB; nothing before the mount.
void SyncPersistentData();
// True from a successful mount on.
bool PersistentDataMounted();
// Write-backs asked and not yet finished (for tests and the page's unload).
bool PersistentDataSyncing();

}  // namespace vb::web
