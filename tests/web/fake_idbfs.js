// IndexedDB's side of the data folder under node, for persistent_data_web_check:
// the mount and every write-back wait in vbSync.calls until the check ends them.
var vbSync = { calls: [], mounts: 0 };
globalThis.indexedDB = {};
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  FS.mount = function() { vbSync.mounts++; };
  FS.syncfs = function(populate, callback) { vbSync.calls.push({ populate: populate, callback: callback }); };
});
vbSync.end = function(i, error) { vbSync.calls[i].callback(error ? new Error(error) : null); };
